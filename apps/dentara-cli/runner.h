// The command runner of dentara-cli: a command declares its options, positionals and help; the
// runner parses the command line, prints --help, checks the positionals, prefixes every error
// with "dentara-cli COMMAND: " and loads the design from a file or the injected input stream.
// The command table and the top level (--help, --version) are commands.h.
//
// Declaring a command (see solve.cpp for a whole one):
//
//   int runSolve(Call& call);
//
//   const Command kSolveCommand{
//       .name = "solve",
//       .summary = "print the kinematic solution of a design as JSON",
//       .usage = "[--time SECONDS] DESIGN",
//       .about = "Loads a design (a .dn file, or - for standard input) and prints ...\n",
//       .positionals = Positionals::Design,
//       .options = {{.name = "time", .value = "SECONDS", .help = "also give every part's angle\n"
//                                                               "after that many seconds"}},
//       .run = runSolve,
//   };
//
// then declaring it in commands.h and listing it in commands() (commands.cpp); tests run command
// lines in-process with tests/support/cli_run.h. The runner adds --help to every command and
// builds its help text: "Usage: dentara-cli solve " + usage, the about text, and the options
// in aligned columns, wrapped at 92 characters (a '\n' in an option's help starts a further line
// in the same column).
// Inside `run`, read the options (options.h), then load the design, then write the result:
//
//   OptionReader read(call);
//   const double time = read.number("time", 0, -kMaxTime, kMaxTime);
//   if (!read.ok()) return call.usageError(read.error());      // exit 2
//   const auto design = call.loadDesign();                     // exit 1 when it cannot be read;
//   if (!design) return kFailed;                               // the message is written already
//   JsonWriter json(call.out);                                 // every JSON result (json_out.h)
//   json.beginObject(); json.member("time", time); ...; json.endObject();
//   json.finish();                                             // newline, handed to the stream
//   return kDone;
//
// The runner checks the output stream after the command returns: a full or closed standard
// output fails the command with exit 1.
//
// Parsing rules, the same for every command:
// - "--name VALUE" and "--name=VALUE"; the argument after a valued option is its value whatever
//   it looks like ("--shift -0.5"). A flag takes no value ("--json=1" is refused).
// - "--" ends the options: every argument after it is positional.
// - "-" alone, and a "-" followed by a digit, a point or a bracket ("-5", "-0.5in", "-(1+2)"),
//   are positionals; any other argument that begins with "-" is an option, and one the command
//   does not declare is refused as "unknown option -x (see --help)".
// - An option given twice is refused unless it is declared repeatable.
// - "--help" (or "-h") prints the help on standard output and exits 0.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/document_file.h"

namespace dentara::cli {

using Args = std::vector<std::string>;

// Exit codes of every command.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;    // the input could not be used, or the output not written
inline constexpr int kBadUsage = 2;  // the command line is wrong

struct Option {
    std::string_view name;   // without "--"
    std::string_view value;  // placeholder shown in the help ("MM"); empty for a flag
    std::string help;        // '\n' starts a further line in the help column
    bool repeatable = false;
};

enum class Positionals {
    None,    // no positional arguments
    Design,  // exactly one DESIGN: a .dn file, or - for standard input
    One,     // exactly one argument (`words` names it in messages: "TEXT (link text, ...)")
    Words,   // one or more words (`words` names them in messages: "EXPRESSION")
};

class Call;

struct Command {
    std::string_view name;
    std::string_view summary;  // one line in the list of commands
    std::string_view usage;    // after "Usage: dentara-cli NAME "
    std::string_view about;    // the help's paragraphs before the options, ending in '\n'
    Positionals positionals = Positionals::None;
    std::string_view words = "";  // for Positionals::One and Words
    std::vector<Option> options = {};
    int (*run)(Call& call) = nullptr;
};

// One run of a command: its parsed arguments, its streams and the means to report errors.
class Call {
public:
    Call(const Command& command, std::istream& in, std::ostream& out, std::ostream& err)
        : command(command), in(in), out(out), err(err) {}

    const Command& command;
    std::istream& in;   // standard input: the design "-"
    std::ostream& out;  // the result
    std::ostream& err;  // one line per error, through the functions below

    bool has(std::string_view name) const { return values_.contains(std::string(name)); }
    // The option's value (its last, for a repeatable one); nothing when not given.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> values(std::string_view name) const;
    const Args& positionals() const { return positionals_; }

    // Writes "dentara-cli NAME: message" (control characters escaped) and returns kBadUsage.
    int usageError(std::string_view message) const;
    // The same, returning kFailed.
    int failure(std::string_view message) const;

    // The design named by the DESIGN positional, loaded and repaired; "-" reads `in`. When it
    // cannot be read, writes "dentara-cli NAME: PATH: " and the reason, and gives nothing.
    std::optional<persist::ReadDocument> loadDesign() const;

private:
    friend int runCommand(const Command&, const Args&, std::istream&, std::ostream&, std::ostream&);
    std::map<std::string, std::vector<std::string>> values_;
    Args positionals_;
};

// Parses `args` (after the command's name) for `command`, prints its help or the first error,
// runs it and checks that its output was written. Returns the exit code.
int runCommand(const Command& command, const Args& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// Hands what `out` holds on and returns `code`, or, when the output could not be written (a full
// disk, a closed pipe), writes "PREFIX: could not write the output: …" and returns kFailed.
int checkOutput(std::ostream& out, std::ostream& err, std::string_view prefix, int code);

// The help text of a command, as --help prints it.
std::string helpText(const Command& command);

// Writes "PREFIX: message\n" to `err` with the message made safe for a terminal (echo.h).
void reportError(std::ostream& err, std::string_view prefix, std::string_view message);

}  // namespace dentara::cli
