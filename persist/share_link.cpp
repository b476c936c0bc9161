// Share codes: compact JSON → raw DEFLATE → URL-safe base-64, and back through the loader.
#include "persist/share_link.h"

#include "persist/base64.h"
#include "persist/deflate.h"
#include "persist/dn2.h"
#include "persist/document_file.h"
#include "persist/document_json.h"
#include "persist/hex.h"
#include "persist/json_text.h"
#include "persist/loader.h"
#include "persist/utf8.h"
#include "persist/white_space.h"

namespace dentara::persist {

// Taken by value, so the caller's document keeps its view and members; only the returned document
// loses them.
document::Document sharedDocument(document::Document doc) {
    doc.view.reset();
    for (const std::string_view key : kMembersLeftOutOfLinks)
        document::eraseUnknown(doc.extra, key);
    return doc;
}

std::string shareCode(const document::Document& doc) {
    // sharedDocument runs before serialising, so the view and the left-out members never reach the
    // text that is compressed.
    const std::string text = jsonText(documentJson(sharedDocument(doc)), JsonLayout::Compact);
    return std::string(kShareCodePrefix) + base64UrlEncode(deflateRaw(text));
}

std::string shareUrl(const document::Document& doc) {
    return std::string(kShareUrlBase) + "#" + shareCode(doc);
}

ReadResult<document::Document> readShareCode(std::string_view text) {
    // The length is checked before any decoding, so oversized text is refused without further
    // work.
    if (text.size() > kMaxLinkBytes) return readFailure("The link is too long to be a design.");
    // Only one leading "#" is skipped; "##d3:…" then fails the prefix test.
    if (text.starts_with('#')) text.remove_prefix(1);
    if (!text.starts_with(kShareCodePrefix))
        return readFailure("The text is not a Dentara 3 share code.");
    text.remove_prefix(kShareCodePrefix.size());

    auto packed = base64Decode(text);
    if (!packed) return readFailure(std::move(packed.reason));
    // The limit is passed to inflateRaw, so a code unpacking past kMaxUnpackedBytes fails inside
    // it with its reason.
    auto unpacked = inflateRaw(*packed.value, kMaxUnpackedBytes);
    if (!unpacked) return readFailure(std::move(unpacked.reason));
    // Ill-formed UTF-8 is read as U+FFFD, as a web page's text decoder reads it.
    const auto json = parseDocumentJson(*unpacked.value);
    if (!json) return readFailure("The link does not hold a document in JSON.");
    auto doc = loadDocument(*json);
    if (!doc) return readFailure("The link's document is not a Dentara design.");
    return readSuccess(std::move(*doc));
}

ReadResult<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after "%": for "%4" at the end, i + 2 equals the size, so
        // hi is −1 and the read fails. lo is read only when hi is a digit.
        const int hi = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int lo = hi >= 0 ? hexDigitValue(text[i + 2]) : -1;
        if (lo < 0) return readFailure("The link holds a broken percent escape.");
        // For "%41" this is 4 × 16 + 1 = 65, the byte "A".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Checked after all escapes are decoded, since one character may span several escapes, as
    // "%C3%A9" does.
    if (!isValidUtf8(out))
        return readFailure("The link is not UTF-8 text once its percent escapes are decoded.");
    return readSuccess(std::move(out));
}

ReadResult<document::Document> openLinkText(std::string_view pasted) {
    if (pasted.size() > kMaxLinkBytes) return readFailure("The link is too long to be a design.");
    // White space goes before the "#" search, so a URL broken over lines still finds its code.
    const std::string text = removeWhiteSpace(pasted);
    std::string_view code = text;
    if (const std::size_t hash = code.find('#'); hash != std::string_view::npos)
        code.remove_prefix(hash + 1);
    // Share codes skip percent-decoding; only other text goes to the DN2 reader.
    if (code.starts_with(kShareCodePrefix)) return readShareCode(code);
    auto decoded = percentDecode(code);
    if (!decoded) return readFailure(std::move(decoded.reason));
    return readDn2Code(*decoded.value);
}

}  // namespace dentara::persist
