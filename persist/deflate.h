// Raw DEFLATE streams (RFC 1951: no zlib or gzip header or trailer), made and read by zlib.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "persist/read_result.h"

namespace dentara::persist {

// `bytes` compressed at zlib's best level: share links are made once and read many times, and
// a shorter link is easier to pass on.
std::string deflateRaw(std::string_view bytes);

// The bytes a raw DEFLATE stream unpacks to. Refused with a reason: damaged data, a stream cut
// short, anything after the end of the stream, and a stream that unpacks to more than `limit`
// bytes, which is found out without ever holding more than that. Never throws.
ReadResult<std::string> inflateRaw(std::string_view stream, std::size_t limit);

}  // namespace dentara::persist
