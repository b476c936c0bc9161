// Writes packed DN2 link codes for the tests, step by step as the previous version wrote them:
// names and number symbols into bytes, the checksum into bytes 1 and 2, each byte chained to
// the one before, six bits to a symbol. Written from the format, not from the reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/dn2.h"

namespace dentara::persist::testing {

struct PackedOptions {
    int version = 1;           // byte 3
    bool breakCheck = false;   // store a checksum one off
    std::uint8_t salt = 0x5A;  // byte 0, which the check leaves out
};

// The bytes of a code from byte 4 on: the name count, each name as its length and its Latin-1
// bytes, then `numbers`, the symbol text of the number part ("0123456789,.-#EP"), padded with
// "E" to a whole byte.
inline std::vector<std::uint8_t> dn2Content(const std::vector<std::string>& names,
                                            std::string numbers) {
    if (numbers.size() % 2 != 0) numbers += 'E';
    std::vector<std::uint8_t> d = {static_cast<std::uint8_t>(names.size())};
    for (const std::string& name : names) {
        d.push_back(static_cast<std::uint8_t>(name.size()));
        d.insert(d.end(), name.begin(), name.end());
    }
    for (std::size_t i = 0; i < numbers.size(); i += 2)
        d.push_back(static_cast<std::uint8_t>(kDn2NumberSymbols.find(numbers[i]) << 4 |
                                              kDn2NumberSymbols.find(numbers[i + 1])));
    return d;
}

// The checked, un-chained bytes: byte 0, the checksum, the version, then `content`.
inline std::vector<std::uint8_t> dn2Bytes(const std::vector<std::uint8_t>& content,
                                          PackedOptions options = {}) {
    std::vector<std::uint8_t> d = {options.salt, 0, 0, static_cast<std::uint8_t>(options.version)};
    d.insert(d.end(), content.begin(), content.end());
    std::uint32_t sum = 0;
    for (std::size_t i = 3; i < d.size(); ++i) sum += (i * d[i]) & 2047;
    sum = (sum + (options.breakCheck ? 1 : 0)) & 0xFFFF;
    d[1] = sum & 0xFF;
    d[2] = sum >> 8;
    return d;
}

// Symbols of raw bytes: three bytes to four symbols, least significant bits first.
inline std::string dn2Symbols(const std::vector<std::uint8_t>& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, raw.size() - i);
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < n; ++k) group |= std::uint32_t(raw[i + k]) << (8 * k);
        for (std::size_t k = 0; k < n + 1; ++k) out += kDn2Alphabet[group >> (6 * k) & 63];
    }
    return out;
}

// The code of `content` (see dn2Content): checked, chained and written as symbols.
inline std::string packedDn2(const std::vector<std::uint8_t>& content, PackedOptions options = {}) {
    const std::vector<std::uint8_t> d = dn2Bytes(content, options);
    std::vector<std::uint8_t> raw(d.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        raw[i] = i == 0 ? d[0] : static_cast<std::uint8_t>(d[i] ^ raw[i - 1]);
    return dn2Symbols(raw);
}

inline std::string packedDn2(const std::vector<std::string>& names, const std::string& numbers,
                             PackedOptions options = {}) {
    return packedDn2(dn2Content(names, numbers), options);
}

}  // namespace dentara::persist::testing
