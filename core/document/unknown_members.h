// Members of a loaded file that this program does not know, kept so that saving writes them back
// unchanged. The design logic never reads them: each value is held as JSON text, and only the
// document file code (persist/) turns text into values and back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dentara::document {

struct UnknownMember {
    std::string key;
    std::string json;  // the value as compact JSON text: 1, "x", [1,2], {"a":null}
    friend bool operator==(const UnknownMember&, const UnknownMember&) = default;
};

// In their stored order; no key twice.
using UnknownMembers = std::vector<UnknownMember>;

// The member with that key, or null. The pointer stays valid until the list changes.
const UnknownMember* findUnknown(const UnknownMembers& members, std::string_view key);

// Gives the member with that key the JSON text `json`, in its place; a new key goes last.
void setUnknown(UnknownMembers& members, std::string key, std::string json);

// Removes the member with that key, if there is one; the others keep their order.
void eraseUnknown(UnknownMembers& members, std::string_view key);

}  // namespace dentara::document
