// The parameter range table: its defaults agree with what new parts get, and values are held
// inside it.
#include "core/document/ranges.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>
#include <variant>

#include "core/document/document.h"

namespace dentara::document {
namespace {

// Reads the default that a field's range entry carries, for comparison with the records that new
// designs and parts start from.
double defaultOf(Field field) {
    return rangeOf(field).defaultValue;
}

// The table restates the defaults of the kind records for the CLI's options and help; a change
// to either must reach the other.
TEST(ParameterRanges, DefaultsAreThoseOfANewDesignAndNewParts) {
    // Each kind's record is copied out of its variant once; std::get throws
    // std::bad_variant_access if kindDefaults returns a different alternative for that kind.
    const auto gear = std::get<GearParams>(kindDefaults(Kind::Gear));
    const auto ring = std::get<InternalParams>(kindDefaults(Kind::Internal));
    const auto rack = std::get<RackParams>(kindDefaults(Kind::Rack));
    const auto set = std::get<PlanetaryParams>(kindDefaults(Kind::Planetary));
    const auto chain = std::get<ChainParams>(kindDefaults(Kind::Chain));
    const auto belt = std::get<BeltParams>(kindDefaults(Kind::Belt));
    const Document doc = defaultDocument();
    struct Case {
        Field field;
        double value;
    };
    // Integer members are cast to double because range defaults are doubles. chain.chamfer is
    // dereferenced because SharedParametersOfEachKindAtTheirDefaults shows that the chain default
    // holds a value.
    const Case cases[] = {
        {Field::CurveTolerance, doc.settings.curveTolerance},
        {Field::Scale, doc.settings.scale},
        {Field::Rpm, doc.drives.at(0).rpm},
        {Field::LoadValue, doc.drives.at(0).load.value},
        {Field::GearTeeth, double(gear.N)},
        {Field::InternalTeeth, double(ring.N)},
        {Field::Module, gear.module},
        {Field::PressureAngle, gear.pressureAngle},
        {Field::Shift, gear.shift},
        {Field::Backlash, gear.backlash},
        {Field::Thickness, gear.thickness},
        {Field::Rim, ring.rim},
        {Field::RackTeeth, double(rack.teeth)},
        {Field::BodyHeight, rack.bodyHeight},
        {Field::SunTeeth, double(set.sunN)},
        {Field::PlanetTeeth, double(set.planetN)},
        {Field::RingTeeth, double(set.ringN)},
        {Field::Planets, double(set.planets)},
        {Field::ChainTeeth, double(chain.wheels[0].N)},
        {Field::BeltTeeth, double(belt.wheels[0].N)},
        {Field::FlatDiameter, belt.wheels[0].D},
        {Field::DistanceTarget, chain.distanceTarget},
        {Field::Chamfer, *chain.chamfer},
        {Field::HelixAngle, gear.helix.angle},
        {Field::HoleLength, gear.hole.d},
        {Field::ScrewCount, double(gear.screws.count)},
        {Field::ScrewLength, gear.screws.d},
    };
    for (const Case& c : cases) {
        // Field is an enum, so the trace shows its integer value.
        SCOPED_TRACE(static_cast<int>(c.field));
        EXPECT_DOUBLE_EQ(defaultOf(c.field), c.value);
    }
}

TEST(ParameterRanges, EveryDefaultLiesInsideItsRange) {
    for (const ParameterRange& r : kParameterRanges) {
        SCOPED_TRACE(static_cast<int>(r.field));
        // keepInRange must hand back an in-range value untouched, so a default that passes inRange
        // has to come back as itself.
        EXPECT_LT(r.min, r.max);
        EXPECT_TRUE(inRange(r.field, r.defaultValue));
        EXPECT_EQ(keepInRange(r.field, r.defaultValue), r.defaultValue);
    }
}

TEST(ParameterRanges, ValuesAreHeldInsideAndCountsMadeWhole) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double deg = std::numbers::pi / 180;
    struct Case {
        Field field;
        double value, kept;
        bool inside;
    };
    // Out-of-bound values are clamped to the nearer bound (3 teeth → 4, 401 → 400). Counts are
    // rounded to the nearest whole number (15.4 → 15, 15.5 → 16), and a fraction is reported as
    // outside even between the bounds. NaN falls back to the field's default (module 2, gear teeth
    // 15). Infinity and 1e308 are clamped to the ± limits.
    const Case cases[] = {
        {Field::GearTeeth, 15, 15, true},
        {Field::GearTeeth, 3, 4, false},
        {Field::GearTeeth, 401, 400, false},
        {Field::GearTeeth, 15.4, 15, false},
        {Field::GearTeeth, 15.5, 16, false},
        {Field::InternalTeeth, 11, 12, false},
        {Field::RingTeeth, 420, 400, false},
        {Field::Module, 0, 0.05, false},
        {Field::Module, 0.05, 0.05, true},
        {Field::PressureAngle, 40 * deg, 35 * deg, false},
        {Field::Rpm, 1e308, kMaxRpm, false},
        {Field::Rpm, -inf, -kMaxRpm, false},
        {Field::FlatDiameter, 1e308, kMaxPartLength, false},
        {Field::Position, -1e7, -kMaxPosition, false},
        {Field::LoadShare, 1.5, 1, false},
        {Field::Module, nan, 2, false},
        {Field::GearTeeth, nan, 15, false},
    };
    for (const Case& c : cases) {
        // The value is added to the trace because several cases share one field.
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.field) << " " << c.value);
        EXPECT_EQ(inRange(c.field, c.value), c.inside);
        // Both functions are checked on each value: anything reported inside must come back
        // unchanged, and anything outside comes back as the kept value.
        EXPECT_DOUBLE_EQ(keepInRange(c.field, c.value), c.kept);
    }
}

}  // namespace
}  // namespace dentara::document
