// Units, unit systems and the conversions between internal and shown values.
#include "core/units/quantities.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::units {
namespace {

// Each unit against units it is defined by, not against a copy of the code's table: the inch
// and the pound-force are exact by definition (25.4 mm; 0.45359237 kg × 9.80665 m/s²), and the
// rest follow by identities between the units themselves.
TEST(UnitFactor, UnitsAgreeWithTheirDefinitions) {
    // One default-constructed context serves every lookup, so "px" here depends only on the
    // built-in scale and the other units on none.
    const UnitContext context;  // the document's default scale, 4 px per mm
    // A key with no factor records a failure naming the key and yields 0, so its case then also
    // fails visibly instead of reading an empty optional.
    const auto f = [&](const char* key) {
        const auto factor = unitFactor(key, context);
        EXPECT_TRUE(factor) << key;
        return factor.value_or(0);
    };
    // The product is 4.4482216152605 N, which is the reference the rounded lbf, lbf·in and hp
    // factors are checked against.
    constexpr double kLbf = 0.45359237 * 9.80665;  // N, exactly
    constexpr double kInch = 0.0254;               // m, exactly
    struct Case {
        const char* name;
        double left, right;
        double relative;  // allowed relative difference: the imperial factors are rounded
    };
    constexpr double kExact = 1e-15;  // the last bits of a product
    // Each case pairs two expressions that must be equal. For example, "12 in = 1 ft" means 12 ×
    // 25.4 mm = 304.8 mm must equal the factor of "ft".
    const Case cases[] = {
        {"1 mm is the internal length", f("mm"), 1, kExact},
        {"10 mm = 1 cm", 10 * f("mm"), f("cm"), kExact},
        {"1000 mm = 1 m", 1000 * f("mm"), f("m"), kExact},
        {"1 in = 25.4 mm", f("in"), 25.4 * f("mm"), kExact},
        {"the inch mark is the inch", f("\""), f("in"), kExact},
        {"12 in = 1 ft", 12 * f("in"), f("ft"), kExact},
        {"4 px = 1 mm at the default scale", 4 * f("px"), f("mm"), kExact},
        {"1 rad is the internal angle", f("rad"), 1, kExact},
        {"180 deg = pi rad", 180 * f("deg"), std::numbers::pi * f("rad"), kExact},
        {"the degree sign is the degree", f("°"), f("deg"), kExact},
        {"1 rpm is the internal speed", f("rpm"), 1, kExact},
        {"60 rpm = 1 rps", 60 * f("rpm"), f("rps"), kExact},
        {"100 % = 1", 100 * f("%"), 1, kExact},
        {"1 N·m is the internal torque", f("nm"), 1, kExact},
        {"1000 N·mm = 1 N·m", 1000 * f("nmm"), f("nm"), kExact},
        {"100 N·cm = 1 N·m", 100 * f("ncm"), f("nm"), kExact},
        {"1 kN·m = 1000 N·m", f("knm"), 1000 * f("nm"), kExact},
        {"1 lbf·ft = 12 lbf·in", f("lbfft"), 12 * f("lbfin"), 1e-9},
        {"1 lbf·in = 16 ozf·in", f("lbfin"), 16 * f("ozin"), 1e-8},
        {"1 lbf·in = 1 lbf × 1 in", f("lbfin"), kLbf * kInch, 1e-8},
        {"1 W is the internal power", f("w"), 1, kExact},
        {"1 kW = 1000 W", f("kw"), 1000 * f("w"), kExact},
        {"1 hp = 550 lbf·ft/s", f("hp"), 550 * kLbf * 12 * kInch, 1e-8},
        {"1 N is the internal force", f("n"), 1, kExact},
        {"1 kN = 1000 N", f("kn"), 1000 * f("n"), kExact},
        {"1 lbf = 0.45359237 kg × 9.80665 m/s²", f("lbf"), kLbf, 1e-8},
    };
    // The trace names the failing identity, so a loop failure points at one row of the table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is relative, so it scales with the larger units. For 1 lbf·in the right
        // side is about 4.448 × 0.0254 ≈ 0.11298 N·m, so 1e-8 allows about 1.1e-9. A zero right
        // side would demand equality.
        EXPECT_NEAR(c.left, c.right, c.relative * std::abs(c.right));
    }
    struct Kind {
        const char* key;
        Quantity quantity;
    };
    const Kind kinds[] = {
        {"mm", Quantity::Length},    {"cm", Quantity::Length},   {"m", Quantity::Length},
        {"in", Quantity::Length},    {"\"", Quantity::Length},   {"ft", Quantity::Length},
        {"px", Quantity::Length},    {"deg", Quantity::Angle},   {"°", Quantity::Angle},
        {"rad", Quantity::Angle},    {"rpm", Quantity::Speed},   {"rps", Quantity::Speed},
        {"%", Quantity::Percent},    {"nm", Quantity::Torque},   {"nmm", Quantity::Torque},
        {"ncm", Quantity::Torque},   {"knm", Quantity::Torque},  {"lbfin", Quantity::Torque},
        {"lbfft", Quantity::Torque}, {"ozin", Quantity::Torque}, {"w", Quantity::Power},
        {"kw", Quantity::Power},     {"hp", Quantity::Power},    {"n", Quantity::Force},
        {"kn", Quantity::Force},     {"lbf", Quantity::Force},
    };
    // Every key from the factor table must also report its quantity, including the spellings '"'
    // and '°'.
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(unitQuantity(k.key), k.quantity);
    }
}

