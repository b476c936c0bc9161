// libFuzzer target for previous-version (DN2) codes. The first byte chooses the way in: even,
// the rest is link code text (either variant, through the checks); odd, the rest is taken as
// bytes that passed the checks, so that the names, runs, numbers and the converter are explored
// without first guessing a checksum. Beyond the sanitizers' own checks it stops on a failure
// without a reason, a document that is not one tree under its root, and a document that does
// not survive save and load unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "persist/dn2.h"
#include "persist/document_file.h"

using namespace dentara;
using namespace dentara::persist;

namespace {

bool isOneTree(const document::Document& doc) {
    if (!doc.objects.contains(doc.rootId)) return false;
    for (const auto& [id, object] : doc.objects) {
        ObjectId at = id;
        for (std::size_t steps = 0; at != doc.rootId; ++steps) {
            const auto it = doc.objects.find(at);
            if (it == doc.objects.end() || !it->second.parentId || steps > doc.objects.size())
                return false;
            at = *it->second.parentId;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    ReadResult<document::Document> read;
    if (data[0] % 2 == 0) {
        read = readDn2Code(rest);
    } else {
        const auto record = dn2PackedRecord(rest);
        if (!record && (record.reason.empty() || record.reason.back() != '.')) __builtin_trap();
        if (!record) return 0;
        read = convertDn2(*record.value);
    }
    if (!read) {
        if (read.reason.empty() || read.reason.back() != '.') __builtin_trap();
        return 0;
    }

    if (!isOneTree(*read.value)) __builtin_trap();
    const auto saved = readDocumentText(documentText(*read.value));
    if (!saved || saved->dn2 || !(saved->document == *read.value)) __builtin_trap();
    return 0;
}
