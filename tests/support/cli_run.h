// Runs a dentara-cli command line in-process and keeps its exit code and both streams.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "apps/dentara-cli/commands.h"

namespace dentara::testing {

struct CliResult {
    int code = 0;
    std::string out, err;
};

inline CliResult runCli(const cli::Args& args) {
    std::ostringstream out, err;
    const int code = cli::runCli(args, out, err);
    return {code, out.str(), err.str()};
}

// The same with `input` as standard input.
inline CliResult runCliWithInput(const cli::Args& args, const std::string& input) {
    std::istringstream in(input);
    std::streambuf* saved = std::cin.rdbuf(in.rdbuf());
    CliResult result = runCli(args);
    std::cin.rdbuf(saved);
    std::cin.clear();
    return result;
}

}  // namespace dentara::testing
