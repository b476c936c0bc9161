// Reading a design from a file or standard input, with the system's own error messages.
#include "apps/dentara-cli/design_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>

#include "apps/dentara-cli/echo.h"
#include "apps/dentara-cli/runner.h"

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

// Paths are echoed longer than option values: the end of a path is often what tells.
constexpr std::size_t kPathChars = 200;

}  // namespace

std::string readStream(std::istream& in, std::size_t limit) {
    std::string text;
    char buffer[1 << 16];
    while (text.size() < limit && in.read(buffer, sizeof buffer))
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    return text;
}

std::optional<persist::ReadDocument> loadDesign(std::string_view command, const std::string& path,
                                                std::istream& in, std::ostream& err) {
    const std::string prefix = "dentara-cli " + std::string(command);
    const std::string name = path == "-" ? "standard input" : safeText(path, kPathChars);
    std::string text;
    if (path == "-") {
        text = readStream(in, kReadLimit);
    } else {
        std::string error;
        auto read = readFile(path, error);
        if (!read) {
            reportError(err, prefix, name + ": " + error);
            return std::nullopt;
        }
        text = std::move(*read);
    }
    auto result = persist::readDocumentExplained(text);
    if (!result) reportError(err, prefix, name + ": " + kUnreadableDesign + " " + result.reason);
    return std::move(result.value);
}

units::UnitContext unitContextOf(const document::Settings& settings) {
    const bool metric = settings.unitSystem == document::UnitSystem::Metric;
    return {.unitSystem = metric ? units::UnitSystem::Metric : units::UnitSystem::Imperial,
            .pxPerMm = settings.scale};
}

}  // namespace dentara::cli
