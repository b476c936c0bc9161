// Option parsing for dentara-cli.
#include "apps/dentara-cli/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace dentara::cli {

namespace {

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::optional<ParsedOptions> parseOptions(const std::vector<std::string>& args,
                                          const OptionSpec& accepted, std::string& error) {
    ParsedOptions parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 3 || arg.rfind("--", 0) != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (contains(accepted.flags, name)) {
            if (value) {
                error = "--" + name + ": takes no value";
                return std::nullopt;
            }
            parsed.values[name].push_back("");
            continue;
        }
        if (!contains(accepted.valued, name)) {
            error = "unknown option --" + name + " (see --help)";
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "--" + name + ": missing value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (parsed.has(name) && !contains(accepted.repeatable, name)) {
            error = "--" + name + ": given more than once";
            return std::nullopt;
        }
        parsed.values[name].push_back(*value);
    }
    return parsed;
}

std::string shortNumber(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

std::optional<double> numberOption(const ParsedOptions& options, const std::string& name,
                                   double fallback, double lo, double hi, bool integer,
                                   std::string& error) {
    const auto it = options.values.find(name);
    if (it == options.values.end()) return fallback;
    const std::string& text = it->second.back();
    double v = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    const bool parsed = !text.empty() && ec == std::errc() && ptr == end && std::isfinite(v);
    const bool whole = parsed && std::floor(v) == v;
    if (!parsed || v < lo || v > hi || (integer && !whole)) {
        error = "--" + name + ": expected " + (integer ? "a whole number" : "a number") +
                " from " + shortNumber(lo) + " to " + shortNumber(hi) + " (got \"" + text + "\")";
        return std::nullopt;
    }
    return v;
}

double NumberReader::operator()(const std::string& name, double fallback, double lo, double hi,
                                bool integer) {
    if (!ok()) return fallback;
    std::string error;
    const auto v = numberOption(options_, name, fallback, lo, hi, integer, error);
    if (!v) {
        error_ = error;
        return fallback;
    }
    return *v;
}

}  // namespace dentara::cli
