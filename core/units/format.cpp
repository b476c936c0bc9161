// Number, quantity and ratio texts.
#include "core/units/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace dentara::units {

namespace {

// 10^20 is still exact in a double, so the scaling below adds no error of its own.
constexpr int kMaxDecimals = 20;

// A double at or beyond 2^53 has no fractional part left to round.
constexpr double kWholeNumbersOnly = 9007199254740992.0;

// From here on a double no longer holds every whole number (2^53 ≈ 9·10^15), and no unit
// system shows such a quantity sensibly in plain digits (a train that multiplies its speed at
// every stage reaches 10^100): the exponent form, "2.19e+104".
constexpr double kExponentFrom = 1e15;

// x rounded to the nearest integer, halves upwards (−2.5 → −2). Compares the fractional part
// rather than computing floor(x + 0.5), which rounds 0.49999999999999994 up to 1.
double roundHalfUp(double x) {
    const double whole = std::floor(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

// `value` (at least kExponentFrom in magnitude) as d.ddde+x with `decimals` decimals, trailing
// zeros dropped: 2.187e104 at 2 → "2.19e+104".
std::string exponentForm(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                         std::chars_format::scientific, decimals);
    if (ec != std::errc()) return kNoValue;
    std::string text(buffer.data(), end);
    const std::size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + text.substr(e);
}

}  // namespace

std::string formatNumber(double value, int decimals) {
    if (!std::isfinite(value)) return kNoValue;
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    if (std::fabs(value) >= kExponentFrom) return exponentForm(value, decimals);
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    double rounded = value;
    if (std::isfinite(scaled) && std::fabs(scaled) < kWholeNumbersOnly)
        rounded = roundHalfUp(scaled) / scale;
    if (rounded == 0) rounded = 0;  // drops the sign of a negative value that rounds to zero

    // Up to 15 integer digits, a sign, the point and 20 decimals.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                         std::chars_format::fixed, decimals);
    if (ec != std::errc()) return kNoValue;
    std::string text(buffer.data(), end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

std::string formatQuantity(double value, Quantity quantity, const UnitContext& context,
                           int decimals) {
    std::string text = formatNumber(toDisplay(value, quantity, context), decimals);
    const std::string label = unitLabel(quantity, context);
    if (!label.empty()) text += " " + label;
    return text;
}

std::string formatRatio(double ratio) {
    const double r = std::fabs(ratio);
    if (!std::isfinite(r) || r == 0) return kNoValue;
    if (r > 1) return formatNumber(r, 2) + ":1";
    const double inverse = 1 / r;
    if (!std::isfinite(inverse)) return kNoValue;
    return "1:" + formatNumber(inverse, 2);
}

std::string formatCount(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace dentara::units
