// Document text: writing a document in the file form, and reading document text of either
// version. The loader that repairs what is read lives in loader.h.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/document/document.h"
#include "persist/read_result.h"

namespace dentara::persist {

// Text longer than this is not read: a design is a few hundred kilobytes at most.
inline constexpr std::size_t kMaxDocumentBytes = 64u << 20;

// JSON text with more values than this (counting members, elements and brackets) is not read,
// which bounds the memory a crafted text can make the parser take.
inline constexpr std::size_t kMaxJsonValues = 1'000'000;

// The file form: the whole document as pretty-printed JSON with one space of indent per level,
// numbers as a JavaScript program writes them, no newline after the closing brace. Capturing
// the live view into `view` first is the caller's part. Never throws.
std::string documentText(const document::Document& doc);
void writeDocument(std::ostream& out, const document::Document& doc);

struct ReadDocument {
    document::Document document;
    bool dn2 = false;  // came from a document of the previous major version
};

// Reads document text of a file, the session or the autosave. White space at both ends is
// trimmed (a byte-order mark counts as white space); text that then begins with "{" is JSON
// and passes the loader. Other text is read as a previous-version (DN2) link code (dn2.h),
// whose converted document passes the loader too, and comes back with `dn2` set. Nothing for a
// JSON syntax error, text nested deeper than kMaxNesting (loader.h) or larger than the limits
// above, a rejected DN2 code and a document the loader rejects. Ill-formed UTF-8 is replaced by
// U+FFFD before parsing, and so are \u escapes of unpaired surrogates. Never throws.
std::optional<ReadDocument> readDocumentText(std::string_view text);

// readDocumentText with the reason why text gives no document: one whole sentence, such as
// "Syntax error at line 3, column 7." (lines and columns count from 1, columns in characters),
// "It is nested deeper than 100 levels.", "It holds more than 5000 objects.", "It is larger
// than 64 MiB.", a rejection of the loader (loader.h) or of the DN2 reader (dn2.h).
ReadResult<ReadDocument> readDocumentExplained(std::string_view text);

// The JSON value of document text, read with the care and limits of readDocumentText but not
// yet loaded: nothing for a syntax error or text beyond the limits. Never throws.
std::optional<nlohmann::ordered_json> parseDocumentJson(std::string_view text);

// The document's name for a file name: the name without a trailing ".dn3", ".dn", ".json" or
// ".txt", compared without regard to case ("Clock.DN" → "Clock").
std::string documentName(std::string_view fileName);

}  // namespace dentara::persist
