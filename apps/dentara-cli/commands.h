// The commands of dentara-cli and the top level that picks one. How a command is declared and
// run is runner.h.
#pragma once

#include <iosfwd>
#include <vector>

#include "apps/dentara-cli/runner.h"

namespace dentara::cli {

extern const Command kOutlineCommand;
extern const Command kPairCommand;
extern const Command kNewCommand;
extern const Command kCheckCommand;
extern const Command kFormatCommand;
extern const Command kGeometryCommand;
extern const Command kSolveCommand;
extern const Command kInfoCommand;
extern const Command kCalcCommand;
extern const Command kShareCommand;
extern const Command kImportLinkCommand;
extern const Command kExportCommand;
extern const Command kStageCommand;
extern const Command kView3dCommand;

// Every command, in the order `dentara-cli --help` lists them.
const std::vector<const Command*>& commands();

// The program's version, the project's in CMakeLists.txt (the desktop program reports the same).
const char* version();

// Runs a whole command line (argv without the program name): "--help", "--version" or a
// command with its arguments; `in` is what "-" reads. Out of memory ends the command with one
// line on `err` and exit 1. Returns the exit code.
int runCli(const Args& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace dentara::cli
