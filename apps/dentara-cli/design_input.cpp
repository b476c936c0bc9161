// Reading a design from a file or standard input, with the system's own error messages.
#include "apps/dentara-cli/design_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

namespace dentara::cli {

namespace {

// At most one byte more than the reader accepts, so that an oversized file is refused by the
// reader without being held whole in memory.
constexpr std::size_t kReadLimit = persist::kMaxDocumentBytes + 1;

std::optional<std::string> readFile(const std::string& path, std::string& error) {
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    if (!file) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 16];
    while (text.size() < kReadLimit) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {  // a directory, for one, opens but cannot be read
        error = std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::string readStandardInput(std::size_t limit) {
    std::string text;
    char buffer[1 << 16];
    while (text.size() < limit && std::cin.read(buffer, sizeof buffer))
        text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    return text;
}

std::optional<persist::ReadDocument> loadDesign(const std::string& command, const std::string& path,
                                                std::ostream& err) {
    std::string text;
    if (path == "-") {
        text = readStandardInput(kReadLimit);
    } else {
        std::string error;
        auto read = readFile(path, error);
        if (!read) {
            err << "dentara-cli " << command << ": " << path << ": " << error << "\n";
            return std::nullopt;
        }
        text = std::move(*read);
    }
    auto doc = persist::readDocumentText(text);
    if (!doc) err << kUnreadableDesign << "\n";
    return doc;
}

}  // namespace dentara::cli
