// Numbers, quantities and ratios as the interface and the export file names show them.
// Units and conversions are quantities.h. Formatting never fails: non-finite values show as "—".
#pragma once

#include <string>
#include <string_view>

#include "core/units/quantities.h"

namespace dentara::units {

// The text shown for a value that is not a finite number: an em dash.
inline constexpr const char* kNoValue = "—";

// `value` rounded to `decimals` places (halves upwards), trailing zeros and a bare trailing
// point dropped: 2.5 → "2.5", 3 → "3", -0.00004 → "0" (never "-0"). Decimals are clamped into
// 0..20. From 10^15 on, the exponent form with `decimals` decimals: 2.187e104 → "2.19e+104"
// at 2. A value that is not finite gives "—".
std::string formatNumber(double value, int decimals = 4);

// The shown value (internal `value` in the field's unit, toDisplay) with a blank and the unit's
// display label, "2.5 mm"; just the number when the field has no unit.
std::string formatQuantity(double value, Quantity quantity, const UnitContext& context,
                           int decimals = 4);

// A speed ratio as "2.4:1" (above 1) or "1:2" (1 and below), to two decimals; the sign is
// ignored. Zero, a value that is not finite, or one too small to invert give "—".
std::string formatRatio(double ratio);

// A count with its noun in the right number: "1 tooth", "0 teeth", "12 teeth".
std::string formatCount(long long count, std::string_view one, std::string_view many);

}  // namespace dentara::units
