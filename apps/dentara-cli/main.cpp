// dentara-cli: the design core on the command line.
#include <iostream>

#include "apps/dentara-cli/commands.h"

int main(int argc, char** argv) {
    dentara::cli::Args args(argv + 1, argv + argc);
    return dentara::cli::runCli(args, std::cout, std::cerr);
}
