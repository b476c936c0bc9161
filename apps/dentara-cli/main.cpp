// dentara-cli: the design core on the command line.
#include <iostream>

#include "apps/dentara-cli/commands.h"

int main(int argc, char** argv) {
    // The commands write through std::cout only; unsynchronised, it buffers large outputs.
    std::ios::sync_with_stdio(false);
    dentara::cli::Args args(argv + 1, argv + argc);
    return dentara::cli::runCli(args, std::cin, std::cout, std::cerr);
}
