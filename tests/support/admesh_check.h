// Runs admesh over STL bytes and judges its report: no disconnected facets, no holes filled,
// nothing degenerate, removed, reversed or backwards, no normal to fix, and the expected number
// of separate shells.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace dentara::testing {

// admesh's statistics by their label ("Number of parts", "Facets reversed", ...): the figure
// after the first colon, and for the facet table the original (first) column.
inline std::map<std::string, double> admeshReport(const std::string& stl, std::string& raw) {
    char path[] = "/tmp/dentara-admesh-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    {
        std::ofstream file(path, std::ios::binary);
        file.write(stl.data(), std::streamsize(stl.size()));
    }
    const std::string command = std::string("admesh '") + path + "' 2>&1";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const size_t n = fread(buffer, 1, sizeof buffer, pipe)) raw.append(buffer, n);
        pclose(pipe);
    }
    std::remove(path);
    std::map<std::string, double> figures;
    const std::regex line(R"(([A-Za-z][A-Za-z0-9 ]*[A-Za-z0-9])\s*:\s*(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(raw.begin(), raw.end(), line); it != std::sregex_iterator(); ++it)
        figures.emplace((*it)[1].str(), std::stod((*it)[2].str()));
    return figures;
}

// The STL is a clean, closed, consistently oriented mesh of `parts` separate shells with a
// positive volume, by admesh's own checks.
inline ::testing::AssertionResult admeshClean(const std::string& stl, int parts) {
    std::string raw;
    const std::map<std::string, double> figures = admeshReport(stl, raw);
    const char* mustBeZero[] = {"Facets with 1 disconnected edge", "Facets with 2 disconnected edges",
                                "Facets with 3 disconnected edges", "Total disconnected facets",
                                "Degenerate facets", "Edges fixed", "Facets removed", "Facets added",
                                "Facets reversed", "Backwards edges", "Normals fixed"};
    for (const char* label : mustBeZero) {
        const auto found = figures.find(label);
        if (found == figures.end()) return ::testing::AssertionFailure() << "admesh gave no \"" << label << "\":\n" << raw;
        if (found->second != 0)
            return ::testing::AssertionFailure() << label << ": " << found->second << "\n" << raw;
    }
    const auto shells = figures.find("Number of parts");
    if (shells == figures.end() || shells->second != parts)
        return ::testing::AssertionFailure() << "expected " << parts << " parts\n" << raw;
    const auto volume = figures.find("Volume");
    if (volume == figures.end() || !(volume->second > 0))
        return ::testing::AssertionFailure() << "volume not positive\n" << raw;
    return ::testing::AssertionSuccess();
}

}  // namespace dentara::testing
