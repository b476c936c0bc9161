// Export numbers by integer arithmetic: v·10^d rounded to a whole number k, then k's digits with
// the point put back. Exactly the text the interface's formatNumber gives, several times faster,
// which matters when a drawing holds tens of thousands of coordinates.
#include "export/number_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/units/format.h"

namespace dentara::exports {

namespace {

constexpr std::array<double, 10> kPowers = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Beyond 2^53 a double holds no fraction to round, and k would not fit the integer path.
constexpr double kWholeNumbersOnly = 9007199254740992.0;

}  // namespace

void appendFixed(std::string& out, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    const double scaled = value * kPowers[static_cast<std::size_t>(decimals)];
    if (!(std::fabs(scaled) < kWholeNumbersOnly)) {
        out += units::formatNumber(value, decimals);
        return;
    }
    // Halves upwards: compare the fractional part instead of adding 0.5, which would round
    // 0.49999999999999994 up.
    const double whole = std::floor(scaled);
    const auto k = static_cast<std::int64_t>(scaled - whole >= 0.5 ? whole + 1 : whole);
    if (k == 0) {
        out += '0';
        return;
    }
    std::uint64_t magnitude =
        k < 0 ? static_cast<std::uint64_t>(-k) : static_cast<std::uint64_t>(k);
    if (k < 0) out += '-';
    std::array<char, 24> digits{};
    int n = 0;
    while (magnitude > 0 || n <= decimals) {
        digits[static_cast<std::size_t>(n++)] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    // digits hold k backwards, with at least one digit before the point.
    int lowest = 0;  // the first decimal that is not a trailing zero
    while (lowest < decimals && digits[static_cast<std::size_t>(lowest)] == '0') ++lowest;
    for (int i = n - 1; i >= decimals; --i) out += digits[static_cast<std::size_t>(i)];
    if (lowest < decimals) {
        out += '.';
        for (int i = decimals - 1; i >= lowest; --i) out += digits[static_cast<std::size_t>(i)];
    }
}

std::string formatFixed(double value, int decimals) {
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

}  // namespace dentara::exports
