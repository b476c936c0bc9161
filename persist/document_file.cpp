// Document text in and out. Reading is careful about size and nesting before the JSON parser
// sees the text, so that no text can make it take unbounded memory or time.
#include "persist/document_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "persist/dn2.h"
#include "persist/document_json.h"
#include "persist/hex.h"
#include "persist/json_text.h"
#include "persist/json_value.h"
#include "persist/loader.h"
#include "persist/read_result.h"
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

// The JSON text ready for the parser, or the reason why it is not read: nested too deeply or
// holding too many values. Two things JavaScript reads but our parser refuses are mended:
// unpaired surrogate escapes become "\ufffd", and numbers beyond the double range become null
// (as JavaScript would write its Infinity back), padded with blanks to the number's length.
// Everything else stays as it is, so the parser's error offsets point into `s`; malformed JSON
// is left for the parser to refuse. Text that needs no mending is not copied.
struct PreparedJson {
    std::optional<std::string> mended;  // the mended text; none when `s` itself is ready
    std::string refusal;                // a sentence when the text is not to be parsed
};

PreparedJson prepareJson(std::string_view s) {
    const auto refuse = [](std::string reason) {
        return PreparedJson{.mended = std::nullopt, .refusal = std::move(reason)};
    };
    std::optional<std::string> out;
    size_t copied = 0;  // s[0, copied) is in `out` already
    // Replaces s[pos, pos + length) by `text` in the copy, making it on the first mend.
    const auto mend = [&](size_t pos, size_t length, std::string_view text) {
        if (!out) {
            out.emplace();
            out->reserve(s.size());
        }
        out->append(s.substr(copied, pos - copied)).append(text);
        copied = pos + length;
    };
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
                if (++depth > kMaxNesting)
                    return refuse("It is nested deeper than " + std::to_string(kMaxNesting) +
                                  " levels.");
                ++values;
            } else if (c == '}' || c == ']') {
                --depth;
            } else if (c == ',' || c == ':') {
                ++values;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                size_t end = pos;
                while (end < s.size() && isNumberChar(s[end])) ++end;
                const std::string_view token = s.substr(pos, end - pos);
                if (overflows(token))  // at least "1e309": never shorter than "null"
                    mend(pos, token.size(), "null" + std::string(token.size() - 4, ' '));
                pos = end;
                continue;
            }
            if (values > kMaxJsonValues)
                return refuse("It holds more than " + std::to_string(kMaxJsonValues) +
                              " JSON values.");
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
                    pos += 12;
                } else {
                    mend(pos, 6, "\\ufffd");
                    pos += 6;
                }
                continue;
            }
            pos += 2;  // any other escape, the quote or backslash included
            continue;
        }
        ++pos;
    }
    if (out) out->append(s.substr(copied));
    return {.mended = std::move(out), .refusal = {}};
}

// "Syntax error at line L, column C." for the character at byte `at` of `text`, whose first
// character stood at line `line`, column `column` of the whole text.
std::string syntaxError(std::string_view text, std::size_t at, std::size_t line,
                        std::size_t column) {
    at = std::min(at, text.size());
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // the first byte of a character
        }
    }
    const std::string where =
        at == text.size() ? "Unexpected end of text at line " : "Syntax error at line ";
    return where + std::to_string(line) + ", column " + std::to_string(column) + ".";
}

// JSON text that is valid UTF-8, parsed within the limits above.
std::optional<nlohmann::ordered_json> parseValidJson(std::string_view text) {
    const PreparedJson prepared = prepareJson(text);
    if (!prepared.refusal.empty()) return std::nullopt;
    return parseJson(prepared.mended ? std::string_view(*prepared.mended) : text);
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
    return readDocumentExplained(text).value;
}

ReadResult<ReadDocument> readDocumentExplained(std::string_view text) {
    if (text.size() > kMaxDocumentBytes)
        return readFailure("It is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
                           " MiB.");
    std::string repaired;  // only when the text is not valid UTF-8
    std::string_view valid = text;
    if (!isValidUtf8(text)) valid = repaired = repairUtf8(text);
    const std::string_view trimmed = trimWhiteSpace(valid);
    if (trimmed.empty()) return readFailure("It is empty.");
    if (!trimmed.starts_with('{')) {
        auto converted = readDn2Code(trimmed);
        if (!converted) {
            // Neither form: say both, so plain text is not taken for a broken old code.
            std::string reason = std::move(converted.reason);
            if (!reason.empty()) reason.front() = static_cast<char>(std::tolower(reason.front()));
            return readFailure(
                "It is not a JSON object (it does not begin with \"{\"), nor a "
                "Dentara 2 code: " +
                reason);
        }
        return readSuccess(ReadDocument{.document = std::move(*converted.value), .dn2 = true});
    }
    const PreparedJson prepared = prepareJson(trimmed);
    if (!prepared.refusal.empty()) return readFailure(prepared.refusal);
    const std::string_view ready = prepared.mended ? std::string_view(*prepared.mended) : trimmed;
    const auto json = parseJsonText(ready);
    if (!json.value) {
        // Lines and columns of the whole text: count the white space trimmed off first.
        const std::string_view before =
            valid.substr(0, static_cast<size_t>(trimmed.data() - valid.data()));
        const std::size_t line = 1 + static_cast<std::size_t>(std::ranges::count(before, '\n'));
        const std::string_view lastLine = before.substr(before.rfind('\n') + 1);
        std::size_t column = 1;
        for (const char c : lastLine) column += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return readFailure(syntaxError(ready, json.errorAt, line, column));
    }
    auto loaded = loadDocumentExplained(*json.value);
    if (!loaded) return readFailure(std::move(loaded.reason));
    return readSuccess(ReadDocument{.document = std::move(*loaded.value), .dn2 = false});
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
