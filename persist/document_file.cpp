// Document text in and out. Reading is careful about size and nesting before the JSON parser
// sees the text, so that no text can make it take unbounded memory or time.
#include "persist/document_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "persist/dn2.h"
#include "persist/hex.h"
#include "persist/document_json.h"
#include "persist/json_text.h"
#include "persist/json_value.h"
#include "persist/loader.h"
#include "persist/utf8.h"
#include "persist/white_space.h"

namespace dentara::persist {

namespace {

// The code unit of a "\uXXXX" escape starting at `pos`, or -1.
int escapedUnit(std::string_view s, size_t pos) {
    if (pos + 6 > s.size() || s[pos] != '\\' || s[pos + 1] != 'u') return -1;
    int unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const int h = hexDigitValue(s[i]);
        if (h < 0) return -1;
        unit = unit * 16 + h;
    }
    return unit;
}

bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Whether a JSON number token is too large for a double. JavaScript reads such a number as
// Infinity (and writes it back as null); our parser refuses the whole text instead. A token
// out of range is either that or too small, which reads as 0 and is fine: its decimal
// magnitude, integer digits plus exponent, tells which.
bool overflows(std::string_view token) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (ec != std::errc::result_out_of_range) return false;
    const size_t ePos = token.find_first_of("eE");
    const std::string_view mantissa = token.substr(0, ePos);
    long long magnitude = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    for (char c : mantissa) {
        if (c == '.') {
            afterPoint = true;
        } else if (c >= '1' && c <= '9') {
            if (!seenDigit && afterPoint) break;
            seenDigit = true;
            if (!afterPoint) ++magnitude;
        } else if (c == '0') {
            if (seenDigit && !afterPoint) ++magnitude;
            if (!seenDigit && afterPoint) --magnitude;
        }
    }
    if (ePos != std::string_view::npos) {
        long long exponent = 0;
        bool negative = false;
        for (char c : token.substr(ePos + 1)) {
            if (c == '-') negative = true;
            if (c >= '0' && c <= '9') exponent = std::min(exponent * 10 + (c - '0'), 1'000'000LL);
        }
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

// The JSON text ready for the parser, or nothing when it is nested too deeply or holds too
// many values. Two things JavaScript reads but our parser refuses are mended: unpaired
// surrogate escapes become "\ufffd", and numbers beyond the double range become null (as
// JavaScript would write its Infinity back). Everything else is copied; malformed JSON is left
// for the parser to refuse.
std::optional<std::string> prepareJson(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    int depth = 0;
    size_t values = 1;
    bool inString = false;
    size_t pos = 0;
    while (pos < s.size()) {
        const char c = s[pos];
        if (!inString) {
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                if (++depth > kMaxNesting) return std::nullopt;
                ++values;
            } else if (c == '}' || c == ']') {
                --depth;
            } else if (c == ',' || c == ':') {
                ++values;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                size_t end = pos;
                while (end < s.size() && isNumberChar(s[end])) ++end;
                const std::string_view token = s.substr(pos, end - pos);
                out += overflows(token) ? std::string_view("null") : token;
                pos = end;
                continue;
            }
            if (values > kMaxJsonValues) return std::nullopt;
            out += c;
            ++pos;
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\' && pos + 1 < s.size()) {
            const int unit = escapedUnit(s, pos);
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                const int next = escapedUnit(s, pos + 6);
                if (unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                    out.append(s.substr(pos, 12));
                    pos += 12;
                } else {
                    out += "\\ufffd";
                    pos += 6;
                }
                continue;
            }
            out.append(s.substr(pos, 2));  // any other escape, the quote or backslash included
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    return out;
}

// JSON text that is valid UTF-8, parsed within the limits above.
std::optional<nlohmann::ordered_json> parseValidJson(std::string_view text) {
    const auto prepared = prepareJson(text);
    if (!prepared) return std::nullopt;
    return parseJson(*prepared);
}

}  // namespace

std::string documentText(const document::Document& doc) {
    return jsonText(documentJson(doc), JsonLayout::Pretty);
}

void writeDocument(std::ostream& out, const document::Document& doc) {
    out << documentText(doc);
}

std::optional<nlohmann::ordered_json> parseDocumentJson(std::string_view text) {
    if (text.size() > kMaxDocumentBytes) return std::nullopt;
    return parseValidJson(trimWhiteSpace(repairUtf8(text)));
}

std::optional<ReadDocument> readDocumentText(std::string_view text) {
    if (text.size() > kMaxDocumentBytes) return std::nullopt;
    const std::string valid = repairUtf8(text);
    const std::string_view trimmed = trimWhiteSpace(valid);
    if (!trimmed.starts_with('{')) {
        auto converted = readDn2Code(trimmed);
        if (!converted) return std::nullopt;
        return ReadDocument{.document = std::move(*converted.value), .dn2 = true};
    }
    const auto json = parseValidJson(trimmed);
    if (!json) return std::nullopt;
    auto doc = loadDocument(*json);
    if (!doc) return std::nullopt;
    return ReadDocument{.document = std::move(*doc), .dn2 = false};
}

std::string documentName(std::string_view fileName) {
    static constexpr std::array<std::string_view, 4> kExtensions = {".dn3", ".dn", ".json", ".txt"};
    const auto endsWithNoCase = [&](std::string_view suffix) {
        if (fileName.size() < suffix.size()) return false;
        const std::string_view tail = fileName.substr(fileName.size() - suffix.size());
        return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
        });
    };
    for (const std::string_view ext : kExtensions)
        if (endsWithNoCase(ext))
            return std::string(fileName.substr(0, fileName.size() - ext.size()));
    return std::string(fileName);
}

}  // namespace dentara::persist
