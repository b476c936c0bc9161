// Fixture files of tests/data and a shorthand for reading document text in tests.
#pragma once

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "core/document/document.h"
#include "persist/document_file.h"

namespace dentara::persist::testing {

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(DENTARA_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::optional<document::Document> readText(std::string_view text) {
    auto read = readDocumentText(text);
    if (!read) return std::nullopt;
    return std::move(read->document);
}

}  // namespace dentara::persist::testing
