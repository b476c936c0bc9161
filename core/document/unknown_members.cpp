// Looking up and replacing unknown members by key.
#include "core/document/unknown_members.h"

#include <algorithm>
#include <utility>

namespace dentara::document {

// Scans in stored order and returns the first match, which is the only one while keys stay unique.
// The pointer aims into the vector's storage, so a later push_back or erase can leave it dangling.
const UnknownMember* findUnknown(const UnknownMembers& members, std::string_view key) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [key](const UnknownMember& m) { return m.key == key; });
    return it == members.end() ? nullptr : &*it;
}

// Replacing the text in place keeps the member's position, so a save writes keys in the order they
// were read. Only an absent key is appended, which keeps each key appearing once.
void setUnknown(UnknownMembers& members, std::string key, std::string json) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&key](const UnknownMember& m) { return m.key == key; });
    if (it != members.end())
        it->json = std::move(json);
    else
        members.push_back({std::move(key), std::move(json)});
}

void eraseUnknown(UnknownMembers& members, std::string_view key) {
    // erase_if removes every match, which is at most one while keys stay unique.
    std::erase_if(members, [key](const UnknownMember& m) { return m.key == key; });
}

}  // namespace dentara::document
