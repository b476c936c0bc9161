// Edits that work one parameter out from others: tooth count and pitch diameter against the
// module, the no-undercut shift, a drive's speed aimed at a part. Every expected value is worked
// out by hand from the formula named in its row, not by the code under test.
#include "core/document/field_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "core/document/connections.h"
#include "tests/core/document/train_fixtures.h"
#include "tests/support/document_invariants.h"

namespace dentara::document {
namespace {

using fixtures::at;
using fixtures::makeTrain;
using testing::documentInvariantsHold;

// Part 1 (the root, a gear or a ring) of `teeth` teeth in mesh with gear 2 (15 teeth), both of
// `module` and, unless helixDeg is 0, helical at that angle.
struct Pair {
    Kind root = Kind::Gear;
    int teeth = 20;
    double module = 2;    // mm
    double helixDeg = 0;  // 0: spur
};

// Builds the two-part mesh through makeTrain, then writes the module and, when helixDeg is
// non-zero, the helix form and angle into both parts. Only part 1's tooth count is set, so part 2
// keeps the count makeTrain gave it.
Document makePair(const Pair& pair) {
    Document doc = makeTrain(
        {{.id = 1, .kind = pair.root}, {.id = 2, .parent = 1, .connection = Connection::Mesh}});
    for (int id : {1, 2}) {
        Object& object = at(doc, id);
        // Only one of these two casts succeeds for a given part, so a gear or a ring root both get
        // the module without a switch on the kind.
        if (auto* g = std::get_if<GearParams>(&object.params)) g->module = pair.module;
        if (auto* r = std::get_if<InternalParams>(&object.params)) r->module = pair.module;
        if (pair.helixDeg != 0) {
            helixOf(object).form = HelixForm::Helical;
            helixOf(object).angle = pair.helixDeg * kDegree;
        }
    }
    // The tooth count is written after the loop and to part 1 alone, so part 2's count stays as
    // built.
    if (auto* g = std::get_if<GearParams>(&at(doc, 1).params)) g->N = pair.teeth;
    if (auto* r = std::get_if<InternalParams>(&at(doc, 1).params)) r->N = pair.teeth;
    return doc;
}

// What the tooth edits are checked against: part 1's N, the group's module (both parts) and
// part 1's transverse pitch diameter.
struct Gear {
    int teeth = 0;
    double module = 0;    // mm
    double diameter = 0;  // mm
};

// Module is compared to 1e-12 and diameter to 1e-9, since the diameter goes through a cosine and a
// division in the helical cases.
void expectGear(Document& doc, const Gear& expected) {
    const Object& part = at(doc, 1);
    EXPECT_EQ(teethOf(part), expected.teeth);
    EXPECT_NEAR(*moduleOf(part), expected.module, 1e-12);
    // Checking part 2 as well proves that an edit to part 1's module is carried across the whole
    // mesh group, not left on the edited part.
    EXPECT_NEAR(*moduleOf(at(doc, 2)), expected.module, 1e-12) << "the mesh group's module";
    // A part with no pitch diameter reads as 0 here, which fails every row because every expected
    // diameter is positive.
    EXPECT_NEAR(pitchDiameter(part).value_or(0), expected.diameter, 1e-9);
    // Each edit must also leave the document's general invariants intact, not just the three
    // checked values.
    EXPECT_TRUE(documentInvariantsHold(doc));
}

TEST(FieldEdits, TeethKeepTheModuleOrWithShiftThePitchDiameter) {
    struct Case {
        std::string source;
        Pair start;
        int typed;
        bool keepDiameter;
        Gear expected;
    };
    const Case cases[] = {
        {"Enter: module 2 stays, D = m·N = 2·25", {}, 25, false, {25, 2, 50}},
        {"Shift: D = 2·20 = 40 mm stays, m = 40/25", {}, 25, true, {25, 1.6, 40}},
        {"Shift, helical 20°: D = 2·20/cos 20° = 42.5671 mm stays, m = D·cos 20°/25",
         {.helixDeg = 20},
         25,
         true,
         {25, 1.6, 42.567110899036486}},
        {"Shift: 0.1·20/400 = 0.005 mm is held at the module range's 0.05 mm (ranges.h)",
         {.module = 0.1},
         400,
         true,
         {400, 0.05, 20}},
        {"Shift on a ring: 10 is held at 16, one more than its 15-tooth pinion; m = 2·30/16",
         {.root = Kind::Internal, .teeth = 30},
         10,
         true,
         {16, 3.75, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Document doc = makePair(c.start);
        // The last argument picks which quantity the edit holds: false keeps the module and moves
        // D, true keeps D and moves the module.
        setTeeth(doc, ObjectId{1}, c.typed, c.keepDiameter);
        expectGear(doc, c.expected);
    }
}

TEST(FieldEdits, PitchDiameterSetsTheTeethOrWithShiftTheModule) {
    struct Case {
        std::string source;
        Pair start;
        double diameter;  // mm
        bool keepTeeth;
        Gear expected;
    };
    const Case cases[] = {
        {"Enter: N = D/m = 50/2", {}, 50, false, {25, 2, 50}},
        {"Enter: 41/2 = 20.5 rounds away from zero", {}, 41, false, {21, 2, 42}},
        {"Shift: m = D/N = 50/20", {}, 50, true, {20, 2.5, 50}},
        {"Enter, helical 20°: N = round(50·cos 20°/2) = round(23.49); D = 2·23/cos 20°",
         {.helixDeg = 20},
         50,
         false,
         {23, 2, 48.952177533891955}},
        {"Shift, helical 20°: m = 50·cos 20°/20 = 2.34923 mm, D reached exactly",
         {.helixDeg = 20},
         50,
         true,
         {20, 2.3492315519647713, 50}},
        {"Enter: 3/2 = 1.5 rounds to 2, held at the gear range's 4 teeth", {}, 3, false, {4, 2, 8}},
        {"Shift: 5000/20 = 250 mm is held at the module range's 100 mm",
         {},
         5000,
         true,
         {20, 100, 2000}},
        {"Enter on a ring: 20/2 = 10 is held at 16, one more than its 15-tooth pinion",
         {.root = Kind::Internal, .teeth = 30},
         20,
         false,
         {16, 2, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Document doc = makePair(c.start);
        // With keepTeeth false, N = D·cos β/m is rounded and D is then recomputed from that whole
        // N, so the typed diameter is not always reached (41 gives 42).
        setPitchDiameter(doc, ObjectId{1}, c.diameter, c.keepTeeth);
        expectGear(doc, c.expected);
    }
}

TEST(FieldEdits, NoUndercutShiftIsTheRackLimitInTheNormalPlane) {
    struct Case {
        std::string source;
        int teeth;
        double pressureAngleDeg;
        double helixDeg;  // 0: spur
        double expected;
    };
    const Case cases[] = {
        {"x = 1 − z·sin²α/2 = 1 − 12·sin²20°/2 = 0.29813 (textbook undercut limit)", 12, 20, 0,
         0.298},
        {"1 − 17·sin²20°/2 = 0.00569, the classic 17-tooth limit", 17, 20, 0, 0.006},
        {"1 − 40·sin²20°/2 < 0: no shift needed", 40, 20, 0, 0},
        {"1 − 8·sin²25°/2 = 0.28558", 8, 25, 0, 0.286},
        {"helical 20°: α_t = atan(tan 20°/cos 20°) = 21.173°, x_t = 1 − 12·sin²α_t/2 = 0.21728, "
         "x_n = x_t/cos 20° = 0.23123",
         12, 20, 20, 0.231},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Document doc = makeTrain({{.id = 1}});
        Object& gear = at(doc, 1);
        auto& params = std::get<GearParams>(gear.params);
        params.N = c.teeth;
        params.pressureAngle = c.pressureAngleDeg * kDegree;
        // Starting from a non-zero shift proves the edit overwrites it, including the 40-tooth row
        // where the limit is negative and the result must be 0.
        params.shift = 0.5;
        if (c.helixDeg != 0) {
            helixOf(gear).form = HelixForm::Helical;
            helixOf(gear).angle = c.helixDeg * kDegree;
        }
        setNoUndercutShift(doc, ObjectId{1});
        // The expected values are the formulas' results to three decimals, so this exact
        // comparison passes only if the edit rounds the shift to that precision.
        EXPECT_DOUBLE_EQ(std::get<GearParams>(at(doc, 1).params).shift, c.expected);
    }
}

TEST(FieldEdits, DriveSpeedAimedAtAPartIsDividedByItsCoefficient) {
    struct Case {
        std::string source;
        double rpm;
        double coefficient;
        double expected;  // rpm of drive 1
    };
    const Case cases[] = {
        {"coefficient 1: the drive's own speed", 12, 1, 12},
        {"a 30-tooth gear on a 15-tooth driver turns at −15/30: 12 / −0.5", 12, -0.5, -24},
        {"a part that does not turn with the drive: the typed speed goes to the drive", 12, 0, 12},
        {"1e-13 is below kNoCoupling, still no coupling", 12, 1e-13, 12},
        {"90,000 / 0.5 is held at the speed range's 100,000 rpm", 90'000, 0.5, 100'000},
        {"−200,000 is held at −100,000 rpm", -200'000, 1, -100'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Document doc = makeTrain({{.id = 1}});
        // The test relies on makeTrain having put a drive first, so this rpm-3 drive sits at index
        // 1 as a bystander that must not change.
        doc.drives.push_back({.id = DriveId{2}, .rpm = 3});
        // The typed speed is the speed wanted at the part; the drive gets rpm/coefficient, e.g.
        // 12/−0.5 = −24, and a coefficient too small to couple leaves the speed undivided.
        setDriveSpeed(doc, doc.drives[0].id, c.rpm, c.coefficient);
        EXPECT_DOUBLE_EQ(doc.drives[0].rpm, c.expected);
        EXPECT_EQ(doc.drives[1].rpm, 3) << "only the drive named changes";
    }
}

// The kinds without N or a shift, unknown object ids and unknown drives: no change at all.
TEST(FieldEdits, OtherKindsAndUnknownIdsAreLeftAlone) {
    const Document start =
        makeTrain({{.id = 1},
                   {.id = 2, .kind = Kind::Rack, .parent = 1, .connection = Connection::Mesh},
                   {.id = 3, .kind = Kind::Planetary, .parent = 1, .connection = Connection::Axle},
                   {.id = 4, .kind = Kind::Chain, .parent = 1, .connection = Connection::Axle}});
    // Ids 2, 3 and 4 are a rack, a planetary set and a chain set; 99 names no object at all.
    for (int id : {2, 3, 4, 99}) {
        SCOPED_TRACE(id);
        for (bool shift : {false, true}) {
            // Each flag value starts from a fresh copy, so a change made by one pass cannot hide
            // behind the next.
            Document doc = start;
            setTeeth(doc, ObjectId{id}, 40, shift);
            setPitchDiameter(doc, ObjectId{id}, 80, shift);
            setNoUndercutShift(doc, ObjectId{id});
            // Comparing whole documents catches any side change, not only to the edited part.
            EXPECT_TRUE(doc == start);
        }
    }
    Document doc = start;
    // 99 names no drive, so even a valid speed and coefficient must leave every drive as it was.
    setDriveSpeed(doc, DriveId{99}, 12, 0.5);
    EXPECT_TRUE(doc == start);
}

}  // namespace
}  // namespace dentara::document
