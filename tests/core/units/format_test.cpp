// Number, quantity and ratio texts.
#include "core/units/format.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace dentara::units {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Halves round toward positive infinity: -0.5 gives "0" and -2.5 gives "-2". A result that rounds
// to zero drops its minus sign. 19.999999 rounds to 20.0000, and trailing zeros after the point
// are dropped.
TEST(FormatNumber, RoundsHalvesUpAndDropsTrailingZeros) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.5, 4, "2.5"},
        {3, 4, "3"},
        {1.23456, 4, "1.2346"},
        {1.5, 2, "1.5"},
        {100, 0, "100"},
        {120, 4, "120"},  // zeros before the point stay
        {0.00004, 4, "0"},
        {-0.00004, 4, "0"},  // no "-0"
        {-0.0, 4, "0"},
        {-0.00006, 4, "-0.0001"},
        {0.00005, 4, "0.0001"},
        {-1.25, 4, "-1.25"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {2.5, 0, "3"},
        {-0.5, 0, "0"},  // halves go up, also below zero
        {-1.5, 0, "-1"},
        {-2.5, 0, "-2"},
        {0.49999999999999994, 0, "0"},  // the largest double below a half
        {0.1 + 0.2, 4, "0.3"},
        {19.999999, 4, "20"},
        {999999999999999, 2, "999999999999999"},
        {-123456789.123456, 3, "-123456789.123"},
        {1.2, -3, "1"},  // decimals below zero count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text);
    }
}

// NaN and both infinities print as a dash, whatever the number of decimals.
TEST(FormatNumber, NonFiniteValuesShowADash) {
    for (const double v : {kNaN, kInf, -kInf}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(formatNumber(v), "—");
        EXPECT_EQ(formatNumber(v, 0), "—");
    }
}

// From 10^15 on, where a double stops holding every whole number, the exponent form with the
// decimals asked for: never hundreds of digits.
TEST(FormatNumber, HugeValuesUseTheExponentForm) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Here the decimals limit the digits after the point of the mantissa, with trailing zeros
    // dropped. 2.187…e104 at 2 decimals gives "2.19e+104", and 1e15 at 4 decimals gives "1e+15".
    const Case cases[] = {
        {1e15, 4, "1e+15"},
        {-1e15, 0, "-1e+15"},
        {1e21, 2, "1e+21"},
        {2.187250724783012e104, 2, "2.19e+104"},
        {2.187250724783012e104, 0, "2e+104"},
        {1.5e20, 4, "1.5e+20"},
        {std::numeric_limits<double>::max(), 4, "1.7977e+308"},
        {-std::numeric_limits<double>::max(), 4, "-1.7977e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.value, c.decimals), c.text);
    }
}

// Small values never switch to the exponent form. 1e-20 at 20 decimals is written out in full,
// while denorm_min rounds to "0".
TEST(FormatNumber, TinyValuesAndDecimalLimits) {
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::denorm_min(), 20), "0");
    EXPECT_EQ(formatNumber(1e-20, 20), "0.00000000000000000001");
    EXPECT_EQ(formatNumber(0.5, 99), "0.5");  // decimals beyond 20 count as 20
}

// The internal value is converted into the field's unit before rounding. 10 mm in imperial is 10 /
// 25.4 = 0.3937, so "0.394 in" at 3 decimals. π/9 rad shows as 20 deg in both systems. A plain
// value has no label, and 2.25 at 1 decimal rounds up to 2.3. A non-finite length keeps its label
// as "— mm".
TEST(FormatQuantity, ShowsTheValueInTheFieldsUnitWithItsLabel) {
    struct Case {
        const char* name;
        double value;
        Quantity quantity;
        UnitContext context;
        int decimals;
        const char* text;
    };
    const UnitContext imperial{.unitSystem = UnitSystem::Imperial};
    const Case cases[] = {
        {"torque imperial", 0.112984829, Quantity::Torque, imperial, 4, "1 lbf·in"},
        {"torque metric", 2.5, Quantity::Torque, {}, 4, "2.5 N·m"},
        {"length metric", 22.7, Quantity::Length, {}, 4, "22.7 mm"},
        {"length imperial", 19.05, Quantity::Length, imperial, 4, "0.75 in"},
        {"length imperial rounded", 10, Quantity::Length, imperial, 3, "0.394 in"},
        {"angle", std::numbers::pi / 9, Quantity::Angle, imperial, 4, "20 deg"},
        {"speed", 1500, Quantity::Speed, {}, 4, "1500 rpm"},
        {"percent", 0.125, Quantity::Percent, {}, 4, "12.5 %"},
        {"power metric", 750, Quantity::Power, {}, 4, "750 W"},
        {"power imperial", 1491.399744, Quantity::Power, imperial, 4, "2 hp"},
        {"force metric", 12, Quantity::Force, {}, 4, "12 N"},
        {"force imperial", 44.4822162, Quantity::Force, imperial, 4, "10 lbf"},
        {"plain", 2.25, Quantity::Plain, imperial, 1, "2.3"},
        {"override", 25, Quantity::Length, {.unit = "cm"}, 4, "2.5 cm"},
        {"pixels", 2.5, Quantity::Length, {.pxPerMm = 4, .unit = "px"}, 4, "10 px"},
        {"not finite", kNaN, Quantity::Length, {}, 4, "— mm"},
        {"plain not finite", kInf, Quantity::Plain, {}, 4, "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatQuantity(c.value, c.quantity, c.context, c.decimals), c.text);
    }
}

// The sign is dropped. A ratio below 1 is written as 1 against its inverse, rounded to two
// decimals: 0.3 → 1/0.3 = 3.333 → "1:3.33". Zero, non-finite values and denorm_min, whose inverse
// overflows to infinity, show a dash.
TEST(FormatRatio, WritesTheLargerSideAgainstOne) {
    struct Case {
        double ratio;
        const char* text;
    };
    const Case cases[] = {
        {2.4, "2.4:1"},
        {0.5, "1:2"},
        {1, "1:1"},
        {-2.4, "2.4:1"},
        {-0.25, "1:4"},
        {3, "3:1"},
        {1.0 / 3, "1:3"},
        {0.3, "1:3.33"},
        {2.345, "2.35:1"},
        {1.0000001, "1:1"},
        {0.9999999, "1:1"},
        {0, "—"},
        {-0.0, "—"},
        {kNaN, "—"},
        {kInf, "—"},
        {-kInf, "—"},
        {std::numeric_limits<double>::denorm_min(), "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(formatRatio(c.ratio), c.text);
    }
}

// Only exactly 1 takes the singular. 0 and -1 take the plural.
TEST(FormatCount, OneTakesTheSingular) {
    EXPECT_EQ(formatCount(1, "tooth", "teeth"), "1 tooth");
    EXPECT_EQ(formatCount(0, "tooth", "teeth"), "0 teeth");
    EXPECT_EQ(formatCount(2, "tooth", "teeth"), "2 teeth");
    EXPECT_EQ(formatCount(-1, "tooth", "teeth"), "-1 teeth");
}

}  // namespace
}  // namespace dentara::units
