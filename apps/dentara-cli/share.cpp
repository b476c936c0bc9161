// dentara-cli share and import-link: a design as a share code or URL, and link text back into a
// design in the file form.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "persist/share_link.h"

namespace dentara::cli {

namespace {

// Prints one line: the share URL when --url is given, else the share code, both made from the
// loaded document. When loadDesign gives nothing, the command returns kFailed and writes nothing
// to out here.
int runShare(Call& call) {
    const auto read = call.loadDesign();
    if (!read) return kFailed;
    call.out << (call.has("url") ? persist::shareUrl(read->document)
                                 : persist::shareCode(read->document))
             << "\n";
    return kDone;
}

// Turns link text into a design on out. A "-" word means the text comes from standard input, read
// with a limit of persist::kMaxLinkBytes + 1, one past the largest link. Any other word is the
// text itself. A link that opens nothing returns call.failure with the reason openLinkText gives,
// and nothing is written to out.
int runImportLink(Call& call) {
    const std::string& given = call.positionals().front();
    const std::string text = given == "-" ? readStream(call.in, persist::kMaxLinkBytes + 1) : given;
    const auto opened = persist::openLinkText(text);
    if (!opened) return call.failure(opened.reason);
    // The opened design is written with the view settings of document::defaultDocument() in place
    // of its own, so what the link carried of the view does not reach the output.
    persist::writeDocument(call.out,
                           document::copyViewSettings(*opened.value, document::defaultDocument()));
    return kDone;
}

}  // namespace

// Positionals::Design takes one design argument, a file or - for standard input, and --url is a
// flag with no value.
const Command kShareCommand{
    .name = "share",
    .summary = "print the share code (or --url the share URL) of a design on one line",
    .usage = "[--url] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints its share code on one\n"
        "line: \"d3:\" and the design, compressed, in URL-safe base-64. The captured view is left\n"
        "out; the selection and the view settings travel with it. Text that is no design exits\n"
        "with 1.\n",
    .positionals = Positionals::Design,
    .options = {{.name = "url",
                 .value = "",
                 .help = "print the share URL instead: \"dentara:/#\" and the code"}},
    .run = runShare,
};

const Command kImportLinkCommand{
    .name = "import-link",
    .summary = "open link text (share URL or code, Dentara 2 link) and write the design",
    .usage = "TEXT",
    .about =
        "Opens link text as the program's Open a share link dialog does and prints the design in "
        "the\n"
        "file form. TEXT is a share URL, a share code, or a Dentara 2 link or code (percent "
        "escapes\n"
        "allowed); white space anywhere in it is ignored. Give - to read TEXT from standard "
        "input,\n"
        "or put -- before a TEXT that starts with \"-\". The design takes the view settings of a "
        "new\n"
        "design, as it would take the receiver's. A link that opens no design exits with 1 and "
        "one\n"
        "line saying why.\n",
    .positionals = Positionals::One,
    .words = "TEXT (link text, or - for standard input)",
    .options = {},
    .run = runImportLink,
};

}  // namespace dentara::cli
