// The command table and the dispatcher of dentara-cli.
#include "apps/dentara-cli/commands.h"

#include <ostream>

namespace dentara::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"outline", "print the exact outline of one gear as JSON", runOutline},
        {"pair", "print the pair record of one mesh as JSON", runPair},
        {"check", "load a design, repair it and report its parts, drives and fingerprint", runCheck},
        {"format", "write a design, repaired, in the file form", runFormat},
        {"new", "write the new design in the file form", runNew},
        {"geometry", "print the geometry of a design (outlines, holes, pairs, warnings) as JSON", runGeometry},
        {"calc", "evaluate a field's expression and print the value in internal units", runCalc},
        {"solve", "print the kinematic solution of a design: forms, speeds and ratios as JSON", runSolve},
        {"info", "print the info box, warnings, loads and status line of every part of a design", runInfo},
        {"share", "print the share code (or --url the share URL) of a design on one line", runShare},
        {"import-link", "open link text (share URL or code, Dentara 2 link) and write the design", runImportLink},
        {"export", "write the SVG or DXF drawing of a design to a file", runExport},
    };
    return table;
}

namespace {

void printUsage(std::ostream& out) {
    out << "Usage: dentara-cli COMMAND [OPTIONS]\n\n"
           "Dentara 3 on the command line: exact gear outlines and design reports as JSON.\n\n"
           "Commands:\n";
    for (const Command& c : commands()) out << "  " << c.name << "\t" << c.summary << "\n";
    out << "\nRun 'dentara-cli COMMAND --help' for the options of a command.\n";
}

}  // namespace

int runCli(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printUsage(args.empty() ? err : out);
        return args.empty() ? 2 : 0;
    }
    for (const Command& c : commands())
        if (args[0] == c.name) return c.run(Args(args.begin() + 1, args.end()), out, err);
    err << "dentara-cli: unknown command '" << args[0] << "' (see dentara-cli --help)\n";
    return 2;
}

}  // namespace dentara::cli
