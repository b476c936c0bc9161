// Base-64 by hand: four symbols of six bits make three bytes, most significant bit first.
#include "persist/base64.h"

#include <array>
#include <cstdint>

namespace dentara::persist {

namespace {

constexpr std::string_view kUrlAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The six-bit value of a symbol of either alphabet, or -1.
constexpr std::array<std::int8_t, 256> kValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kUrlAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kUrlAlphabet[i])] = static_cast<std::int8_t>(i);
    values['+'] = 62;
    values['/'] = 63;
    return values;
}();

}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
    std::string out;
    // Room for the unpadded length: each 3 bytes give 4 symbols and a last 1 or 2 bytes give 2 or
    // 3, so 4 bytes reserve (16 + 2) / 3 = 6.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    const auto byte = [&](std::size_t k) -> std::uint32_t {
        return static_cast<unsigned char>(bytes[k]);
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += kUrlAlphabet[group >> 18 & 63];
        out += kUrlAlphabet[group >> 12 & 63];
        out += kUrlAlphabet[group >> 6 & 63];
        out += kUrlAlphabet[group & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A missing second byte counts as zero bits. One leftover byte 0xFF makes group 0xFF0000
        // and the symbols for 63 and 48.
        const std::uint32_t group = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out += kUrlAlphabet[group >> 18 & 63];
        out += kUrlAlphabet[group >> 12 & 63];
        if (rest == 2) out += kUrlAlphabet[group >> 6 & 63];
    }
    return out;
}

ReadResult<std::string> base64Decode(std::string_view text) {
    // Padding is at most two "=" that complete the last group of four.
    if (text.size() % 4 == 0) {
        // "=" is stripped only from a length that is a multiple of 4; any other "=" is left to
        // fail as a character with no value.
        for (int k = 0; k < 2 && text.ends_with('='); ++k) text.remove_suffix(1);
    }
    // One leftover symbol carries 6 bits, fewer than a byte.
    if (text.size() % 4 == 1) return readFailure("The link's base-64 text has been cut short.");

    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int count = 0;  // bits held
    for (const char c : text) {
        const int value = kValues[static_cast<unsigned char>(c)];
        if (value < 0) return readFailure("The link holds a character that base-64 does not use.");
        // Masking to 24 bits keeps the shift from overflowing; only the low `count` bits are still
        // pending.
        bits = (bits << 6 | static_cast<std::uint32_t>(value)) & 0xFFFFFF;
        count += 6;
        if (count >= 8) {
            count -= 8;
            // Bits short of a whole byte at the end are dropped: "QQ" gives 12 bits, one byte
            // 0x41, and 4 spare bits.
            out += static_cast<char>(bits >> count & 0xFF);
        }
    }
    return readSuccess(std::move(out));
}

}  // namespace dentara::persist
