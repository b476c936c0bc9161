// Reading JSON text into a value that keeps object members in their order, and adding members
// to such a value, both in time linear in the number of members. (The ordered object type looks
// keys up one by one, which makes its own parser quadratic in the members of one object.)
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace dentara::persist {

// The value of JSON text, or nothing for a syntax error, trailing text or a number beyond the
// double range. A key given twice keeps the place of its first appearance and the value of its
// last, as JavaScript's JSON.parse does. Never throws on bad input.
std::optional<nlohmann::ordered_json> parseJson(std::string_view text);

// parseJson with the place of a syntax error, for messages.
struct ParsedJson {
    std::optional<nlohmann::ordered_json> value;
    std::size_t errorAt = 0;  // without a value: the byte offset of the character refused
};
ParsedJson parseJsonText(std::string_view text);

// Appends a member to a JSON object without looking for an existing one: the caller knows the
// key is not there yet.
void appendMember(nlohmann::ordered_json& object, const std::string& key,
                  nlohmann::ordered_json value);

}  // namespace dentara::persist
