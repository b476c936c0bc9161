// Parsing a command's arguments, its help text, its errors and the check of its output.
#include "apps/dentara-cli/runner.h"

#include <algorithm>
#include <ostream>

#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/echo.h"

namespace dentara::cli {

namespace {

// Gap between the option column and the help column.
constexpr std::size_t kColumnGap = 2;
// Help lines are wrapped at this many characters, as the about texts are written.
constexpr std::size_t kHelpWidth = 92;

// The lines of an option's help in a column `width` characters wide: its own line breaks
// kept, longer lines wrapped at blanks.
std::vector<std::string> wrapped(std::string_view help, std::size_t width) {
    // Each of the help's own lines gives at least one entry, so an empty line between two others
    // is kept as an empty entry.
    std::vector<std::string> lines;
    while (true) {
        const auto newline = help.find('\n');
        // On the last line newline is npos, and substr(0, npos) takes the rest of the text.
        std::string_view line = help.substr(0, newline);
        // A do-while, so an empty line still pushes one empty entry before the loop stops.
        do {
            std::size_t cut = line.size();
            // Characters, not bytes: continuation bytes of UTF-8 take no column.
            std::size_t columns = 0;
            for (std::size_t i = 0; i < line.size(); ++i) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character, so "°" counts as one
                // column.
                if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
                // At the first character past the width, the line is cut at the last blank at or
                // before it; e.g. width 10 and "alpha beta gamma" give "alpha beta", then "gamma".
                // With no blank, or only a leading one, the cut falls mid-word at that character.
                if (++columns > width) {
                    const auto blank = line.rfind(' ', i);
                    cut = blank == std::string_view::npos || blank == 0 ? i : blank;
                    break;
                }
            }
            lines.emplace_back(line.substr(0, cut));
            // Drops the single blank at the cut so the next piece does not start with it; the min
            // keeps the drop within the line.
            line.remove_prefix(
                std::min(line.size(), cut + (cut < line.size() && line[cut] == ' ')));
        } while (!line.empty());
        if (newline == std::string_view::npos) break;
        help.remove_prefix(newline + 1);
    }
    return lines;
}

// The help flag every command takes.
const Option kHelpOption{.name = "help", .value = "", .help = "show this text"};

// --help is matched before the command's own options, so every command takes it without declaring
// it.
const Option* findOption(const Command& command, std::string_view name) {
    if (name == kHelpOption.name) return &kHelpOption;
    for (const Option& option : command.options)
        if (option.name == name) return &option;
    return nullptr;
}

// Whether an argument is an option rather than a positional: "-" alone is standard input, and
// "-5", "-0.5in" or "-(1+2)" are values.
bool looksLikeOption(std::string_view arg) {
    // "-" alone and "-5", "-.5" or "-(1+2)" give false; "-x", "-h" and "--" give true, and parse
    // handles those.
    if (arg.size() < 2 || arg[0] != '-') return false;
    const char next = arg[1];
    return !((next >= '0' && next <= '9') || next == '.' || next == '(');
}

// E.g. "--module MM", or just "--help" for a flag.
std::string optionColumn(const Option& option) {
    std::string text = "--";
    text += option.name;
    if (!option.value.empty()) {
        text += ' ';
        text += option.value;
    }
    return text;
}

// What parsing gives: the values by option name and the positionals, or the first error.
struct Parsed {
    // Keyed by the name without "--"; a flag stores one empty string for each time it appears.
    std::map<std::string, std::vector<std::string>> values;
    Args positionals;
    // Empty when parsing succeeded; runCommand tests only this to tell failure.
    std::string error;
};

Parsed parse(const Command& command, const Args& args) {
    Parsed parsed;
    // Returns a copy with the error set; the values and positionals gathered so far go with it but
    // are not used.
    const auto fail = [&](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Once "--" has been seen, even "--help" is a positional.
        if (optionsEnded || !looksLikeOption(arg)) {
            parsed.positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // The only short option understood; any other single-dash argument is refused below.
        if (arg == "-h") {
            parsed.values["help"].push_back("");
            continue;
        }
        if (!arg.starts_with("--"))
            return fail("unknown option " + safeText(arg) + " (see --help)");
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Split at the first '=', so "--module=2" gives name "module" and value "2", and a value
        // may itself hold '='.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const Option* option = findOption(command, name);
        if (!option) return fail("unknown option --" + safeText(name) + " (see --help)");
        // A flag takes no value; the repeat check further down does not apply to flags.
        if (option->value.empty()) {
            if (value) return fail("--" + name + ": takes no value");
            parsed.values[name].push_back("");
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return fail("--" + name + ": missing value");
            // The next argument is the value whatever it looks like, so "--shift -0.5" works; the
            // index moves past it.
            value = args[++i];
        }
        // Only reached for valued options; a repeatable one collects its values in the order
        // given.
        if (parsed.values.contains(name) && !option->repeatable)
            return fail("--" + name + ": given more than once");
        parsed.values[name].push_back(std::move(*value));
    }
    return parsed;
}

// The positionals' error, or "".
std::string positionalError(const Command& command, const Args& positionals) {
    // Checked only when --help was not asked for, after option parsing has succeeded.
    switch (command.positionals) {
        case Positionals::None:
            if (!positionals.empty())
                return "unexpected argument '" + safeText(positionals.front()) + "' (see --help)";
            return "";
        case Positionals::Design:
            if (positionals.size() != 1)
                return "expected one DESIGN (a file, or - for standard input)";
            return "";
        case Positionals::One:
            if (positionals.size() != 1) return "expected one " + std::string(command.words);
            return "";
        case Positionals::Words:
            if (positionals.empty())
                return "missing " + std::string(command.words) + " (see --help)";
            return "";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::string prefixOf(const Command& command) {
    return "dentara-cli " + std::string(command.name);
}

}  // namespace

// Parsing only stores names it has pushed a value for, so back() always has an element; for a
// repeatable option the last value given wins.
std::optional<std::string> Call::value(std::string_view name) const {
    const auto it = values_.find(std::string(name));
    if (it == values_.end()) return std::nullopt;
    return it->second.back();
}

// Returns a copy of the list, empty when the option was not given.
std::vector<std::string> Call::values(std::string_view name) const {
    const auto it = values_.find(std::string(name));
    return it == values_.end() ? std::vector<std::string>{} : it->second;
}

int Call::usageError(std::string_view message) const {
    reportError(err, prefixOf(command), message);
    return kBadUsage;
}

int Call::failure(std::string_view message) const {
    reportError(err, prefixOf(command), message);
    return kFailed;
}

// An empty positional list gives nothing without a message; for Positionals::Design commands
// runCommand has already made sure there is exactly one.
std::optional<persist::ReadDocument> Call::loadDesign() const {
    if (positionals_.empty()) return std::nullopt;
    return cli::loadDesign(command.name, positionals_.front(), in, err);
}

// The message passes through safeText, limited to kMessageChars, before it reaches the terminal.
void reportError(std::ostream& err, std::string_view prefix, std::string_view message) {
    err << prefix << ": " << safeText(message, kMessageChars) << "\n";
}

std::string helpText(const Command& command) {
    std::string text = "Usage: dentara-cli ";
    text += command.name;
    if (!command.usage.empty()) {
        text += ' ';
        text += command.usage;
    }
    text += "\n\n";
    text += command.about;

    std::vector<const Option*> options;
    for (const Option& option : command.options) options.push_back(&option);
    // --help is listed last, after the command's own options.
    options.push_back(&kHelpOption);
    std::size_t width = 0;
    // The column is as wide as the longest "--name VALUE" plus the gap, e.g. "--pressure-angle
    // DEG" (20) gives 22.
    for (const Option* option : options) width = std::max(width, optionColumn(*option).size());
    width += kColumnGap;

    text += "\nOptions:\n";
    // The 92 characters minus the column and the two-space indent, e.g. 92 - 22 - 2 = 68; when the
    // column alone is too wide, help wraps at 40.
    const std::size_t helpWidth = width + 2 < kHelpWidth ? kHelpWidth - width - 2 : 40;
    for (const Option* option : options) {
        std::string column = optionColumn(*option);
        column.resize(width, ' ');
        bool first = true;
        for (const std::string& line : wrapped(option->help, helpWidth)) {
            text += "  ";
            // Continuation lines are indented by blanks as wide as the padded column, so they line
            // up under the first.
            text += first ? column : std::string(width, ' ');
            text += line;
            text += "\n";
            first = false;
        }
    }
    return text;
}

int runCommand(const Command& command, const Args& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
    const std::string prefix = prefixOf(command);
    Parsed parsed = parse(command, args);
    // A parse error is reported even when --help is also given.
    if (!parsed.error.empty()) {
        reportError(err, prefix, parsed.error);
        return kBadUsage;
    }
    // Help skips the positional check and the command's run, but its text still goes through the
    // output check.
    if (parsed.values.contains("help")) {
        out << helpText(command);
    } else {
        if (const std::string error = positionalError(command, parsed.positionals);
            !error.empty()) {
            reportError(err, prefix, error);
            return kBadUsage;
        }
        Call call(command, in, out, err);
        call.values_ = std::move(parsed.values);
        call.positionals_ = std::move(parsed.positionals);
        const int code = command.run(call);
        // A failing command returns its own code without the output check.
        if (code != kDone) return code;
    }
    return checkOutput(out, err, prefix, kDone);
}

int checkOutput(std::ostream& out, std::ostream& err, std::string_view prefix, int code) {
    // A full disk or a closed output shows when the buffered text is handed on: by one of the
    // writes of a long output, at the latest by this flush. (The stream keeps no reason.)
    out.flush();
    // The flush sets the stream's fail state when the text could not be handed on; the cause is
    // not kept, hence the guessed reasons in the message.
    if (!out) {
        reportError(err, prefix,
                    "could not write the output: the disk may be full or the output "
                    "closed");
        return kFailed;
    }
    return code;
}

}  // namespace dentara::cli
