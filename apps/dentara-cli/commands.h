// The commands of dentara-cli. Each takes its arguments (after the command name) and writes
// results to `out` and one-line errors to `err`; the return value is the exit code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dentara::cli {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const Args& args, std::ostream& out, std::ostream& err);
};

// Every command, in the order `dentara-cli --help` lists them.
const std::vector<Command>& commands();

// Runs a whole command line (argv without the program name).
int runCli(const Args& args, std::ostream& out, std::ostream& err);

int runOutline(const Args& args, std::ostream& out, std::ostream& err);
int runPair(const Args& args, std::ostream& out, std::ostream& err);
int runCheck(const Args& args, std::ostream& out, std::ostream& err);
int runFormat(const Args& args, std::ostream& out, std::ostream& err);
int runNew(const Args& args, std::ostream& out, std::ostream& err);
int runGeometry(const Args& args, std::ostream& out, std::ostream& err);
int runCalc(const Args& args, std::ostream& out, std::ostream& err);
int runSolve(const Args& args, std::ostream& out, std::ostream& err);
int runInfo(const Args& args, std::ostream& out, std::ostream& err);
int runShare(const Args& args, std::ostream& out, std::ostream& err);
int runImportLink(const Args& args, std::ostream& out, std::ostream& err);
int runExport(const Args& args, std::ostream& out, std::ostream& err);

}  // namespace dentara::cli
