// The JSON writer behind document files and the change fingerprint. It writes into a string
// (callers stream it out), recursing once per nesting level; the document reader refuses text
// nested deeper than kMaxNesting (document_file.h), so the depth here stays small.
#include "persist/json_text.h"

#include <cstdint>

#include "persist/json_number.h"
#include "persist/utf8.h"

namespace dentara::persist {

namespace {

// Escapes only what JSON requires; bytes of 0x80 and above pass through unchanged, so each UTF-8
// sequence is copied byte for byte, and callers hand in valid UTF-8.
void appendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Ill-formed UTF-8 is repaired before escaping, so the written text always decodes.
void appendString(std::string& out, const std::string& text) {
    if (isValidUtf8(text))
        appendEscaped(out, text);
    else
        appendEscaped(out, repairUtf8(text));
}

// Pretty places each member or element on its own line, indented one space per level: depth 2
// gives "\n  ". Compact writes nothing.
void newline(std::string& out, JsonLayout layout, int depth) {
    if (layout == JsonLayout::Compact) return;
    out += '\n';
    out.append(static_cast<size_t>(depth), ' ');
}

// Recurses once per nested container, with depth counting the open containers above the value.
void append(std::string& out, const nlohmann::ordered_json& value, JsonLayout layout, int depth) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::object: {
            // Empty containers return early, so Pretty writes "{}" with no newline inside.
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            // items() walks ordered_json in stored order, so members keep the order they were
            // added in.
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ',';
                first = false;
                newline(out, layout, depth + 1);
                appendString(out, key);
                out += layout == JsonLayout::Pretty ? ": " : ":";
                append(out, member, layout, depth + 1);
            }
            // The closing bracket goes back to the container's own indent, one space less than its
            // members.
            newline(out, layout, depth);
            out += '}';
            return;
        }
        case Type::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                newline(out, layout, depth + 1);
                append(out, element, layout, depth + 1);
            }
            newline(out, layout, depth);
            out += ']';
            return;
        }
        case Type::string:
            appendString(out, value.get_ref<const std::string&>());
            return;
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        // Integers go through the same double conversion as floats, so 3 and 3.0 both come out as
        // "3".
        case Type::number_integer:
            appendJsonNumber(out, static_cast<double>(value.get<std::int64_t>()));
            return;
        case Type::number_unsigned:
            appendJsonNumber(out, static_cast<double>(value.get<std::uint64_t>()));
            return;
        case Type::number_float:
            appendJsonNumber(out, value.get<double>());
            return;
        // Binary and discarded values have no JSON text, so they are written as null, like null
        // itself.
        case Type::null:
        case Type::binary:
        case Type::discarded:
            out += "null";
            return;
    }
}

}  // namespace

std::string jsonText(const nlohmann::ordered_json& value, JsonLayout layout) {
    std::string out;
    append(out, value, layout, 0);
    return out;
}

// Builds the whole text first and then streams it in a single write.
void writeJson(std::ostream& out, const nlohmann::ordered_json& value, JsonLayout layout) {
    out << jsonText(value, layout);
}

// Repairs and escapes like appendString, but from a string_view into a fresh string.
std::string jsonString(std::string_view text) {
    std::string out;
    if (isValidUtf8(text))
        appendEscaped(out, text);
    else
        appendEscaped(out, repairUtf8(text));
    return out;
}

}  // namespace dentara::persist
