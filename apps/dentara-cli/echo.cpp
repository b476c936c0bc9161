// Escaping and cutting echoed text.
#include "apps/dentara-cli/echo.h"

#include <cstdint>

#include "persist/utf8.h"

namespace dentara::cli {

namespace {

// Length of the UTF-8 sequence that begins with `lead`; the text is valid UTF-8 here.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

void appendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

std::string safeText(std::string_view text, std::size_t maxChars) {
    const std::string valid = persist::repairUtf8(text);
    std::string out;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < valid.size();) {
        if (chars == maxChars) {
            out += "…";
            break;
        }
        const auto lead = static_cast<unsigned char>(valid[pos]);
        const std::size_t n = sequenceLength(lead);
        ++chars;
        if (lead == '\n') {
            out += "\\n";
        } else if (lead == '\r') {
            out += "\\r";
        } else if (lead == '\t') {
            out += "\\t";
        } else if (lead < 0x20 || lead == 0x7F) {
            out += "\\x";
            appendHex(out, lead, 2);
        } else if (lead == 0xC2 && static_cast<unsigned char>(valid[pos + 1]) < 0xA0) {
            // U+0080 to U+009F: C1 controls, CSI among them.
            out += "\\u00";
            appendHex(out, static_cast<unsigned char>(valid[pos + 1]), 2);  // C2 8x is U+008x
        } else {
            out.append(valid, pos, n);
        }
        pos += n;
    }
    return out;
}

std::string inQuotes(std::string_view text) {
    std::string out(1, '"');
    out += safeText(text);
    out += '"';
    return out;
}

}  // namespace dentara::cli
