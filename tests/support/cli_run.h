// Runs a dentara-cli command line in-process and keeps its exit code and both streams.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "core/document/document.h"
#include "persist/document_file.h"

namespace dentara::testing {

struct CliResult {
    int code = 0;
    std::string out, err;
};

// `input` is what the command reads as standard input (the design "-").
inline CliResult runCli(const cli::Args& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = cli::runCli(args, in, out, err);
    return {code, out.str(), err.str()};
}

// The same, for tests that name the input explicitly.
inline CliResult runCliWithInput(const cli::Args& args, const std::string& input) {
    return runCli(args, input);
}

// Writes `doc` as the design file `name`.dn in the test's temporary folder; gives its path.
inline std::string writeDesignFile(const std::string& name, const document::Document& doc) {
    const std::string path = ::testing::TempDir() + "/" + name + ".dn";
    std::ofstream(path, std::ios::binary) << persist::documentText(doc);
    return path;
}

}  // namespace dentara::testing
