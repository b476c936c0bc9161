// Long random sequences of editing operations, checking after every step that the document is
// still a valid train.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <variant>

#include "core/document/connections.h"
#include "core/document/drives.h"
#include "core/document/editing.h"
#include "core/document/shared_parameters.h"
#include "tests/core/document/train_fixtures.h"
#include "tests/support/document_invariants.h"

namespace dentara::document {
namespace {

using testing::documentInvariantsHold;

// Each planetary set keeps one input, one output and one held (fixed or driven) member.
::testing::AssertionResult rolesAreComplete(const Document& doc) {
    // Objects without PlanetaryParams are skipped; every set is checked, not only the first.
    for (const auto& [id, object] : doc.objects) {
        const auto* set = std::get_if<PlanetaryParams>(&object.params);
        if (set == nullptr) continue;
        int input = 0, output = 0, held = 0;
        for (Member member : kMembers) {
            const Role role = roleOf(set->roles, member);
            input += role == Role::Input;
            output += role == Role::Output;
            // A driven member (Input2) counts as held, the same as a fixed one.
            held += role == Role::Fixed || role == Role::Input2;
        }
        // With three members, exactly one of each means no role is doubled or lost after any edit.
        if (input != 1 || output != 1 || held != 1)
            return ::testing::AssertionFailure()
                   << "set #" << id.value << " has roles " << toString(set->roles.sun) << ", "
                   << toString(set->roles.carrier) << ", " << toString(set->roles.ring);
    }
    return ::testing::AssertionSuccess();
}

// Draws from the generator's raw output, so that a seed gives the same sequence with every
// standard library.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : rng_(seed) {}
    // Gives 0 to n − 1 straight from the raw output: std::mt19937's sequence is fixed by the
    // standard, while the library's distributions are not.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    // Dividing by 2^32 puts the fraction in [0, 1), so the result lies in [lo, hi).
    double between(double lo, double hi) { return lo + (hi - lo) * (rng_() / 4294967296.0); }
    // Gears and rings more often than the rest, so that mesh groups grow, join and split.
    Kind kind() {
        // Rolls 0–3 give a gear (40%), 4–5 a ring (20%), 6 a rack (10%), and 7–9 one of kKinds
        // entries 3 to 5, about 10% each.
        const int roll = below(10);
        if (roll < 4) return Kind::Gear;
        if (roll < 6) return Kind::Internal;
        if (roll < 7) return Kind::Rack;
        return kKinds[3 + below(3)];
    }

private:
    std::mt19937 rng_;
};

ObjectId anyObject(const Document& doc, Dice& dice) {
    auto it = doc.objects.begin();
    // Steps an iterator a random number of places, so every object is equally likely.
    std::advance(it, dice.below(static_cast<int>(doc.objects.size())));
    return it->first;
}

// Small and large trains both: past this size the sequence prunes before it grows again.
constexpr std::size_t kMaxObjects = 30;

void runSequence(std::uint32_t seed, int steps) {
    Dice dice(seed);
    Document doc = defaultDocument();
    KindMemory memory;
    // Each step copies the document first, so that refusals can be checked against it.
    std::set<ObjectId> issued{ObjectId{1}};  // every id this document has used

    for (int step = 0; step < steps; ++step) {
        const Document before = doc;
        const ObjectId id = anyObject(doc, dice);
        std::string what;
        const int pick = dice.below(100);
        // At the size cap the test fails, and picks 0–29 fall through to the removal branch:
        // removals take 38% of steps until the train shrinks.
        if (pick < 30 && doc.objects.size() < kMaxObjects) {
            const Kind kind = dice.kind();
            what = "add " + std::string(toString(kind));
            const auto added = addChildObject(doc, id, kind);
            if (added) {
                ASSERT_FALSE(issued.contains(*added)) << "id " << added->value << " reused";
                issued.insert(*added);
                ASSERT_EQ(doc.selectedId, added);
            } else {
                ASSERT_EQ(doc, before) << "a refused add changed the document";
            }
        } else if (pick < 38) {
            what = "remove";
            const auto removed = removeSubtree(doc, id);
            // Only the root is refused; otherwise the removed ids and the remaining objects must
            // add up to the count before.
            ASSERT_EQ(removed.empty(), id == doc.rootId);
            ASSERT_EQ(doc.objects.size() + removed.size(), before.objects.size());
        } else if (pick < 56) {
            const Kind kind = dice.kind();
            what = "change to " + std::string(toString(kind));
            // The dry run must predict the real change exactly, sentence included.
            const Outcome check = checkTypeChange(doc, id, kind);
            const Outcome outcome = changeObjectType(doc, id, kind, memory);
            ASSERT_EQ(outcome, check);
            if (!outcome.ok) {
                ASSERT_EQ(doc, before) << "a refused change altered the document";
            }
            ASSERT_EQ(kindOf(doc.objects.at(id)),
                      outcome.ok ? kind : kindOf(before.objects.at(id)));
        } else if (pick < 66) {
            // Mostly a connection the pair allows, so that groups join and split often.
            Connection connection = dice.chance(50) ? Connection::Mesh : Connection::Axle;
            // Without a parent (the root) or in one case in five, the connection stays random, so
            // refusals are exercised too.
            if (const Object* parent = parentOf(doc, id); parent && dice.chance(80)) {
                const auto allowed =
                    allowedConnections(kindOf(*parent), kindOf(doc.objects.at(id)));
                if (!allowed.empty())
                    connection = allowed[dice.below(static_cast<int>(allowed.size()))];
            }
            what = "connect by " + std::string(toString(connection));
            if (!setConnection(doc, id, connection)) {
                ASSERT_EQ(doc, before) << "a refused connection changed the document";
            }
        } else if (pick < 76) {
            const bool module = dice.chance(50);
            what = module ? "set module" : "set pressure angle";
            setSharedParameter(doc, id,
                               module ? SharedParameter::Module : SharedParameter::PressureAngle,
                               module ? dice.between(0.5, 5) : dice.between(10, 35) * kDegree);
        } else if (pick < 84) {
            const Member member = kMembers[dice.below(3)];
            const Role role = static_cast<Role>(dice.below(4));
            what = "role " + std::string(toString(member)) + " " + std::string(toString(role));
            // Mostly on a set, when there is one.
            ObjectId target = id;
            // Each set may replace the target, so the last one chosen wins; with none chosen, the
            // random object stays and may not be a set at all.
            for (const auto& [key, object] : doc.objects)
                if (kindOf(object) == Kind::Planetary && dice.chance(60)) target = key;
            setPlanetaryRole(doc, target, member, role);
        } else if (pick < 88) {
            what = "remove drive";
            // An index one past the end picks a random id below 20, which may name no drive, or
            // drive 1.
            const int index = dice.below(static_cast<int>(doc.drives.size()) + 1);
            removeDrive(doc, index < static_cast<int>(doc.drives.size()) ? doc.drives[index].id
                                                                         : DriveId{dice.below(20)});
        } else if (pick < 93) {
            what = "helix";
            HelixChanges changes;
            if (dice.chance(50)) changes.form = static_cast<HelixForm>(dice.below(4));
            if (dice.chance(50)) changes.angle = dice.between(1, 45) * kDegree;
            if (dice.chance(50)) changes.hand = dice.chance(50) ? Hand::Left : Hand::Right;
            if (dice.chance(30))
                changes.gap = dice.chance(50) ? std::optional<double>{} : dice.between(0.1, 3);
            propagateHelix(doc, id, changes);
        } else if (pick < 99 || dice.chance(80)) {
            // The panel's tooth-count field: a raw value, then the partners' limits.
            what = "set teeth";
            // A raw count from 4 to 400 is written only to a gear or ring; clampTeeth must then
            // pull it into the partners' limits.
            const int n = 4 + dice.below(397);
            if (auto* gear = std::get_if<GearParams>(&doc.objects.at(id).params)) gear->N = n;
            if (auto* ring = std::get_if<InternalParams>(&doc.objects.at(id).params)) ring->N = n;
            clampTeeth(doc, id);
        } else {
            what = "clear";
            clearDocument(doc);
            // Clearing restarts the ids, so earlier ones may be issued again.
            issued = {ObjectId{1}};
        }

        // The trace is opened after the edit, so only the checks below carry it; the checks inside
        // the branches give their own messages.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " +
                     what + " on #" + std::to_string(id.value));
        ASSERT_TRUE(documentInvariantsHold(doc));
        ASSERT_TRUE(rolesAreComplete(doc));
        if (what != "clear") {
            // Ids only move forward, except through a clear.
            ASSERT_GE(doc.nextId.value, before.nextId.value) << "nextId went back";
        }
        if (doc.selectedId) {
            ASSERT_TRUE(doc.objects.contains(*doc.selectedId));
        }
        // The flag covers the whole test, so after one seed fails, later seeds stop after their
        // first step.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(DocumentEditingSequence, RandomEditsKeepEveryInvariant) {
    // Fixed seeds make any failure reproducible from the seed and step in the trace.
    for (std::uint32_t seed : {1u, 2u, 3u, 20240611u}) runSequence(seed, 2500);
}

}  // namespace
}  // namespace dentara::document
