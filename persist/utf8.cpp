// A strict UTF-8 decoder after the Unicode standard's table of well-formed byte sequences:
// no overlong forms, no surrogates, nothing above U+10FFFF.
#include "persist/utf8.h"

#include <cstdint>

namespace dentara::persist {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t codePoint = kReplacement;
    size_t length = 1;  // bytes consumed; on an ill-formed sequence, its maximal subpart
    bool valid = false;
};

Decoded decodeAt(std::string_view s, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1, true};

    // Length of the sequence and the allowed range of its second byte; the bytes after the
    // second are always 80..BF.
    size_t length = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // below: overlong
        if (b0 == 0xED) hi = 0x9F;  // above: surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;  // below: overlong
        if (b0 == 0xF4) hi = 0x8F;  // above: beyond U+10FFFF
    } else {
        return {};  // 80..C1 and F5..FF never start a sequence
    }

    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= s.size()) return {kReplacement, i, false};
        const std::uint8_t b = byte(pos + i);
        const std::uint8_t min = i == 1 ? lo : 0x80;
        const std::uint8_t max = i == 1 ? hi : 0xBF;
        if (b < min || b > max) return {kReplacement, i, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, length, true};
}

}  // namespace

std::string repairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const Decoded d = decodeAt(text, pos);
        if (d.valid)
            out.append(text.substr(pos, d.length));
        else
            out += "\xEF\xBF\xBD";
        pos += d.length;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        const Decoded d = decodeAt(text, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::u16string utf16Units(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const Decoded d = decodeAt(text, pos);
        const char32_t cp = d.valid ? d.codePoint : kReplacement;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
        pos += d.length;
    }
    return out;
}

}  // namespace dentara::persist
