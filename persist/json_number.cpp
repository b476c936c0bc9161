// JavaScript's Number-to-text layout over the shortest round-trip digits of std::to_chars.
#include "persist/json_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace dentara::persist {

std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";  // also -0, which JavaScript writes without its sign

    std::string text;
    if (v < 0) {
        text += '-';
        v = -v;
    }

    // Scientific form with no precision asked gives the shortest digits that read back as v
    // (and, among those, the closest to v): "d.ddde±xx". Split it into the digit string and
    // the decimal exponent n, so that v = 0.digits × 10^n.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::scientific);
    const std::string_view sci(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t ePos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;

    if (k <= n && n <= 21) {
        text += digits;
        text.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, static_cast<size_t>(n));
        text += '.';
        text += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        text += "0.";
        text.append(static_cast<size_t>(-n), '0');
        text += digits;
    } else {
        text += digits[0];
        if (k > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += 'e';
        text += n - 1 < 0 ? '-' : '+';
        text += std::to_string(std::abs(n - 1));
    }
    return text;
}

}  // namespace dentara::persist
