// zlib with windowBits −15: a negative window size asks for the raw stream, 2^15 bytes of window.
#include "persist/deflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace dentara::persist {

namespace {

constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;  // zlib's default

// zlib counts in unsigned int; larger inputs are fed in pieces of this size.
constexpr std::size_t kPiece = 1u << 30;

unsigned pieceOf(std::size_t n) {
    return static_cast<unsigned>(std::min(n, kPiece));
}

}  // namespace

std::string deflateRaw(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, &deflateEnd);

    std::string out(
        deflateBound(&z, static_cast<uLong>(std::min<std::size_t>(bytes.size(), ULONG_MAX))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (written == out.size()) out.resize(out.size() * 2 + 64);
        z.avail_in = pieceOf(inLeft);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = pieceOf(out.size() - written);
        const unsigned inBefore = z.avail_in;
        const unsigned outBefore = z.avail_out;
        status = deflate(&z, inLeft == z.avail_in ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR) return {};
        inLeft -= inBefore - z.avail_in;
        written += outBefore - z.avail_out;
    }
    out.resize(written);
    return out;
}

ReadResult<std::string> inflateRaw(std::string_view stream, std::size_t limit) {
    z_stream z{};
    if (inflateInit2(&z, kRawWindowBits) != Z_OK)
        return readFailure("The link could not be unpacked: out of memory.");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&z, &inflateEnd);

    // Grows as the output does, never past limit + 1 bytes: one byte more than allowed is
    // enough to know the stream is too large.
    std::string out(
        std::min<std::size_t>(limit + 1, std::max<std::size_t>(stream.size() * 4, 1024)), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    std::size_t inLeft = stream.size();
    std::size_t written = 0;
    for (;;) {
        if (written == out.size()) {
            if (out.size() > limit)
                return readFailure("The link unpacks to more than any design could hold.");
            out.resize(std::min(limit + 1, out.size() * 2));
        }
        z.avail_in = pieceOf(inLeft);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
        z.avail_out = pieceOf(out.size() - written);
        const unsigned inBefore = z.avail_in;
        const unsigned outBefore = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        inLeft -= inBefore - z.avail_in;
        written += outBefore - z.avail_out;
        if (written > limit)
            return readFailure("The link unpacks to more than any design could hold.");
        if (status == Z_STREAM_END) {
            if (inLeft > 0)
                return readFailure("The link holds data after its compressed document.");
            out.resize(written);
            return readSuccess(std::move(out));
        }
        if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
            return readFailure("The link's compressed data is damaged.");
        if (status == Z_MEM_ERROR)
            return readFailure("The link could not be unpacked: out of memory.");
        // Z_OK makes progress; Z_BUF_ERROR means no progress was possible: with output space
        // left, the input has run out before the end of the stream.
        if (status == Z_BUF_ERROR && z.avail_out > 0)
            return readFailure("The link's compressed data has been cut short.");
    }
}

}  // namespace dentara::persist
