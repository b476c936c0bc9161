// Base-64 as share links carry it: the URL-safe alphabet of RFC 4648 section 5 ("-" and "_" in
// place of "+" and "/") without "=" padding.
#pragma once

#include <string>
#include <string_view>

#include "persist/read_result.h"

namespace dentara::persist {

// URL-safe base-64 of `bytes`, without padding.
std::string base64UrlEncode(std::string_view bytes);

// The bytes of base-64 text in either alphabet ("-" read as "+", "_" as "/"), with or without
// its padding, as a web page's atob reads it: the bits of an incomplete last group beyond its
// bytes are ignored. Refused with a reason: a character outside the alphabet, "=" anywhere but
// in the padding, and a length that leaves a single symbol over (text cut short). No white
// space is skipped: the caller removes it. Never throws.
ReadResult<std::string> base64Decode(std::string_view text);

}  // namespace dentara::persist
