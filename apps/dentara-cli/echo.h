// Text from the command line or a file echoed in dentara-cli's messages: control characters
// escaped, so that a newline cannot start a second line and an escape sequence never reaches
// the terminal, and long texts cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dentara::cli {

// Characters of an echoed value shown before it is cut: enough to recognise any option value,
// unit name or file name, short enough to keep the message on one line.
inline constexpr std::size_t kEchoChars = 60;

// Characters of a whole message line; beyond them it is cut. Only a message that echoes long
// text from a lower layer (the expression evaluator's, say) comes near it.
inline constexpr std::size_t kMessageChars = 400;

// `text` with \n, \r and \t written as such, other control characters (C0, DEL and C1) as
// \xHH or \uHHHH and ill-formed UTF-8 as U+FFFD, cut after `maxChars` characters with "…".
std::string safeText(std::string_view text, std::size_t maxChars = kEchoChars);

// safeText in double quotes: "text".
std::string inQuotes(std::string_view text);

}  // namespace dentara::cli
