// admesh, the STL checker, run over the bytes of an STL file: no disconnected facets, no holes
// filled, nothing degenerate, removed, reversed or backwards, no normal to fix, and the
// expected number of separate shells.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "support/consumers.h"

namespace dentara::testing {

// admesh's figures by their label ("Number of parts", "Facets reversed", ...): the number after
// the label's colon, for the facet table the original (first) column. `raw` gets the report.
inline std::map<std::string, double> admeshReport(const std::string& stl, std::string& raw) {
    const TempFile in(".stl", stl);
    raw = runTool("admesh " + quoted(in.path())).output;
    std::map<std::string, double> figures;
    const std::regex figure(R"(([A-Za-z][A-Za-z0-9 ]*[A-Za-z0-9])\s*:\s*(-?[0-9.]+))");
    for (auto it = std::sregex_iterator(raw.begin(), raw.end(), figure);
         it != std::sregex_iterator(); ++it)
        figures.emplace((*it)[1].str(), std::stod((*it)[2].str()));
    return figures;
}

// The STL is a clean, closed, consistently oriented mesh of `parts` separate shells with a
// positive volume, by admesh's own checks.
inline ::testing::AssertionResult admeshClean(const std::string& stl, int parts) {
    std::string raw;
    const std::map<std::string, double> figures = admeshReport(stl, raw);
    const char* mustBeZero[] = {"Facets with 1 disconnected edge",
                                "Facets with 2 disconnected edges",
                                "Facets with 3 disconnected edges",
                                "Total disconnected facets",
                                "Degenerate facets",
                                "Edges fixed",
                                "Facets removed",
                                "Facets added",
                                "Facets reversed",
                                "Backwards edges",
                                "Normals fixed"};
    for (const char* label : mustBeZero) {
        const auto found = figures.find(label);
        if (found == figures.end())
            return ::testing::AssertionFailure() << "admesh gave no \"" << label << "\":\n" << raw;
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
