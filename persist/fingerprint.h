// The comparable form of a document and its change fingerprint, by which the desktop program
// tells whether the open document has unsaved changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/document/document.h"

namespace dentara::persist {

// The document as compact JSON, members in the document's own order, without what is not
// design: no `view`, no `selected3d`, none of the eleven view settings, and `selectedId` null.
std::string comparableForm(const document::Document& doc);

// The public cyrb53 string hash over UTF-16 code units: a 53-bit non-negative integer, the
// same a JavaScript program computes for the same string.
std::uint64_t cyrb53(std::u16string_view units, std::uint32_t seed = 0);

// cyrb53 (seed 0) of the comparable form's UTF-16 code units. Equal documents give equal
// fingerprints; changing only view settings, the view or the selection leaves it unchanged.
std::uint64_t changeFingerprint(const document::Document& doc);

}  // namespace dentara::persist
