// libFuzzer target: any bytes through the document text reader and loader, and whatever loads
// through the writer and back. Beyond the sanitizers' own checks it stops on a document that
// does not survive save and load unchanged, or on written text that is not valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "persist/document_file.h"
#include "persist/fingerprint.h"
#include "persist/utf8.h"

using namespace dentara::persist;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto first = readDocumentText(text);
    if (!first) return 0;

    const std::string saved = documentText(first->document);
    if (!isValidUtf8(saved)) __builtin_trap();
    const auto second = readDocumentText(saved);
    if (!second || !(second->document == first->document)) __builtin_trap();
    if (changeFingerprint(second->document) != changeFingerprint(first->document)) __builtin_trap();
    if (documentText(second->document) != saved) __builtin_trap();
    return 0;
}
