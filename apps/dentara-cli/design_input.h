// Reading the DESIGN argument of the document commands: a file path, or - for standard input.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/document/settings.h"
#include "core/units/quantities.h"
#include "persist/document_file.h"

namespace dentara::cli {

// The sentence for text that is not a design; the reason follows it.
inline constexpr const char* kUnreadableDesign =
    "This file could not be read as a Dentara 3 or Dentara 2 document.";

// `in` read until its end or until at least `limit` bytes are in (a little more may be: the
// caller's reader refuses text over its own limit).
std::string readStream(std::istream& in, std::size_t limit);

// The design named by `path` ("-" reads `in`), loaded and repaired. On failure gives nothing
// and writes one line to `err`: "dentara-cli COMMAND: PATH: " and the system's message for a
// file that cannot be opened or read, or kUnreadableDesign and the reader's reason for text
// that is no design ("standard input" stands for -). Only reads: the input is never written.
std::optional<persist::ReadDocument> loadDesign(std::string_view command, const std::string& path,
                                                std::istream& in, std::ostream& err);

// The units a design's labels and read-outs are written in: its unit system and scale.
units::UnitContext unitContextOf(const document::Settings& settings);

}  // namespace dentara::cli
