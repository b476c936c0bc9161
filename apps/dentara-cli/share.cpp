// dentara-cli share and import-link: a design as a share code or URL, and link text back into a
// design in the file form.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "persist/share_link.h"

namespace dentara::cli {

namespace {

constexpr const char* kShareHelp =
    "Usage: dentara-cli share [--url] DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and prints its share code on one\n"
    "line: \"d3:\" and the design, compressed, in URL-safe base-64. The captured view is left "
    "out;\n"
    "the selection and the view settings travel with it. Text that is no design exits with 1.\n"
    "\n"
    "Options:\n"
    "  --url    print the share URL instead: \"dentara:/#\" and the code\n"
    "  --help   show this text\n";

constexpr const char* kImportHelp =
    "Usage: dentara-cli import-link TEXT\n"
    "\n"
    "Opens link text as the program's Open a share link dialog does and prints the design in the\n"
    "file form. TEXT is a share URL, a share code, or a Dentara 2 link or code (percent escapes\n"
    "allowed); white space anywhere in it is ignored. Give - to read TEXT from standard input\n"
    "(needed when it starts with \"--\"). The design takes the view settings of a new design, as\n"
    "it would take the receiver's. A link that opens no design exits with 1 and one line saying\n"
    "why.\n";

}  // namespace

int runShare(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {}, .flags = {"url", "help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli share: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kShareHelp;
        return 0;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli share: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("share", options->positional.front(), err);
    if (!read) return 1;
    out << (options->has("url") ? persist::shareUrl(read->document)
                                : persist::shareCode(read->document))
        << "\n";
    return 0;
}

int runImportLink(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {}, .flags = {"help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli import-link: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kImportHelp;
        return 0;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli import-link: expected one TEXT (link text, or - for standard input)\n";
        return 2;
    }
    const std::string& given = options->positional.front();
    const std::string text = given == "-" ? readStandardInput(persist::kMaxLinkBytes + 1) : given;
    const auto opened = persist::openLinkText(text);
    if (!opened) {
        err << "dentara-cli import-link: " << opened.reason << "\n";
        return 1;
    }
    persist::writeDocument(out,
                           document::copyViewSettings(*opened.value, document::defaultDocument()));
    return 0;
}

}  // namespace dentara::cli
