// JavaScript's Number-to-text layout over the shortest round-trip digits of std::to_chars.
#include "persist/json_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace dentara::persist {

std::string jsonNumber(double v) {
    std::string text;
    appendJsonNumber(text, v);
    return text;
}

void appendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) {  // also -0, which JavaScript writes without its sign
        out += '0';
        return;
    }
    // Between these magnitudes JavaScript writes plain digits with a point, and the shortest
    // fixed-point text that reads back as v has the same digits (whole numbers below 10^15
    // are exact, so no digit beyond the shortest ones is asked for): one call does it.
    constexpr double kPlainFrom = 1e-6, kPlainBelow = 1e15;
    if (const double magnitude = std::fabs(v); magnitude >= kPlainFrom && magnitude < kPlainBelow) {
        std::array<char, 40> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                          std::chars_format::fixed);
        out.append(buffer.data(), result.ptr);
        return;
    }
    if (v < 0) {
        out += '-';
        v = -v;
    }

    // Scientific form with no precision asked gives the shortest digits that read back as v
    // (and, among those, the closest to v): "d.ddde±xx". Split it into the digit string and
    // the decimal exponent n, so that v = 0.digits × 10^n.
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                      std::chars_format::scientific);
    const std::string_view sci(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t ePos = sci.find('e');
    std::array<char, 20> digitBuffer{};  // at most 17 significant digits
    int k = 0;
    for (char c : sci.substr(0, ePos))
        if (c != '.') digitBuffer[static_cast<size_t>(k++)] = c;
    while (k > 1 && digitBuffer[static_cast<size_t>(k - 1)] == '0') --k;
    const std::string_view digits(digitBuffer.data(), static_cast<size_t>(k));
    int exponent = 0;
    const std::string_view exponentText = sci.substr(ePos + 1);
    std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    const int n = exponent + 1;

    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
}

}  // namespace dentara::persist
