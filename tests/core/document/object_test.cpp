// New objects, kind defaults, short labels, transverse values and the undercut limit.
#include "core/document/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace dentara::document {
namespace {

// 10° in radians; the chain set's default chamfer is checked against it at the end of
// SharedParametersOfEachKindAtTheirDefaults.
constexpr double k20Degrees = 0.3490658503988659;  // 20° in radians
constexpr double k10Degrees = 0.17453292519943295;

// Turns a kind into its text name so SCOPED_TRACE can tag each loop pass with the kind being
// checked.
std::string kindWord(Kind kind) {
    return std::string(toString(kind));
}

TEST(DocumentObject, NewObjectHasCommonDefaultsAndTheKindsParameters) {
    // The loop walks all of kKinds, so any kind listed there is held to these common defaults as
    // well.
    for (Kind kind : kKinds) {
        SCOPED_TRACE(kindWord(kind));
        const Object object = newObject(kind, ObjectId{7});
        EXPECT_EQ(object.id, ObjectId{7});
        EXPECT_EQ(kindOf(object), kind);
        EXPECT_EQ(object.name, "");
        EXPECT_EQ(object.parentId, std::nullopt);
        EXPECT_EQ(object.connection, std::nullopt);
        EXPECT_EQ(object.angle, 0);
        EXPECT_EQ(object.loadShare, std::nullopt);
        EXPECT_EQ(object.x, std::nullopt);
        EXPECT_EQ(object.y, std::nullopt);
        // The kind-specific parameters must equal kindDefaults exactly, which ties what newObject
        // builds to the defaults table.
        EXPECT_EQ(object.params, kindDefaults(kind));
        EXPECT_TRUE(object.extra.empty());
    }
}

// Shared parameters read off any kind; angles are stored in radians.
TEST(DocumentObject, SharedParametersOfEachKindAtTheirDefaults) {
    struct Case {
        Kind kind;
        std::optional<double> module, pressureAngle, shift;
    };
    // Gear and Internal have all three values. Rack and Planetary have module and pressure angle
    // but no shift. Chain and Belt have none of them, so the accessors return nullopt for those
    // kinds.
    const Case cases[] = {
        {Kind::Gear, 2, k20Degrees, 0},
        {Kind::Internal, 2, k20Degrees, 0},
        {Kind::Rack, 2, k20Degrees, std::nullopt},
        {Kind::Planetary, 2, k20Degrees, std::nullopt},
        {Kind::Chain, std::nullopt, std::nullopt, std::nullopt},
        {Kind::Belt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindWord(c.kind));
        const Object object = newObject(c.kind, ObjectId{1});
        EXPECT_EQ(moduleOf(object), c.module);
        // ASSERT rather than EXPECT, because the next line dereferences the result and must not
        // run when only one side holds a value.
        ASSERT_EQ(pressureAngleOf(object).has_value(), c.pressureAngle.has_value());
        if (c.pressureAngle) {
            EXPECT_DOUBLE_EQ(*pressureAngleOf(object), *c.pressureAngle);
        }
        EXPECT_EQ(shiftOf(object), c.shift);

        // Each kind, chain and belt included, hands back a helix record at spur form, right hand,
        // a 20° angle and an automatic (empty) gap.
        const Helix& helix = helixOf(object);
        EXPECT_EQ(helix.form, HelixForm::Spur);
        EXPECT_DOUBLE_EQ(helix.angle, k20Degrees);
        EXPECT_EQ(helix.hand, Hand::Right);
        EXPECT_EQ(helix.gap, std::nullopt);
    }
    const auto chain = std::get<ChainParams>(kindDefaults(Kind::Chain));
    ASSERT_TRUE(chain.chamfer.has_value());
    EXPECT_DOUBLE_EQ(*chain.chamfer, k10Degrees);
}

TEST(DocumentObject, ShortLabels) {
    struct Case {
        std::string name;
        Kind kind;
        std::function<void(Object&)> edit;  // applied to a new object of `kind`, if any
        std::string label;
    };
    // Gears and internal gears are labelled N plus their tooth count, a rack L plus its tooth
    // count, a planetary set ring-planet-sun joined by dashes, and chain and belt sets
    // primary/secondary joined by a slash.
    const Case cases[] = {
        {"default gear", Kind::Gear, {}, "N15"},
        {"default internal gear", Kind::Internal, {}, "N30"},
        {"default rack", Kind::Rack, {}, "L16"},
        {"default planetary set", Kind::Planetary, {}, "N30-9-12"},
        {"default chain set", Kind::Chain, {}, "N18/12"},
        {"default belt set", Kind::Belt, {}, "N20/32"},
        {"gear of 104 teeth", Kind::Gear, [](Object& o) { std::get<GearParams>(o.params).N = 104; },
         "N104"},
        {"short rack", Kind::Rack, [](Object& o) { std::get<RackParams>(o.params).teeth = 3; },
         "L3"},
        {"planetary set: ring, planet, sun", Kind::Planetary,
         [](Object& o) {
             auto& p = std::get<PlanetaryParams>(o.params);
             p.ringN = 60;
             p.planetN = 21;
             p.sunN = 18;
         },
         "N60-21-18"},
        {"chain set: primary/secondary", Kind::Chain,
         [](Object& o) {
             auto& p = std::get<ChainParams>(o.params);
             p.wheels[0].N = 9;
             p.wheels[1].N = 25;
         },
         "N9/25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object object = newObject(c.kind, ObjectId{1});
        // An empty std::function marks a case that keeps the new object's defaults; calling it
        // would throw std::bad_function_call, so it is tested first.
        if (c.edit) c.edit(object);
        EXPECT_EQ(shortLabel(object), c.label);
    }
}

// A new object's records are its own: editing one new gear's bore leaves every other gear,
// and the defaults, as they were.
TEST(DocumentObject, NewObjectsShareNoSubRecord) {
    Object first = newObject(Kind::Gear, ObjectId{1});
    const Object second = newObject(Kind::Gear, ObjectId{2});
    auto& hole = std::get<GearParams>(first.params).hole;
    hole.type = HoleType::Hex;
    hole.d = 8;
    hole.af = 7;
    helixOf(first).form = HelixForm::Helical;

    const auto& untouched = std::get<GearParams>(second.params);
    // second must still show the gear defaults (round hole, d 5, no af, spur form); this fails if
    // first and second share a sub-record.
    EXPECT_EQ(untouched.hole.type, HoleType::Round);
    EXPECT_EQ(untouched.hole.d, 5);
    EXPECT_EQ(untouched.hole.af, std::nullopt);
    EXPECT_EQ(untouched.helix.form, HelixForm::Spur);
    // Comparing the whole record with kindDefaults also catches an edit that reached the defaults
    // table itself.
    EXPECT_EQ(std::get<GearParams>(kindDefaults(Kind::Gear)), untouched);

    Object chain = newObject(Kind::Chain, ObjectId{3});
    // The second wheel is edited, so every wheel of the list is shown to be copied and not only
    // the first; its default bore d is 4.
    std::get<ChainParams>(chain.params).wheels[1].hole.d = 9;
    EXPECT_EQ(std::get<ChainParams>(newObject(Kind::Chain, ObjectId{4}).params).wheels[1].hole.d,
              4);
}

TEST(DocumentObject, TransverseValues) {
    struct Case {
        std::string name;
        Kind kind;
        std::function<void(Object&)> edit;
        TransverseValues expected;
    };
    // Builds an edit that sets both helix form and angle; [=] copies form and angle into the
    // returned lambda, so each case keeps its own pair.
    auto helix = [](HelixForm form, double angle) {
        return [=](Object& o) {
            helixOf(o).form = form;
            helixOf(o).angle = angle;
        };
    };
    const double k30Degrees = 0.5235987755982988;
    // Expected fields are beta, m, alpha, x. For helical forms m = m_n/cos β and alpha = atan(tan
    // α_n/cos β): at 20° with module 2 that is 2/0.93969 ≈ 2.12836 and atan(0.36397/0.93969) ≈
    // 0.36954. Spur keeps the normal values, and chain and belt sets give all zeros.
    const Case cases[] = {
        {"spur gear keeps its normal values",
         Kind::Gear,
         [](Object& o) { std::get<GearParams>(o.params).shift = 0.3; },
         {0, 2, k20Degrees, 0.3}},
        {"spur form ignores a stored helix angle",
         Kind::Gear,
         helix(HelixForm::Spur, k30Degrees),
         {0, 2, k20Degrees, 0}},
        {"helical gear at 20°",
         Kind::Gear,
         helix(HelixForm::Helical, k20Degrees),
         {k20Degrees, 2.128355544951824, 0.3695356336033197, 0}},
        {"herringbone gear at 20°",
         Kind::Gear,
         helix(HelixForm::Herringbone, k20Degrees),
         {k20Degrees, 2.128355544951824, 0.3695356336033197, 0}},
        {"double helical gear at 30°, module 3, 25°, shift 0.5",
         Kind::Gear,
         [&](Object& o) {
             // At 30°: m = 3/0.86603 ≈ 3.46410, alpha = atan(0.46631/0.86603) ≈ 0.49393, and shift
             // 0.5 becomes 0.5·cos 30° ≈ 0.43301. The [&] capture is what lets this lambda call
             // the helix helper.
             helix(HelixForm::Double, k30Degrees)(o);
             auto& p = std::get<GearParams>(o.params);
             p.module = 3;
             p.pressureAngle = 0.4363323129985824;  // 25°
             p.shift = 0.5;
         },
         {k30Degrees, 3.4641016151377544, 0.49392909343848274, 0.43301270189221935}},
        {"helical internal gear",
         Kind::Internal,
         helix(HelixForm::Helical, k20Degrees),
         {k20Degrees, 2.128355544951824, 0.3695356336033197, 0}},
        {"helical rack",
         Kind::Rack,
         helix(HelixForm::Helical, k20Degrees),
         {k20Degrees, 2.128355544951824, 0.3695356336033197, 0}},
        {"helical planetary set",
         Kind::Planetary,
         helix(HelixForm::Helical, k20Degrees),
         {k20Degrees, 2.128355544951824, 0.3695356336033197, 0}},
        {"chain set with a stored helical form",
         Kind::Chain,
         helix(HelixForm::Helical, k20Degrees),
         {0, 0, 0, 0}},
        {"belt set with a stored herringbone form",
         Kind::Belt,
         helix(HelixForm::Herringbone, k30Degrees),
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object object = newObject(c.kind, ObjectId{1});
        // Every case here has an edit, so unlike ShortLabels it is called without an emptiness
        // check.
        c.edit(object);
        const TransverseValues t = transverseValues(object);
        // A 1e-12 tolerance allows for rounding in the trigonometry while still pinning each value
        // to about twelve decimals.
        EXPECT_NEAR(t.beta, c.expected.beta, 1e-12);
        EXPECT_NEAR(t.m, c.expected.m, 1e-12);
        EXPECT_NEAR(t.alpha, c.expected.alpha, 1e-12);
        EXPECT_NEAR(t.x, c.expected.x, 1e-12);
    }
}

// The transverse module, not the normal one, sets the pitch circle of a helical gear.
TEST(DocumentObject, HelicalGearHasTheLargerPitchDiameter) {
    Object gear = newObject(Kind::Gear, ObjectId{1});
    helixOf(gear).form = HelixForm::Helical;
    // The default gear has 15 teeth, so helical gives 15 × 2.128355 ≈ 31.925, inside 31.93 ±
    // 0.005, while spur gives exactly 15 × 2 = 30.
    const int teeth = std::get<GearParams>(gear.params).N;
    EXPECT_NEAR(teeth * transverseValues(gear).m, 31.93, 0.005);

    helixOf(gear).form = HelixForm::Spur;
    EXPECT_DOUBLE_EQ(teeth * transverseValues(gear).m, 30);
}

TEST(DocumentObject, NoUndercutShiftMatchesTheRackLimit) {
    // The expected shift is 1 − z·sin²α/2. For 12 teeth at 20°, sin²20° ≈ 0.11698, so 1 −
    // 12·0.11698/2 = 1 − 0.70187 ≈ 0.29813.
    EXPECT_NEAR(noUndercutShift(12, k20Degrees), 1 - 12 * std::pow(std::sin(k20Degrees), 2) / 2,
                1e-15);
    // For 40 teeth the same formula gives 1 − 2.3396, a negative value, and the result is held at
    // exactly 0.
    EXPECT_DOUBLE_EQ(noUndercutShift(40, k20Degrees), 0);
    // 17 teeth: 1 − 17·0.11698/2 ≈ 1 − 0.99431 ≈ 0.00569, just above zero.
    EXPECT_NEAR(noUndercutShift(17, k20Degrees), 0.00568, 1e-5);  // the classic 17-tooth limit
}

}  // namespace
}  // namespace dentara::document
