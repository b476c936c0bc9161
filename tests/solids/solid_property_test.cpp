// Random designs built with the editing operations: every part the scene composes, in every
// tooth form and hand, with every kind of hole, hub and chamfer, racks in every window mode,
// chain links and the bent belt, builds a closed solid with outward faces.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/document/connections.h"
#include "core/document/editing.h"
#include "core/document/shared_parameters.h"
#include "scene/compose.h"
#include "solids/belt_strip.h"
#include "solids/build_solid.h"
#include "support/mesh_checks.h"
#include "support/solved_design.h"

namespace dentara::exports {
namespace {

using document::Document;
using document::Kind;

// Random but valid values within the ranges the panel allows.
class Randomiser {
public:
    // Seeding the engine makes each seed replay the same edits and values, so the seed and step in
    // the trace are enough to reproduce a failure.
    explicit Randomiser(unsigned seed) : rng_(seed) {}

    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    // Takes the raw 32-bit draw modulo n, giving 0 to n−1. n must be positive, since n = 0 would
    // divide by zero.
    int below(int n) { return int(rng_() % unsigned(n)); }
    std::mt19937& rng() { return rng_; }

    // Picks one of the first eight hole types by index. The diameter lies in [1, 1 + largest), the
    // count in 1 to 4, the bolt circle is either 0 or in [10, 30) with even odds, and the bore
    // lies in [0, 4).
    document::Hole hole(double largest) {
        return {.type = document::HoleType(below(8)),
                .d = 1 + unit() * largest,
                .count = 1 + below(4),
                .bcd = below(2) ? 0 : 10 + unit() * 20,
                .bore = unit() * 4};
    }
    // The count can be 0, so a wheel may get no screw holes. The circle radius lies between half
    // and one and a half times r, the diameter in [1, 4), and the angle in [0, 1).
    document::Screws screws(double r) {
        return {.count = below(7), .r = r * (0.5 + unit()), .d = 1 + unit() * 3, .angle = unit()};
    }

