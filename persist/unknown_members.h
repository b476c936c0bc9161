// The unknown members of the file's records: from JSON values to the document's text form
// (core/document/unknown_members.h) when a file is read, and back when it is written.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "core/document/unknown_members.h"

namespace dentara::persist {

// One stored member as the document keeps it. The value is what a JavaScript program would hold
// after reading it: numbers that are not finite become null (that is how they are written
// back), integers beyond 2^53 become the nearest double, and values nested deeper than
// kMaxNesting (loader.h) become null.
document::UnknownMember keepUnknown(const std::string& key, const nlohmann::ordered_json& value);

// The value of one kept member. Text that is not JSON (the design logic never makes such text)
// gives null; ill-formed UTF-8 in it reads as U+FFFD.
nlohmann::ordered_json unknownValue(const document::UnknownMember& member);

// Appends the members to the JSON object `object` after its known members, in their order; a
// key that a known member already took is not written twice. Linear in the number of members.
void appendUnknown(nlohmann::ordered_json& object, const document::UnknownMembers& members);

// The members as one JSON object, in their order.
nlohmann::ordered_json unknownJson(const document::UnknownMembers& members);

}  // namespace dentara::persist
