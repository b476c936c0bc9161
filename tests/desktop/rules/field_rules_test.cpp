// The quantity field's rules without a widget: typed text with units and a shown suffix, the
// no-change rule and Shift, whole numbers and limits, the steps table, and the stepper drag.
#include "desktop/rules/field_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace dentara::ui {
namespace {

using units::Quantity;
using units::UnitContext;
using units::UnitSystem;

// Default context: metric units.
const UnitContext kMetric{};
const UnitContext kImperial{.unitSystem = UnitSystem::Imperial};

// A length field with default rules apart from the quantity.
FieldRules length() {
    return {.quantity = Quantity::Length};
}

// Each text is read into internal units: mm for lengths, radians for angles, a fraction for
// percent. For example, 10 mm + 0.5 in = 10 + 12.7 = 22.7. A bracketed suffix after a value is
// ignored, while brackets inside an expression still group.
TEST(FieldRules, TypedTextReadsWithUnitsAndIgnoresAShownSuffix) {
    struct Case {
        const char* text;
        FieldRules rules;
        UnitContext context;
        double expected;  // internal units
    };
    const Case cases[] = {
        {"10mm+0.5in", length(), kMetric, 22.7},
        {"70 mm (69.85 mm)", length(), kMetric, 70},
        {"(12.7 - 2)/2", length(), kMetric, 5.35},  // brackets of the expression itself
        {"2*(3+4)", length(), kMetric, 14},
        {"1", length(), kImperial, 25.4},
        {"90", {.quantity = Quantity::Angle}, kMetric, std::numbers::pi / 2},
        {"25 %", {.quantity = Quantity::Percent}, kMetric, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ReadValue read = readText(c.text, c.rules, c.context);
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_NEAR(read.value, c.expected, 1e-9);
    }
    // An unknown unit fails, and the error names the offending word.
    const ReadValue bad = readText("12 furlongs", length(), kMetric);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("furlongs"), std::string::npos) << bad.error;
}

// A view shows the module as a diametral pitch: module 2 reads as 25.4 / 2 = 12.7 1/in, and
// reading that text gives 2 back.
TEST(FieldRules, AViewReadsItsOwnUnitAndTextRoundTrips) {
    // The module shown as a diametral pitch.
    const FieldRules pitch{.view = FieldView{.to = [](double m) { return 25.4 / m; },
                                             .from = [](double p) { return 25.4 / p; },
                                             .unit = "1/in"}};
    EXPECT_EQ(fieldText(2, pitch, kImperial), "12.7 1/in");
    const ReadValue read = readText("12.7 1/in", pitch, kImperial);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_NEAR(read.value, 2, 1e-12);
    // The optional fourth argument is appended in brackets, which readText then ignores.
    EXPECT_EQ(fieldText(70, length(), kMetric, "69.85 mm"), "70 mm (69.85 mm)");
    // A NaN value shows as empty text.
    EXPECT_EQ(fieldText(NAN, length(), kMetric), "");
}

// Enter on text that still reads as the current value does nothing. Shift forces an Apply with the
// same value, and unreadable text gives Bad with an error.
TEST(FieldRules, EnterOnAnUnchangedValueDoesNothingUnlessShift) {
    const FieldRules rules = length();
    const std::string shown = fieldText(30, rules, kMetric);
    EXPECT_EQ(commitText(shown, 30, false, rules, kMetric).kind, Commit::Kind::Nothing);
    const Commit shifted = commitText(shown, 30, true, rules, kMetric);
    EXPECT_EQ(shifted.kind, Commit::Kind::Apply);
    EXPECT_EQ(shifted.value, 30);
    const Commit bad = commitText("abc", 30, false, rules, kMetric);
    EXPECT_EQ(bad.kind, Commit::Kind::Bad);
    EXPECT_FALSE(bad.error.empty());
}

// Integer fields round half up and then clamp to the limits: 3.6 → 4, 5.4 → 5, 5.5 → 6, and 99 → 8
// at the maximum.
TEST(FieldRules, WholeNumbersRoundThenClamp) {
    const FieldRules teeth{.integer = true, .min = [] { return 4.0; }, .max = [] { return 8.0; }};
    struct Case {
        const char* text;
        double expected;
    };
    for (const Case& c : {Case{"3.6", 4}, Case{"5.4", 5}, Case{"5.5", 6}, Case{"99", 8}}) {
        SCOPED_TRACE(c.text);
        const Commit commit = commitText(c.text, 6, false, teeth, kMetric);
        ASSERT_EQ(commit.kind, Commit::Kind::Apply);
        EXPECT_EQ(commit.value, c.expected);
    }
}

// Each case steps up once, steps up with Shift, and steps back down from the stepped value to the
// start. Integers go +1 or +10 with Shift. Metric lengths go +1 or +10 mm, and imperial lengths go
// +1/16 or +10/16 in. Angles go 22.5° or 1° with Shift.
TEST(FieldRules, DefaultStepsFollowTheQuantityAndUnitSystem) {
    struct Case {
        FieldRules rules;
        UnitContext context;
        double start, plus, plusShift;  // internal units
    };
    const double deg = std::numbers::pi / 180;
    const Case cases[] = {
        {{.integer = true}, kMetric, 15, 16, 25},
        {{.quantity = Quantity::Speed}, kMetric, 6, 7, 6.1},
        {{.quantity = Quantity::Percent}, kMetric, 0.5, 0.6, 0.51},
        {{.quantity = Quantity::Angle}, kMetric, 0, 22.5 * deg, 1 * deg},
        {length(), kImperial, 25.4, 25.4 * 17 / 16, 25.4 * 26 / 16},
        {{}, kMetric, 1, 1.01, 1.1},
        {length(), kMetric, 5, 6, 15},
        {{.quantity = Quantity::Torque}, kMetric, 1, 2, 11},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        EXPECT_NEAR(stepValue(c.start, 1, false, c.rules, c.context), c.plus, 1e-9);
        EXPECT_NEAR(stepValue(c.start, 1, true, c.rules, c.context), c.plusShift, 1e-9);
        EXPECT_NEAR(stepValue(c.plus, -1, false, c.rules, c.context), c.start, 1e-9);
    }
    // A field's own step function replaces the table but is still clamped: 6 × 2 = 12 is held at
    // max 10.
    const FieldRules own{.max = [] { return 10.0; },
                         .step = [](double v, int d, bool) { return v * (d > 0 ? 2 : 0.5); }};
    EXPECT_EQ(stepValue(3, 1, false, own, kMetric), 6);
    EXPECT_EQ(stepValue(6, 1, false, own, kMetric), 10) << "a field's own step is limited too";
}

// A log drag covers the whole drag range, 0.2 to 12, in 400 px. With Shift, the same pull covers a
// tenth of the log distance.
TEST(FieldRules, ALogDragCrossesTheRangeIn400PixelsAndShiftATenth) {
    const FieldRules module{.min = [] { return 0.05; },
                            .max = [] { return 100.0; },
                            .drag = DragRange{.min = 0.2, .max = 12, .log = true}};
    EXPECT_NEAR(dragValue(0.2, 400, false, module, kMetric), 12, 1e-9);
    EXPECT_NEAR(dragValue(12, -400, false, module, kMetric), 0.2, 1e-9);
    const double tenth = dragValue(0.2, 400, true, module, kMetric);
    EXPECT_NEAR(std::log(tenth / 0.2) / std::log(12 / 0.2), 0.1, 1e-9);

    // A linear drag over −60…60 moves 120 / 400 = 0.3 per pixel, so 100 px gives 30. Results snap
    // to 0.1.
    const FieldRules rpm{.quantity = Quantity::Speed,
                         .drag = DragRange{.min = -60, .max = 60, .snap = 0.1}};
    EXPECT_NEAR(dragValue(0, 100, false, rpm, kMetric), 30, 1e-9);
    EXPECT_NEAR(dragValue(0, 1, false, rpm, kMetric), 0.3, 1e-9) << "snapped to 0.1";
    // 1 − 400 × 10 / 400 = −9, which the field's minimum raises to 0.
    const FieldRules limited{.min = [] { return 0.0; }, .drag = DragRange{.min = 0, .max = 10}};
    EXPECT_EQ(dragValue(1, -400, false, limited, kMetric), 0) << "held by the field's limits";
}

// With no drag range, each whole 12 px is one step, and partial steps are dropped. So 30 px gives
// 2 steps (1 → 3) and 11 px gives none. At the ends, 2 − 5 steps clamps to 1 and 23 + 8 clamps to
// 24.
TEST(FieldRules, ADragWithoutARangeStepsOncePer12Pixels) {
    const FieldRules count{.integer = true, .min = [] { return 1.0; }, .max = [] { return 24.0; }};
    struct Case {
        double start, dx, expected;
    };
    for (const Case& c :
         {Case{1, 30, 3}, Case{1, 11, 1}, Case{5, -24, 3}, Case{2, -60, 1}, Case{23, 100, 24}}) {
        SCOPED_TRACE(c.dx);
        EXPECT_EQ(dragValue(c.start, c.dx, false, count, kMetric), c.expected);
    }
    // With Shift, 240 px counts as 24 px, which is 2 steps from 1 to 3.
    EXPECT_EQ(dragValue(1, 240, true, count, kMetric), 3) << "Shift: a tenth of the pull";
}

}  // namespace
}  // namespace dentara::ui