TEST(UnitFactor, UnknownKeysHaveNone) {
    // Keys are matched exactly: "MM" differs by case, "N·m" is a display label rather than a key,
    // and "µm" and "kg" are not units here.
    for (const char* key : {"", "furlongs", "MM", "N·m", "kg", "µm"}) {
        SCOPED_TRACE(key);
        // An empty context is enough, since the key alone already fails.
        EXPECT_FALSE(unitFactor(key, {}));
        EXPECT_FALSE(unitQuantity(key));
    }
}

// The pixel factor is the reciprocal of pxPerMm. A zero, negative, NaN or infinite scale falls
// back to 4 px per mm, which gives 0.25 mm per px. For example, 8 px/mm gives 0.125.
TEST(UnitFactor, PixelsFollowTheScaleAndFallBackToFour) {
    struct Case {
        double pxPerMm, mmPerPx;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{4, 0.25},  {8, 0.125},  {0.5, 2},   {0, 0.25},
                          {-3, 0.25}, {nan, 0.25}, {inf, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pxPerMm);
        // Only pxPerMm is set, and the dereference relies on "px" having a factor for any scale.
        EXPECT_DOUBLE_EQ(*unitFactor("px", {.pxPerMm = c.pxPerMm}), c.mmPerPx);
    }
}

// Only length, torque, power and force change with the system. Angle, speed and percent keep the
// same unit in both.
TEST(DefaultUnit, EachSystemChoosesItsUnits) {
    struct Case {
        Quantity quantity;
        const char* metric;
        const char* imperial;
    };
    const Case cases[] = {
        {Quantity::Length, "mm", "in"},    {Quantity::Angle, "deg", "deg"},
        {Quantity::Speed, "rpm", "rpm"},   {Quantity::Percent, "%", "%"},
        {Quantity::Torque, "nm", "lbfin"}, {Quantity::Power, "w", "hp"},
        {Quantity::Force, "n", "lbf"},
    };
    for (const Case& c : cases) {
        // quantityName labels each trace with the quantity's own name.
        SCOPED_TRACE(quantityName(c.quantity));
        EXPECT_EQ(defaultUnit(c.quantity, UnitSystem::Metric), c.metric);
        EXPECT_EQ(defaultUnit(c.quantity, UnitSystem::Imperial), c.imperial);
        // Every default is a unit of its own quantity.
        EXPECT_EQ(unitQuantity(c.metric), c.quantity);
        // A default that belonged to another quantity would convert values with the wrong kind of
        // factor.
        EXPECT_EQ(unitQuantity(c.imperial), c.quantity);
    }
    // Plain values have no unit in either system, so both lookups come back empty.
    EXPECT_FALSE(defaultUnit(Quantity::Plain, UnitSystem::Metric));
    EXPECT_FALSE(defaultUnit(Quantity::Plain, UnitSystem::Imperial));
}

