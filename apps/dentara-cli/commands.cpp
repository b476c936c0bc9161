// The command table and the top level of dentara-cli.
#include "apps/dentara-cli/commands.h"

#include <algorithm>
#include <new>
#include <ostream>

#include "apps/dentara-cli/echo.h"

namespace dentara::cli {

// Built once, on the first call. The order is the order of the help listing, and findCommand takes
// the first entry whose name matches.
const std::vector<const Command*>& commands() {
    static const std::vector<const Command*> table = {
        &kOutlineCommand,    &kPairCommand,   &kCheckCommand, &kFormatCommand, &kNewCommand,
        &kGeometryCommand,   &kCalcCommand,   &kSolveCommand, &kInfoCommand,   &kShareCommand,
        &kImportLinkCommand, &kExportCommand, &kStageCommand, &kView3dCommand,
    };
    return table;
}

const char* version() {
    return DENTARA_VERSION;
}

namespace {

constexpr const char* kPrefix = "dentara-cli";

void printUsage(std::ostream& out) {
    out << "Usage: dentara-cli COMMAND [OPTIONS]\n"
           "       dentara-cli --version\n\n"
           "Dentara 3 on the command line: exact gear outlines and design reports as JSON.\n\n"
           "Commands:\n";
    // Pads each name to the longest name plus two blanks so the summaries line up. If the longest
    // name is 8 characters, a 4-character name gets 6 blanks.
    std::size_t width = 0;
    for (const Command* c : commands()) width = std::max(width, c->name.size());
    for (const Command* c : commands())
        out << "  " << c->name << std::string(width + 2 - c->name.size(), ' ') << c->summary
            << "\n";
    out << "\nRun 'dentara-cli COMMAND --help' for the options of a command.\n";
}

const Command* findCommand(std::string_view name) {
    for (const Command* c : commands())
        if (c->name == name) return c;
    return nullptr;
}

int dispatch(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // With no command at all the usage goes to err, not out, and the exit is a usage error.
    if (args.empty()) {
        printUsage(err);
        return kBadUsage;
    }
    const std::string& first = args.front();
    if (first == "--help" || first == "-h" || first == "help") {
        printUsage(out);
        // The exit code goes through checkOutput together with out and err rather than being
        // returned as kDone directly.
        return checkOutput(out, err, kPrefix, kDone);
    }
    if (first == "--version") {
        out << "dentara-cli " << version() << "\n";
        return checkOutput(out, err, kPrefix, kDone);
    }
    // The command sees its arguments without its own name.
    if (const Command* c = findCommand(first))
        return runCommand(*c, Args(args.begin() + 1, args.end()), in, out, err);
    // The unknown word is echoed through safeText, so control characters in it are escaped and a
    // long word is cut.
    reportError(err, kPrefix, "unknown command '" + safeText(first) + "' (see dentara-cli --help)");
    return kBadUsage;
}

}  // namespace

int runCli(const Args& args, std::istream& in, std::ostream& out, std::ostream& err) {
    // The command is looked up before the try block, so the out-of-memory handler can name it
    // without any further lookup.
    const Command* command = args.empty() ? nullptr : findCommand(args.front());
    try {
        return dispatch(args, in, out, err);
    } catch (const std::bad_alloc&) {
        // The design asked for more memory than there is: one line, written without
        // allocating.
        err << kPrefix << (command ? " " : "") << (command ? command->name : "")
            << ": out of memory\n";
        return kFailed;
    }
}

}  // namespace dentara::cli
