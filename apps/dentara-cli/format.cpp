// dentara-cli format and new: a design in the file form on standard output.
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "persist/document_file.h"

namespace dentara::cli {

namespace {

// The document written is the one the loader repaired, not the input text. On a load failure
// call.loadDesign has already written the message.
int runFormat(Call& call) {
    const auto read = call.loadDesign();
    if (!read) return kFailed;
    persist::writeDocument(call.out, read->document);
    return kDone;
}

// Takes no design and no options; it writes document::defaultDocument() in the file form.
int runNew(Call& call) {
    persist::writeDocument(call.out, document::defaultDocument());
    return kDone;
}

}  // namespace

// Takes exactly the DESIGN positional and no options.
const Command kFormatCommand{
    .name = "format",
    .summary = "write a design, repaired, in the file form",
    .usage = "DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input), repairs what the loader repairs "
        "and\n"
        "writes it to standard output exactly as the program saves it. The input is never "
        "changed.\n"
        "Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options = {},
    .run = runFormat,
};

// Positionals::None with an empty usage: the command accepts no design argument.
const Command kNewCommand{
    .name = "new",
    .summary = "write the new design in the file form",
    .usage = "",
    .about =
        "Writes the new design (one 15-tooth, module 2 spur gear driven at 6 rpm) to standard\n"
        "output in the file form.\n",
    .positionals = Positionals::None,
    .options = {},
    .run = runNew,
};

}  // namespace dentara::cli