// Each quantity name must map to its value and back to the same string.
TEST(UnitNames, QuantitiesAndSystemsReadBackTheirNames) {
    for (const char* name :
         {"plain", "length", "angle", "speed", "percent", "torque", "power", "force"}) {
        SCOPED_TRACE(name);
        const auto quantity = quantityNamed(name);
        ASSERT_TRUE(quantity);
        EXPECT_EQ(quantityName(*quantity), name);
    }
    EXPECT_FALSE(quantityNamed("mass"));
    // Name lookup is case-sensitive and has no fallback: unknown or capitalised names give
    // nothing.
    EXPECT_FALSE(quantityNamed("Length"));

    EXPECT_EQ(unitSystemNamed("imperial"), UnitSystem::Imperial);
    EXPECT_EQ(unitSystemNamed("metric"), UnitSystem::Metric);
    // Unlike quantityNamed, an unknown or empty system name falls back to Metric instead of
    // failing.
    EXPECT_EQ(unitSystemNamed("furlongs"), UnitSystem::Metric);
    EXPECT_EQ(unitSystemNamed(""), UnitSystem::Metric);
    EXPECT_EQ(unitSystemName(UnitSystem::Imperial), "imperial");
    EXPECT_EQ(unitSystemName(UnitSystem::Metric), "metric");
}

// toDisplay divides by the unit's factor and fromDisplay multiplies by it. For example, imperial
// length 50.8 mm / 25.4 = 2 in, and percent 0.25 shows as 25.
TEST(UnitDisplay, ConvertsIntoTheFieldsUnitAndBack) {
    struct Case {
        const char* name;
        double internal;
        Quantity quantity;
        UnitContext context;
        double shown;
    };
    // Only the system changes, so the shown unit comes from the imperial defaults.
    const UnitContext imperial{.unitSystem = UnitSystem::Imperial};
    // The imperial values from the definitions of the inch and the pound-force; the code's
    // factors are rounded to nine or ten digits, so these compare within 1e-8.
    constexpr double kLbf = 0.45359237 * 9.80665;  // N
    // An override unit in the context beats the system default: 25 mm shows as 2.5 cm, and 2.5 mm
    // at 8 px/mm shows as 20 px. An unknown override gives 3 back, which is the same as the metric
    // mm.
    const Case cases[] = {
        {"metric length", 12.5, Quantity::Length, {}, 12.5},
        {"imperial length", 50.8, Quantity::Length, imperial, 2},
        {"angle", std::numbers::pi, Quantity::Angle, imperial, 180},
        {"percent", 0.25, Quantity::Percent, {}, 25},
        {"imperial torque", 10 * kLbf * 0.0254, Quantity::Torque, imperial, 10},
        {"imperial power", 2 * 550 * kLbf * 0.3048, Quantity::Power, imperial, 2},
        {"imperial force", 10 * kLbf, Quantity::Force, imperial, 10},
        {"plain", 7.5, Quantity::Plain, imperial, 7.5},
        {"override", 25, Quantity::Length, {.unit = "cm"}, 2.5},
        {"override px", 2.5, Quantity::Length, {.pxPerMm = 8, .unit = "px"}, 20},
        {"unknown override", 3, Quantity::Length, {.unit = "furlong"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are checked for every case, with a tolerance relative to the expected
        // value. Every value in the table is positive, so the bound is never zero.
        EXPECT_NEAR(toDisplay(c.internal, c.quantity, c.context), c.shown, 1e-8 * c.shown);
        EXPECT_NEAR(fromDisplay(c.shown, c.quantity, c.context), c.internal, 1e-8 * c.internal);
    }
}

// Keys are lower-case identifiers, and the label is what the user reads. Only nm, lbfin, w and n
// differ from their keys, while "kw" stays as it is.
TEST(UnitLabels, UnitsShowTheirDisplayLabels) {
    struct Case {
        const char* key;
        const char* label;
    };
    const Case cases[] = {{"mm", "mm"}, {"in", "in"},  {"deg", "deg"},      {"rpm", "rpm"},
                          {"%", "%"},   {"nm", "N·m"}, {"lbfin", "lbf·in"}, {"w", "W"},
                          {"hp", "hp"}, {"n", "N"},    {"lbf", "lbf"},      {"px", "px"},
                          {"cm", "cm"}, {"kw", "kw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(displayLabel(c.key), c.label);
    }
    // unitLabel resolves the unit first (override, else the system default) and then labels it.
    // Plain resolves to no unit, so its label is empty.
    const UnitContext imperial{.unitSystem = UnitSystem::Imperial};
    EXPECT_EQ(unitLabel(Quantity::Torque, {}), "N·m");
    EXPECT_EQ(unitLabel(Quantity::Torque, imperial), "lbf·in");
    EXPECT_EQ(unitLabel(Quantity::Power, imperial), "hp");
    EXPECT_EQ(unitLabel(Quantity::Length, {.unit = "px"}), "px");
    EXPECT_EQ(unitLabel(Quantity::Plain, imperial), "");
}

}  // namespace
}  // namespace dentara::units
