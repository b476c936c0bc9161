// JSON text as JavaScript's JSON.stringify writes it: members in their stored order, numbers in
// JavaScript's layout (json_number.h), strings escaped only where JSON requires it.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace dentara::persist {

enum class JsonLayout {
    Compact,  // no white space at all
    Pretty,   // one space of indent per level, every member and element on its own line
};

// Never throws: strings that are not valid UTF-8 are written with U+FFFD in place of each
// ill-formed sequence. Numbers that are not finite are written as null. Empty objects and
// arrays are written {} and []; there is no newline after the last bracket.
void writeJson(std::ostream& out, const nlohmann::ordered_json& value, JsonLayout layout);
std::string jsonText(const nlohmann::ordered_json& value, JsonLayout layout);

// A JSON string literal for `text`, quotes included: \" \\ \b \f \n \r \t, other control
// characters as \u00XX with lower-case hex, everything else as it is.
std::string jsonString(std::string_view text);

}  // namespace dentara::persist
