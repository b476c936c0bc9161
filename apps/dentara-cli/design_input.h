// Reading the DESIGN argument of the document commands: a file path, or - for standard input.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "persist/document_file.h"

namespace dentara::cli {

// The message for text that is not a design, shown as it stands.
inline constexpr const char* kUnreadableDesign =
    "This file could not be read as a Dentara 3 or Dentara 2 document.";

// Standard input, read until its end or until at least `limit` bytes are in (a little more may
// be: the caller's reader refuses text over its own limit).
std::string readStandardInput(std::size_t limit);

// The design named by `path` ("-" reads standard input), loaded and repaired. On failure gives
// nothing and writes one line to `err`: for a file that cannot be opened or read,
// "dentara-cli COMMAND: PATH: " and the system's message; for text that is no design,
// kUnreadableDesign as it stands. Only reads: the input is never written.
std::optional<persist::ReadDocument> loadDesign(const std::string& command, const std::string& path,
                                                std::ostream& err);

}  // namespace dentara::cli
