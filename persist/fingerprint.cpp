// cyrb53 follows the well-known JavaScript function line by line; Math.imul is a product
// modulo 2^32, which unsigned 32-bit arithmetic gives directly.
#include "persist/fingerprint.h"

#include "persist/document_json.h"
#include "persist/json_text.h"
#include "persist/utf8.h"

namespace dentara::persist {

std::string comparableForm(const document::Document& doc) {
    nlohmann::ordered_json j = documentJson(doc);
    j.erase("view");
    j.erase("selected3d");
    for (const std::string_view key : document::kViewSettingKeys)
        j["settings"].erase(std::string(key));
    j["selectedId"] = nullptr;
    return jsonText(j, JsonLayout::Compact);
}

std::uint64_t cyrb53(std::u16string_view units, std::uint32_t seed) {
    std::uint32_t h1 = 0xDEADBEEFu ^ seed;
    std::uint32_t h2 = 0x41C6CE57u ^ seed;
    for (const char16_t c : units) {
        h1 = (h1 ^ c) * 2654435761u;
        h2 = (h2 ^ c) * 1597334677u;
    }
    h1 = (h1 ^ (h1 >> 16)) * 2246822507u;
    h1 ^= (h2 ^ (h2 >> 13)) * 3266489909u;
    h2 = (h2 ^ (h2 >> 16)) * 2246822507u;
    h2 ^= (h1 ^ (h1 >> 13)) * 3266489909u;
    return 4294967296u * (std::uint64_t{h2} & 2097151u) + h1;
}

std::uint64_t changeFingerprint(const document::Document& doc) {
    return cyrb53(utf16Units(comparableForm(doc)));
}

}  // namespace dentara::persist
