// White space as JavaScript knows it (String.prototype.trim and \s): the ASCII spaces and line
// breaks, the byte-order mark and the Unicode space separators, in UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dentara::persist {

// Length in bytes of the white-space character at `pos` (below text.size()), or 0.
std::size_t whiteSpaceAt(std::string_view text, std::size_t pos);

// The text without white space at either end. Meant for valid UTF-8; other bytes are kept.
std::string_view trimWhiteSpace(std::string_view text);

// The text with every white-space character removed, wherever it stands.
std::string removeWhiteSpace(std::string_view text);

}  // namespace dentara::persist
