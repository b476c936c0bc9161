// dentara-cli format and new: a design in the file form on standard output.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "persist/document_file.h"

namespace dentara::cli {

namespace {

constexpr const char* kFormatHelp =
    "Usage: dentara-cli format DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input), repairs what the loader repairs and\n"
    "writes it to standard output exactly as the program saves it. The input is never changed.\n"
    "Text that is no design exits with 1.\n";

constexpr const char* kNewHelp =
    "Usage: dentara-cli new\n"
    "\n"
    "Writes the new design (one 15-tooth, module 2 spur gear driven at 6 rpm) to standard\n"
    "output in the file form.\n";

}  // namespace

int runFormat(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {}, .flags = {"help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli format: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kFormatHelp;
        return 0;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli format: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("format", options->positional.front(), err);
    if (!read) return 1;
    persist::writeDocument(out, read->document);
    return 0;
}

int runNew(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {}, .flags = {"help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli new: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kNewHelp;
        return 0;
    }
    if (!options->positional.empty()) {
        err << "dentara-cli new: unexpected argument '" << options->positional.front()
            << "' (see --help)\n";
        return 2;
    }
    persist::writeDocument(out, document::defaultDocument());
    return 0;
}

}  // namespace dentara::cli
