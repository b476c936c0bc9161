/*
 * Reads, formats, steps and drags quantity-field values, all held in internal units. Display
 * numbers come either from the field's FieldView or from the units library for its Quantity. Typed
 * text goes from readText to readWhole to parseQuantity, and commitText then limits it. Stepping
 * and dragging also end in limitValue, so rounding and min/max come last on every path. A drag
 * without a range repeats stepValue once per kPixelsPerStep pixels.
 */
#include "desktop/rules/field_rules.h"

#include <algorithm>
#include <cmath>

#include "core/units/expression.h"
#include "core/units/format.h"

namespace dentara::ui {

namespace {

// Gives an empty view for blank text; otherwise strips spaces, tabs and line breaks from both ends
// only, never from the middle.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

ReadValue readWhole(std::string_view text, const FieldRules& rules,
                    const units::UnitContext& context) {
    text = trimmed(text);
    if (rules.view) {
        const std::string& unit = rules.view->unit;
        // The view's unit is dropped only at the very end, so "25 µm" reads as "25". The size
        // check keeps substr in range when the text is shorter than the unit.
        if (!unit.empty() && text.size() >= unit.size() &&
            text.substr(text.size() - unit.size()) == unit)
            text = trimmed(text.substr(0, text.size() - unit.size()));
        // The view's number has no unit, so it is parsed as Plain with the context unit removed;
        // from() then maps it to internal units.
        units::UnitContext plain = context;
        plain.quantity = units::Quantity::Plain;
        plain.unit.reset();
        const units::ParseResult parsed = units::parseQuantity(text, plain);
        if (!parsed.ok) return {.ok = false, .error = parsed.error};
        const double value = rules.view->from(parsed.value);
        // A view whose from() gives infinity or NaN for the shown number yields an error, not a
        // value.
        if (!std::isfinite(value)) return {.ok = false, .error = "Not a number"};
        return {.ok = true, .value = value};
    }
    units::UnitContext typed = context;
    typed.quantity = rules.quantity;
    const units::ParseResult parsed = units::parseQuantity(text, typed);
    if (!parsed.ok) return {.ok = false, .error = parsed.error};
    return {.ok = true, .value = parsed.value};
}

// Inverse of shownNumber: maps a display number back to internal units.
double fromShown(double number, const FieldRules& rules, const units::UnitContext& context) {
    if (rules.view) return rules.view->from(number);
    return units::fromDisplay(number, rules.quantity, context);
}

}  // namespace

double shownNumber(double value, const FieldRules& rules, const units::UnitContext& context) {
    if (rules.view) return rules.view->to(value);
    return units::toDisplay(value, rules.quantity, context);
}

std::string shownUnit(const FieldRules& rules, const units::UnitContext& context) {
    if (rules.view) return rules.view->unit;
    return units::unitLabel(rules.quantity, context);
}

std::string fieldText(double value, const FieldRules& rules, const units::UnitContext& context,
                      std::string_view suffix) {
    // Infinite or NaN values give empty text before any formatting is attempted.
    if (!std::isfinite(value)) return {};
    std::string text = units::formatNumber(shownNumber(value, rules, context), rules.decimals);
    const std::string unit = shownUnit(rules, context);
    if (!unit.empty()) text += " " + unit;
    if (!suffix.empty()) text.append(" (").append(suffix).append(")");
    return text;
}

ReadValue readText(std::string_view text, const FieldRules& rules,
                   const units::UnitContext& context) {
    // For example, "70 mm (69.85 mm)" first tries "70 mm". "(12.7 - 2)/2" has nothing before its
    // bracket, so the whole text is read at once.
    const auto bracket = text.find('(');
    if (bracket != std::string_view::npos && !trimmed(text.substr(0, bracket)).empty()) {
        ReadValue before = readWhole(text.substr(0, bracket), rules, context);
        // When the part before the bracket fails, the whole text is read and its error, not the
        // first one, is returned.
        if (before.ok) return before;
    }
    return readWhole(text, rules, context);
}

double limitValue(double value, const FieldRules& rules) {
    // Rounding comes before clamping, so a limit that is not whole can still be the result.
    if (rules.integer) value = std::round(value);
    // Limits are called at this moment, so they reflect the current state of whatever they depend
    // on.
    if (rules.min) value = std::max(value, rules.min());
    if (rules.max) value = std::min(value, rules.max());
    return value;
}

Commit commitText(std::string_view text, double current, bool shift, const FieldRules& rules,
                  const units::UnitContext& context) {
    const ReadValue read = readText(text, rules, context);
    if (!read.ok) return {.kind = Commit::Kind::Bad, .error = read.error};
    // Without Shift, entering the value already set gives Nothing; Shift forces Apply. The
    // comparison uses the value as read, before limiting.
    if (!shift && std::fabs(read.value - current) < kNoChange) return {};
    const double value = limitValue(read.value, rules);
    // A value that is still not finite after limiting commits nothing.
    if (!std::isfinite(value)) return {};
    return {.kind = Commit::Kind::Apply, .value = value};
}

// Shift gives the coarser step for whole numbers, Plain, Length, Torque, Power and Force, but the
// finer one for Speed, Percent and Angle. Imperial lengths step by 1/16 of a display unit (Shift
// 10/16).
double defaultStep(units::Quantity quantity, bool integer, units::UnitSystem system, bool shift) {
    using units::Quantity;
    if (integer) return shift ? 10 : 1;
    switch (quantity) {
        case Quantity::Speed:
            return shift ? 0.1 : 1;
        case Quantity::Percent:
            return shift ? 1 : 10;
        case Quantity::Angle:
            return shift ? 1 : 22.5;
        case Quantity::Plain:
            return shift ? 0.1 : 0.01;
        case Quantity::Length:
            if (system == units::UnitSystem::Imperial) return shift ? 10.0 / 16 : 1.0 / 16;
            return shift ? 10 : 1;
        case Quantity::Torque:
        case Quantity::Power:
        case Quantity::Force:
            return shift ? 10 : 1;
    }
    // Reached only by a Quantity value outside the listed cases.
    return 1;
}

double stepValue(double value, int direction, bool shift, const FieldRules& rules,
                 const units::UnitContext& context) {
    double next = 0;
    if (rules.step) {
        next = rules.step(value, direction, shift);
    } else if (rules.integer) {
        // Whole-number steps are added in internal units, not display units.
        next = value + direction * (shift ? 10 : 1);
    } else {
        const double step = defaultStep(rules.quantity, false, context.unitSystem, shift);
        // The step is added to the shown number and mapped back, so an imperial length moves by
        // 1/16 of the shown unit rather than of the internal one.
        next = fromShown(shownNumber(value, rules, context) + direction * step, rules, context);
    }
    return limitValue(next, rules);
}

double dragValue(double start, double dx, bool shift, const FieldRules& rules,
                 const units::UnitContext& context) {
    // Shift divides the pull by ten before either branch runs.
    if (shift) dx /= 10;
    if (!rules.drag) {
        // For example, dx = −30 px gives trunc(30/12) = 2 steps of −1. Each step is limited, so at
        // a limit the value stays there.
        const int steps = static_cast<int>(std::trunc(std::fabs(dx) / kPixelsPerStep));
        const int direction = dx < 0 ? -1 : 1;
        double value = start;
        for (int i = 0; i < steps; ++i) value = stepValue(value, direction, false, rules, context);
        return value;
    }
    const DragRange& range = *rules.drag;
    double value = 0;
    // The log scale needs a positive, increasing range; otherwise the linear branch is used.
    if (range.log && range.min > 0 && range.max > range.min) {
        const double lo = std::log(range.min), hi = std::log(range.max);
        // start becomes a fraction of the range on the log scale (floored at 1e-12 so the log is
        // defined), then moves by dx/kDragSpan of the range. For example, with a range of 0.1 to
        // 10, start 1 sits at 0.5; another 200 px gives 1.0, which is 10.
        const double at = (std::log(std::max(start, 1e-12)) - lo) / (hi - lo) + dx / kDragSpan;
        value = std::exp(lo + at * (hi - lo));
    } else {
        const double span = range.max - range.min;
        // A range of zero width gives at = 0, so the value becomes range.min.
        const double at = span != 0 ? (start - range.min) / span + dx / kDragSpan : 0;
        value = range.min + at * span;
    }
    // Snapping comes before limiting, so a limit that is not a multiple of snap can still be
    // reached.
    if (range.snap && *range.snap > 0) value = std::round(value / *range.snap) * *range.snap;
    return limitValue(value, rules);
}

}  // namespace dentara::ui
