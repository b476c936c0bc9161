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

// "00", "01", … "99": two digits per division.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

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
    // k's digits, written from the right two at a time, padded so that at least one digit
    // stands before the point. |k| < 2^53 has at most 16 digits.
    std::array<char, 32> buffer{};
    char* const end = buffer.data() + buffer.size();
    char* first = end;
    while (magnitude >= 100) {
        const auto pair = static_cast<std::size_t>(magnitude % 100) * 2;
        magnitude /= 100;
        *--first = kDigitPairs[pair + 1];
        *--first = kDigitPairs[pair];
    }
    do {
        *--first = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (end - first <= decimals) *--first = '0';
    char* const point = end - decimals;
    char* last = end;  // one past the last decimal that is not a trailing zero
    while (last > point && last[-1] == '0') --last;
    if (k < 0) out += '-';
    out.append(first, point);
    if (last > point) {
        out += '.';
        out.append(point, last);
    }
}

std::string formatFixed(double value, int decimals) {
    std::string text;
    appendFixed(text, value, decimals);
    return text;
}

}  // namespace dentara::exports
