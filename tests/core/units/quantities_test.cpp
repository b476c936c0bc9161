// Units, unit systems and the conversions between internal and shown values.
#include "core/units/quantities.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::units {
namespace {

TEST(UnitFactor, EveryUnitConvertsToTheInternalUnit) {
    struct Case {
        const char* key;
        Quantity quantity;
        double factor;
    };
    const double deg = std::numbers::pi / 180;
    const Case cases[] = {
        {"mm", Quantity::Length, 1},
        {"cm", Quantity::Length, 10},
        {"m", Quantity::Length, 1000},
        {"in", Quantity::Length, 25.4},
        {"\"", Quantity::Length, 25.4},
        {"ft", Quantity::Length, 304.8},
        {"px", Quantity::Length, 0.25},
        {"deg", Quantity::Angle, deg},
        {"°", Quantity::Angle, deg},
        {"rad", Quantity::Angle, 1},
        {"rpm", Quantity::Speed, 1},
        {"rps", Quantity::Speed, 60},
        {"%", Quantity::Percent, 0.01},
        {"nm", Quantity::Torque, 1},
        {"nmm", Quantity::Torque, 0.001},
        {"ncm", Quantity::Torque, 0.01},
        {"knm", Quantity::Torque, 1000},
        {"lbfin", Quantity::Torque, 0.112984829},
        {"lbfft", Quantity::Torque, 1.355817948},
        {"ozin", Quantity::Torque, 0.00706155183},
        {"w", Quantity::Power, 1},
        {"kw", Quantity::Power, 1000},
        {"hp", Quantity::Power, 745.699872},
        {"n", Quantity::Force, 1},
        {"kn", Quantity::Force, 1000},
        {"lbf", Quantity::Force, 4.44822162},
    };
    const UnitContext context;  // the document's default scale, 4 px per mm
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(unitQuantity(c.key), c.quantity);
        ASSERT_TRUE(unitFactor(c.key, context));
        EXPECT_DOUBLE_EQ(*unitFactor(c.key, context), c.factor);
    }
}

TEST(UnitFactor, UnknownKeysHaveNone) {
    for (const char* key : {"", "furlongs", "MM", "N·m", "kg", "µm"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(unitFactor(key, {}));
        EXPECT_FALSE(unitQuantity(key));
    }
}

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
        EXPECT_DOUBLE_EQ(*unitFactor("px", {.pxPerMm = c.pxPerMm}), c.mmPerPx);
    }
}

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
        SCOPED_TRACE(quantityName(c.quantity));
        EXPECT_EQ(defaultUnit(c.quantity, UnitSystem::Metric), c.metric);
        EXPECT_EQ(defaultUnit(c.quantity, UnitSystem::Imperial), c.imperial);
        // Every default is a unit of its own quantity.
        EXPECT_EQ(unitQuantity(c.metric), c.quantity);
        EXPECT_EQ(unitQuantity(c.imperial), c.quantity);
    }
    EXPECT_FALSE(defaultUnit(Quantity::Plain, UnitSystem::Metric));
    EXPECT_FALSE(defaultUnit(Quantity::Plain, UnitSystem::Imperial));
}

TEST(UnitNames, QuantitiesAndSystemsReadBackTheirNames) {
    for (const char* name :
         {"plain", "length", "angle", "speed", "percent", "torque", "power", "force"}) {
        SCOPED_TRACE(name);
        const auto quantity = quantityNamed(name);
        ASSERT_TRUE(quantity);
        EXPECT_EQ(quantityName(*quantity), name);
    }
    EXPECT_FALSE(quantityNamed("mass"));
    EXPECT_FALSE(quantityNamed("Length"));

    EXPECT_EQ(unitSystemNamed("imperial"), UnitSystem::Imperial);
    EXPECT_EQ(unitSystemNamed("metric"), UnitSystem::Metric);
    EXPECT_EQ(unitSystemNamed("furlongs"), UnitSystem::Metric);
    EXPECT_EQ(unitSystemNamed(""), UnitSystem::Metric);
    EXPECT_EQ(unitSystemName(UnitSystem::Imperial), "imperial");
    EXPECT_EQ(unitSystemName(UnitSystem::Metric), "metric");
}

TEST(UnitDisplay, ConvertsIntoTheFieldsUnitAndBack) {
    struct Case {
        const char* name;
        double internal;
        Quantity quantity;
        UnitContext context;
        double shown;
    };
    const UnitContext imperial{.unitSystem = UnitSystem::Imperial};
    const Case cases[] = {
        {"metric length", 12.5, Quantity::Length, {}, 12.5},
        {"imperial length", 50.8, Quantity::Length, imperial, 2},
        {"angle", std::numbers::pi, Quantity::Angle, imperial, 180},
        {"percent", 0.25, Quantity::Percent, {}, 25},
        {"imperial torque", 1.129848290, Quantity::Torque, imperial, 10},
        {"imperial power", 1491.399744, Quantity::Power, imperial, 2},
        {"imperial force", 44.4822162, Quantity::Force, imperial, 10},
        {"plain", 7.5, Quantity::Plain, imperial, 7.5},
        {"override", 25, Quantity::Length, {.unit = "cm"}, 2.5},
        {"override px", 2.5, Quantity::Length, {.pxPerMm = 8, .unit = "px"}, 20},
        {"unknown override", 3, Quantity::Length, {.unit = "furlong"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(toDisplay(c.internal, c.quantity, c.context), c.shown, 1e-9 * c.shown);
        EXPECT_NEAR(fromDisplay(c.shown, c.quantity, c.context), c.internal, 1e-9 * c.internal);
    }
}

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
    const UnitContext imperial{.unitSystem = UnitSystem::Imperial};
    EXPECT_EQ(unitLabel(Quantity::Torque, {}), "N·m");
    EXPECT_EQ(unitLabel(Quantity::Torque, imperial), "lbf·in");
    EXPECT_EQ(unitLabel(Quantity::Power, imperial), "hp");
    EXPECT_EQ(unitLabel(Quantity::Length, {.unit = "px"}), "px");
    EXPECT_EQ(unitLabel(Quantity::Plain, imperial), "");
}

}  // namespace
}  // namespace dentara::units
