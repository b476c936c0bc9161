// libFuzzer target for share links. The first byte chooses the way in: even, the rest is pasted
// link text (share URL, share code, previous-version link); odd, the rest is packed into a share
// code first, so that the JSON inside codes is explored as well as their packing. Beyond the
// sanitizers' own checks it stops on a failure without a reason, and on a document whose own
// link does not read back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persist/base64.h"
#include "persist/deflate.h"
#include "persist/share_link.h"

using namespace dentara::persist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto read =
        data[0] % 2 == 0
            ? openLinkText(rest)
            : readShareCode(std::string(kShareCodePrefix) + base64UrlEncode(deflateRaw(rest)));
    if (!read) {
        if (read.reason.empty() || read.reason.back() != '.') __builtin_trap();
        return 0;
    }

    const auto again = readShareCode(shareCode(*read.value));
    if (!again || !(*again.value == sharedDocument(*read.value))) __builtin_trap();
    return 0;
}
