// White space in UTF-8 text, matched byte sequence by byte sequence: no decoding needed, since a
// white-space sequence can never start inside another character of well-formed text.
#include "persist/white_space.h"

#include <array>

namespace dentara::persist {

std::size_t whiteSpaceAt(std::string_view s, std::size_t pos) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    const std::string_view rest = s.substr(pos);
    if (rest.starts_with("\xC2\xA0")) return 2;  // U+00A0
    static constexpr std::array<std::string_view, 7> kThreeByte = {
        "\xEF\xBB\xBF",  // U+FEFF byte-order mark
        "\xE1\x9A\x80",  // U+1680
        "\xE2\x80\xA8",  // U+2028
        "\xE2\x80\xA9",  // U+2029
        "\xE2\x80\xAF",  // U+202F
        "\xE2\x81\x9F",  // U+205F
        "\xE3\x80\x80",  // U+3000
    };
    for (const std::string_view w : kThreeByte)
        if (rest.starts_with(w)) return 3;
    // U+2000 to U+200A: E2 80 80 to E2 80 8A
    if (rest.size() >= 3 && rest[0] == '\xE2' && rest[1] == '\x80' &&
        static_cast<unsigned char>(rest[2]) >= 0x80 && static_cast<unsigned char>(rest[2]) <= 0x8A)
        return 3;
    return 0;
}

std::string_view trimWhiteSpace(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = whiteSpaceAt(s, 0);
        if (n == 0) break;
        s.remove_prefix(n);
    }
    // From the end: a white-space sequence begins with a lead byte, so when the last one, two or
    // three bytes match one, they are that character.
    while (!s.empty()) {
        std::size_t n = 0;
        for (const std::size_t length : {std::size_t{3}, std::size_t{2}, std::size_t{1}})
            if (n == 0 && s.size() >= length && whiteSpaceAt(s, s.size() - length) == length)
                n = length;
        if (n == 0) break;
        s.remove_suffix(n);
    }
    return s;
}

std::string removeWhiteSpace(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t n = whiteSpaceAt(s, pos);
        if (n > 0) {
            pos += n;
        } else {
            out += s[pos];
            ++pos;
        }
    }
    return out;
}

}  // namespace dentara::persist