    // Only the fields of whichever parameter kind the object holds are redrawn. Every kind then
    // has its tooth counts clamped and gets a newly drawn tooth form passed on through the helix
    // propagation.
    void randomise(Document& doc, ObjectId id) {
        document::Object& o = doc.objects.at(id);
        if (auto* g = std::get_if<document::GearParams>(&o.params)) {
            g->N = 6 + below(60);
            g->shift = -0.5 + 1.5 * unit();
            g->thickness = 2 + unit() * 20;
            g->hole = hole(15);
            // N·module/4 is half the reference radius. For example, N = 20 and module 2 give 10,
            // so the screw circle falls between 5 and 15.
            g->screws = screws(g->N * g->module / 4);
        } else if (auto* r = std::get_if<document::InternalParams>(&o.params)) {
            r->N = 24 + below(60);
            r->rim = 2 + unit() * 10;
            r->thickness = 2 + unit() * 20;
            // The screw circle sits in the middle of the rim: the reference radius, plus 2.5
            // modules, plus half the rim. For example, N = 30, module 2 and rim 4 give 30 + 5 + 2
            // = 37.
            r->screws = {.count = below(12),
                         .r = r->N * r->module / 2 + 2.5 * r->module + r->rim / 2,
                         .d = 2};
        } else if (auto* k = std::get_if<document::RackParams>(&o.params)) {
            k->teeth = 1 + below(30);
            k->bodyHeight = 1 + unit() * 10;
            // Index 0 to 2 reaches each of the three rack display modes.
            k->display = document::RackDisplay(below(3));
            k->thickness = 2 + unit() * 20;
        } else if (auto* p = std::get_if<document::PlanetaryParams>(&o.params)) {
            p->planets = 1 + below(5);
            p->thickness = 2 + unit() * 20;
            // The ring's screw circle is set 4 modules beyond the ring's reference radius,
            // ringN·module/2.
            p->ringScrews = {
                .count = below(8), .r = p->ringN * p->module / 2 + 4 * p->module, .d = 2};
        } else if (auto* c = std::get_if<document::ChainParams>(&o.params)) {
            const auto chains = catalogues::chainCatalogue();
            // Any chain in the catalogue can be drawn, so every chain size has a chance of being
            // built.
            c->chain = std::string(chains[size_t(below(int(chains.size())))].key);
            c->chamfer = unit() * 45 * document::kDegree;
            for (document::ChainWheel& w : c->wheels) {
                w.N = 9 + below(40);
                w.hole = hole(6);
                w.hub = {
                    .side = document::HubSide(below(3)), .d = 10 + unit() * 30, .w = unit() * 20};
                // The hub is not kept clear of screw holes: a screw circle under the hub's edge
                // is a conflict of the design
                // (SprocketSolid.HoleAcrossTheHubEdgeLeavesTheFaceOpenAndSaysSo).
                w.screws = w.hub.side == document::HubSide::None ? screws(8) : document::Screws{};
            }
        } else if (auto* b = std::get_if<document::BeltParams>(&o.params)) {
            const auto belts = catalogues::beltCatalogue();
            b->belt = std::string(belts[size_t(below(int(belts.size())))].key);
            b->thickness = 3 + unit() * 15;
            for (document::BeltWheel& w : b->wheels) {
                w.N = 12 + below(40);
                w.D = 20 + unit() * 60;
                w.hole = hole(6);
                w.screws = screws(8);
            }
        }
        // Clamping comes after the redraws, so tooth counts drawn out of range are brought back
        // before the tooth form is applied.
        document::clampTeeth(doc, id);
        // Tooth form: every form in either hand, the groove automatic or set.
        document::propagateHelix(
            doc, id,
            {.form = document::HelixForm(below(4)),
             .angle = (1 + unit() * 44) * document::kDegree,
             .hand = document::Hand(below(2)),
             .gap = below(2) ? std::optional<double>() : std::optional<double>(unit() * 10)});
    }

private:
    std::mt19937 rng_;
};

// Six seeds each make 25 random edits on the default document. After every edit the design is
// solved again and every composed part is built and checked.
TEST(SolidProperty, EveryComposedPartOfRandomDesignsIsAClosedSolid) {
    // Gear is listed twice, so a new or changed object is a gear with odds 2/7.
    const Kind kinds[] = {Kind::Gear,      Kind::Gear,  Kind::Internal, Kind::Rack,
                          Kind::Planetary, Kind::Chain, Kind::Belt};
    // Counts built solids by payload across all seeds; the final loop checks these counts.
    std::map<std::string, int> solids;  // by payload
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Randomiser random(seed);
        Document doc = document::defaultDocument();
        // The same kind memory is kept across every step of one seed, so type changes can draw on
        // it.
        document::KindMemory memory;
        // One solved design is reused; each step copies the edited document into it and solves
        // again.
        auto design = testing::solved(doc);
        for (int step = 0; step < 25; ++step) {
            std::vector<ObjectId> ids;
            // The ids are collected again each step because adding a child or changing a type
            // alters the set of objects.
            for (const auto& [id, o] : doc.objects) ids.push_back(id);
            const ObjectId target = ids[size_t(random.below(int(ids.size())))];
            // Cases 0 and 1 both add a child, so adding is twice as likely as a redraw or a type
            // change.
            switch (random.below(4)) {
                case 0:
                case 1:
                    // Growth stops at 8 objects. A failed add yields no id, and then nothing is
                    // redrawn.
                    if (doc.objects.size() < 8)
                        if (auto id = document::addChildObject(doc, target, kinds[random.below(7)]))
                            random.randomise(doc, *id);
                    break;
                case 2:
                    random.randomise(doc, target);
                    break;
                case 3:
                    document::changeObjectType(doc, target, kinds[random.below(7)], memory);
                    break;
            }
            // The trace is set after the edit, so any failure below names the seed and step that
            // produced it.
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            design->doc = doc;
            design->solve();
            scene::RecordNumbers numbers;
            const std::vector<scene::ScenePart> parts = scene::composeScene(
                {.doc = design->doc, .geo = design->geo, .kin = design->kin, .units = {}},
                {.scope = scene::Scope::All, .ids = {}}, {}, {.belts = true}, numbers);
            // Keyed by part.key, each distinct solid is built once however many parts share it.
            std::map<std::string, bool> seen;  // links share their solid
            for (const scene::ScenePart& part : parts) {
                if (seen[part.key]) continue;
                seen[part.key] = true;
                SCOPED_TRACE(part.name);
                Mesh mesh = buildSolid(part, 0.01);
                // The checks run in order, so a part is counted as a sprocket before link or belt
                // are considered, and anything left over counts as toothed.
                std::string payload = part.sprocket ? "sprocket"
                                      : part.link   ? "link"
                                      : part.belt   ? "belt"
                                                    : "toothed";
                // A belt is built as a straight strip; it is bent along its drive path from s0
                // first, so the closed-solid check applies to the band as shown.
                if (part.belt) mesh = bendBelt(mesh, part.pose.bend->path, part.pose.bend->s0);
                // ASSERT ends the whole test at the first open solid, so the trace points to the
                // first failing part.
                ASSERT_TRUE(testing::closedManifold(mesh));
                ++solids[payload];
            }
        }
    }
    // Each payload must have been built more than three times, so the random edits cannot quietly
    // skip a whole kind of part.
    for (const char* payload : {"toothed", "sprocket", "link", "belt"}) {
        SCOPED_TRACE(payload);
        EXPECT_GT(solids[payload], 3);
    }
}

}  // namespace
}  // namespace dentara::exports
