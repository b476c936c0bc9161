// Share links: a whole design, compressed, in the fragment of a URL. Making the code and the
// URL, and reading pasted link text; the dialogs and the clipboard belong to the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/document/document.h"
#include "persist/read_result.h"

namespace dentara::persist {

// What every share URL starts with, "#" and the code following. The program has no web site:
// this scheme lets the desktop hand a clicked link to the program.
inline constexpr std::string_view kShareUrlBase = "dentara:/";

// Marks a share code of this major version.
inline constexpr std::string_view kShareCodePrefix = "d3:";

// Link text longer than this is not read: a design's share code is some kilobytes.
inline constexpr std::size_t kMaxLinkBytes = 8u << 20;

// A share code never unpacks to more than this; a code that would is refused as it unpacks,
// so a small crafted link cannot make the reader take unbounded memory.
inline constexpr std::size_t kMaxUnpackedBytes = 32u << 20;

// Top-level members a share code leaves out: the captured view and members that belong to the
// sender's program rather than to the design.
inline constexpr std::string_view kMembersLeftOutOfLinks[] = {"view", "illustrations", "gears3d",
                                                              "selected3d"};

// What a share code carries of `doc`: the document without its captured view and without the
// members above. Reading a code gives exactly this back.
document::Document sharedDocument(document::Document doc);

// "d3:" + the document without the members above as compact JSON, compressed as raw DEFLATE
// and written in URL-safe base-64 without padding. The selection and the view settings travel
// with it. No length limit applies.
std::string shareCode(const document::Document& doc);

// kShareUrlBase + "#" + shareCode(doc).
std::string shareUrl(const document::Document& doc);

// The document of a share code, loaded and repaired, or the reason there is none. One leading
// "#" is skipped; the text must then start with "d3:". Refused: text over kMaxLinkBytes, bad
// base-64, compressed data that is damaged, cut short, followed by anything or unpacking past
// kMaxUnpackedBytes, text that is not JSON, and a document the loader rejects. The document
// keeps the sender's view settings; the receiver copies its own in. Never throws.
ReadResult<document::Document> readShareCode(std::string_view text);

// Percent-decoding as a web page's decodeURIComponent does it: every "%" must start an escape
// of two hex digits, and the decoded bytes must be well-formed UTF-8.
ReadResult<std::string> percentDecode(std::string_view text);

// Pasted link text: a share URL, a bare share code, a previous-version (DN2) link or its bare
// code. All white space is removed first (a URL broken over lines opens); then the part after
// the first "#" is taken when there is one. A text starting with "d3:" is read as a share code,
// anything else is percent-decoded and read as a DN2 link code (dn2.h). The document keeps
// the view settings it came with: installing it with the receiver's is the caller's part.
ReadResult<document::Document> openLinkText(std::string_view text);

}  // namespace dentara::persist
