// UTF-8 checking and repair, and the UTF-16 code units that the change fingerprint hashes.
#pragma once

#include <string>
#include <string_view>

namespace dentara::persist {

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD, one replacement per
// maximal ill-formed subpart (the practice of the Unicode standard and of web text decoders).
// Well-formed text comes back unchanged.
std::string repairUtf8(std::string_view text);

bool isValidUtf8(std::string_view text);

// The UTF-16 code units of UTF-8 text: one unit below U+10000, a surrogate pair above.
// Ill-formed sequences count as U+FFFD, as repairUtf8 would have made them.
std::u16string utf16Units(std::string_view text);

}  // namespace dentara::persist
