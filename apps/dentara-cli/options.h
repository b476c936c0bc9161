// Option parsing shared by the command-line program's commands: "--name value" or
// "--name=value", checked against the accepted range with one-line error messages.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dentara::cli {

// What a command accepts: option names (without "--") that take a value, and flags that don't.
struct OptionSpec {
    std::vector<std::string> valued;
    std::vector<std::string> flags;
    std::vector<std::string> repeatable;  // valued options that may be given more than once
};

struct ParsedOptions {
    std::map<std::string, std::vector<std::string>> values;  // name → values in order given
    std::vector<std::string> positional;
    bool has(const std::string& name) const { return values.count(name) > 0; }
};

// Parses args; on failure returns nothing and sets `error` to one line naming the option.
std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args,
                                          const OptionSpec& accepted, std::string& error);

// The option's value as a number within [lo, hi]; whole numbers only when `integer`.
// On failure sets `error` to "--name: expected ... from lo to hi (got "text")".
std::optional<double> numberOption(const ParsedOptions& options, const std::string& name,
                                   double fallback, double lo, double hi, bool integer,
                                   std::string& error);

// Reads numeric options one after another, keeping the first error; a failed read gives the
// fallback so the caller can read everything and check `ok()` once.
class NumberReader {
public:
    explicit NumberReader(const ParsedOptions& options) : options_(options) {}
    double operator()(const std::string& name, double fallback, double lo, double hi,
                      bool integer = false);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const ParsedOptions& options_;
    std::string error_;
};

// Shortest text of a number as written in messages ("0.05", "400").
std::string shortNumber(double v);

}  // namespace dentara::cli
