// The real consumers of our drawings, run on temporary files: librsvg's rsvg-convert renders
// every SVG (to PDF, whose page size shows the size the renderer understood) and ezdxf's
// recovery loader audits every DXF. Debian's /usr/bin/python3 is the one that has ezdxf.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace dentara::testing {

// A file in the temporary folder, removed when it goes out of scope.
class TempFile {
public:
    explicit TempFile(const std::string& suffix, const std::string& contents = {}) {
        std::string name = ::testing::TempDir() + "dentaraXXXXXX" + suffix;
        const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
        if (fd >= 0) close(fd);
        path_ = name;
        if (!contents.empty()) std::ofstream(path_, std::ios::binary) << contents;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ToolRun {
    int code = -1;
    std::string output;  // standard output and standard error together
};

// Runs a shell command line and keeps what it prints.
inline ToolRun runTool(const std::string& command) {
    ToolRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

inline std::string quoted(const std::string& path) {
    std::string out = "'";
    for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A length attribute of the root element ("43.75678mm", "1.72271in") in millimetres.
inline std::optional<double> svgLengthMm(const std::string& svg, const std::string& attribute) {
    const std::regex pattern(" " + attribute + "=\"([0-9.]+)(mm|in)\"");
    // The root element's own attributes, ahead of any path.
    const std::string head = svg.substr(0, svg.find("<g "));
    std::smatch m;
    if (!std::regex_search(head, m, pattern)) return std::nullopt;
    return std::stod(m[1]) * (m[2] == "in" ? 25.4 : 1);
}

// rsvg-convert renders the document without a word of complaint, at the size it states.
inline ::testing::AssertionResult rendersAtStatedSize(const std::string& svg) {
    const auto width = svgLengthMm(svg, "width"), height = svgLengthMm(svg, "height");
    if (!width || !height) return ::testing::AssertionFailure() << "no width or height in mm/in";
    const TempFile in(".svg", svg), out(".pdf");
    const ToolRun run =
        runTool("rsvg-convert -f pdf -o " + quoted(out.path()) + " " + quoted(in.path()));
    if (run.code != 0 || !run.output.empty())
        return ::testing::AssertionFailure()
               << "rsvg-convert exit " << run.code << ": " << run.output;
    const std::string pdf = readWhole(out.path());
    const std::size_t box = pdf.find("/MediaBox [");
    if (box == std::string::npos)
        return ::testing::AssertionFailure() << "the PDF has no page size";
    const std::string entry = pdf.substr(box, pdf.find(']', box) - box + 1);
    std::smatch m;
    if (!std::regex_search(entry, m, std::regex(R"(/MediaBox \[ 0 0 ([0-9.]+) ([0-9.]+) \])")))
        return ::testing::AssertionFailure() << "the PDF's page size reads " << entry;
    // PDF pages are measured in points of 1/72 inch.
    const double w = std::stod(m[1]) * 25.4 / 72, h = std::stod(m[2]) * 25.4 / 72;
    if (std::abs(w - *width) > 1e-3 || std::abs(h - *height) > 1e-3)
        return ::testing::AssertionFailure() << "rendered " << w << " × " << h << " mm, stated "
                                             << *width << " × " << *height << " mm";
    return ::testing::AssertionSuccess();
}

// What ezdxf read from a DXF file.
struct DxfAudit {
    std::vector<std::string> errors, fixes, layers;
    std::map<std::string, int> entities;  // entity type → count
    std::string version;
};

#ifndef DENTARA_TEST_DATA
#error "the test suites define DENTARA_TEST_DATA"
#endif

// ezdxf recovers and audits the file; the audit's errors are part of the result.
inline std::optional<DxfAudit> auditDxf(const std::string& dxf, std::string& problem) {
    const TempFile in(".dxf", dxf);
    const std::string script = std::string(DENTARA_TEST_DATA) + "/../support/dxf_audit.py";
    const ToolRun run = runTool("/usr/bin/python3 " + quoted(script) + " " + quoted(in.path()));
    const auto json = nlohmann::json::parse(run.output, nullptr, false);
    if (run.code != 0 || json.is_discarded() || !json.is_object()) {
        problem = "ezdxf exit " + std::to_string(run.code) + ": " + run.output;
        return std::nullopt;
    }
    DxfAudit audit;
    audit.errors = json.value("errors", std::vector<std::string>{});
    audit.fixes = json.value("fixes", std::vector<std::string>{});
    audit.layers = json.value("layers", std::vector<std::string>{});
    audit.entities = json.value("entities", std::map<std::string, int>{});
    audit.version = json.value("version", "");
    return audit;
}

// ezdxf reads the file as R12 and its audit reports no errors.
inline ::testing::AssertionResult passesDxfAudit(const std::string& dxf) {
    std::string problem;
    const auto audit = auditDxf(dxf, problem);
    if (!audit) return ::testing::AssertionFailure() << problem;
    if (!audit->errors.empty())
        return ::testing::AssertionFailure() << "audit error: " << audit->errors.front();
    if (audit->version != "AC1009")
        return ::testing::AssertionFailure() << "read as " << audit->version;
    return ::testing::AssertionSuccess();
}

}  // namespace dentara::testing
