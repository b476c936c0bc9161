// The rules behind every quantity field, free of widgets: reading typed text (expressions with
// units, a shown bracketed suffix ignored), whole numbers and limits, the steps of each quantity,
// and the sideways drag of a stepper. The widget (desktop/fields/quantity_field) only wires them
// up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/units/quantities.h"

namespace dentara::ui {

// A display transform that replaces the quantity's units: the module shown as a diametral pitch,
// the curve tolerance in µm.
struct FieldView {
    std::function<double(double)> to = {};    // internal value → the number shown
    std::function<double(double)> from = {};  // the number shown → internal value
    std::string unit = {};                    // shown behind the number ("1/in", "µm")
};

// The slider a stepper becomes while it is pulled sideways, in internal units.
struct DragRange {
    double min = 0;
    double max = 1;
    bool log = false;                 // logarithmic scale (the module, the curve tolerance)
    std::optional<double> snap = {};  // rounding step of the dragged value
};

// What the rules need to know of a field. Limits are functions because the allowed tooth counts
// follow the mesh partners.
struct FieldRules {
    units::Quantity quantity = units::Quantity::Plain;
    std::optional<FieldView> view = {};
    bool integer = false;
    std::function<double()> min = {};  // empty: no lower limit
    std::function<double()> max = {};  // empty: no upper limit
    // (value, direction ±1, shift) → the stepped value, replacing the default steps.
    std::function<double(double, int, bool)> step = {};
    std::optional<DragRange> drag = {};
    int decimals = 4;
};

// A change smaller than this (in internal units) counts as no change when Enter is pressed
// without Shift: formatting and re-reading a shown value never moves it by more.
inline constexpr double kNoChange = 1e-12;
// A stepper becomes a slider once the pointer has moved this far sideways, px.
inline constexpr double kDragThreshold = 4;
// Pulling a stepper this far sideways crosses the whole drag range, px.
inline constexpr double kDragSpan = 400;
// Without a drag range, one step per this many pixels of sideways pull.
inline constexpr double kPixelsPerStep = 12;

// The number shown for a value: through the view, else the quantity's unit.
double shownNumber(double value, const FieldRules& rules, const units::UnitContext& context);
// The unit text behind the number ("mm", "1/in"); empty when there is none.
std::string shownUnit(const FieldRules& rules, const units::UnitContext& context);
// The field's text: number (with `decimals`), a blank and the unit, then " (" + suffix + ")"
// when the suffix is not empty. A value that is not finite shows as empty text.
std::string fieldText(double value, const FieldRules& rules, const units::UnitContext& context,
                      std::string_view suffix = {});

// Typed text read as a value in internal units, or the evaluator's message.
struct ReadValue {
    bool ok = false;
    double value = 0;
    std::string error = {};
};
// The text before the first "(" is read, so that a shown suffix ("70 mm (69.85 mm)") comes back
// unchanged; when that part alone does not read (the expression itself has brackets, as in
// "(12.7 - 2)/2"), the whole text is read instead. With a view, its unit text at the end is
// dropped and the rest read as a plain expression through from(); otherwise the text is an
// expression of the field's quantity in the context's units.
ReadValue readText(std::string_view text, const FieldRules& rules,
                   const units::UnitContext& context);

// Rounded when the field takes whole numbers, then kept within the limits.
double limitValue(double value, const FieldRules& rules);

// What Enter (or leaving the field) does with typed text.
struct Commit {
    enum class Kind { Bad, Nothing, Apply } kind = Kind::Nothing;
    double value = 0;        // Apply: the value to set, already limited
    std::string error = {};  // Bad: the message for the field's tooltip
};
Commit commitText(std::string_view text, double current, bool shift, const FieldRules& rules,
                  const units::UnitContext& context);

// The default step of a quantity, in display units (the table of steps): Shift gives the other.
double defaultStep(units::Quantity quantity, bool integer, units::UnitSystem system, bool shift);
// One step from `value` in `direction` (±1), limited: the field's own step when it has one,
// else ±1 (Shift ±10) for whole numbers, else the default step added in display units.
double stepValue(double value, int direction, bool shift, const FieldRules& rules,
                 const units::UnitContext& context);

// The value while a stepper is pulled `dx` px sideways from where a value of `start` was taken
// (Shift: a tenth of dx). With a drag range the whole range spans kDragSpan px (logarithmically
// when asked), snapped and limited; without one, trunc(|dx| / 12) steps towards dx.
double dragValue(double start, double dx, bool shift, const FieldRules& rules,
                 const units::UnitContext& context);

}  // namespace dentara::ui
