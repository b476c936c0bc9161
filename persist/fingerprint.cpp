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

namespace {

// cyrb53 fed piece by piece: the same value as one call over all the pieces joined.
class Cyrb53 {
public:
    explicit Cyrb53(std::uint32_t seed) : h1_(0xDEADBEEFu ^ seed), h2_(0x41C6CE57u ^ seed) {}
    void add(std::u16string_view units) {
        for (const char16_t c : units) {
            h1_ = (h1_ ^ c) * 2654435761u;
            h2_ = (h2_ ^ c) * 1597334677u;
        }
    }
    std::uint64_t value() const {
        std::uint32_t h1 = h1_, h2 = h2_;
        h1 = (h1 ^ (h1 >> 16)) * 2246822507u;
        h1 ^= (h2 ^ (h2 >> 13)) * 3266489909u;
        h2 = (h2 ^ (h2 >> 16)) * 2246822507u;
        h2 ^= (h1 ^ (h1 >> 13)) * 3266489909u;
        return 4294967296u * (std::uint64_t{h2} & 2097151u) + h1;
    }

private:
    std::uint32_t h1_, h2_;
};

// Bytes of text turned into UTF-16 at a time: the units of a whole document would take twice
// its size again.
constexpr std::size_t kHashBlock = 1 << 16;

}  // namespace

std::uint64_t cyrb53(std::u16string_view units, std::uint32_t seed) {
    Cyrb53 hash(seed);
    hash.add(units);
    return hash.value();
}

std::uint64_t changeFingerprint(const document::Document& doc) {
    const std::string text = comparableForm(doc);  // valid UTF-8: the writer repairs strings
    const std::string_view rest(text);
    Cyrb53 hash(0);
    for (std::size_t at = 0; at < rest.size();) {
        // Blocks end before a lead byte, so that no character is cut in two.
        std::size_t end = std::min(rest.size(), at + kHashBlock);
        while (end < rest.size() && (static_cast<unsigned char>(rest[end]) & 0xC0) == 0x80) ++end;
        hash.add(utf16Units(rest.substr(at, end - at)));
        at = end;
    }
    return hash.value();
}

}  // namespace dentara::persist
