// Option values for dentara-cli.
#include "apps/dentara-cli/options.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "apps/dentara-cli/echo.h"

namespace dentara::cli {

std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string shortNumber(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
}

std::string wordList(std::initializer_list<std::string_view> words) {
    std::string list;
    std::size_t i = 0;
    for (const std::string_view word : words) {
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += word;
        ++i;
    }
    return list;
}

double OptionReader::read(std::string_view name, double fallback, double lo, double hi,
                          bool integer) {
    const auto text = call_.value(name);
    if (!ok() || !text) return fallback;
    const auto v = parseNumber(*text);
    if (v && *v >= lo && *v <= hi && (!integer || std::floor(*v) == *v)) return *v;
    refuse("--" + std::string(name) + ": expected " + (integer ? "a whole number" : "a number") +
           " from " + shortNumber(lo) + " to " + shortNumber(hi) + " (got " + inQuotes(*text) + ")");
    return fallback;
}

double OptionReader::number(std::string_view name, double fallback, double lo, double hi) {
    return read(name, fallback, lo, hi, false);
}

int OptionReader::whole(std::string_view name, int fallback, int lo, int hi) {
    return static_cast<int>(read(name, fallback, lo, hi, true));
}

std::string OptionReader::choice(std::string_view name,
                                 std::initializer_list<std::string_view> words,
                                 std::string_view fallback) {
    const auto text = call_.value(name);
    if (!ok() || !text) return std::string(fallback);
    for (const std::string_view word : words)
        if (*text == word) return *text;
    refuse("--" + std::string(name) + ": expected " + wordList(words) + " (got " + inQuotes(*text) +
           ")");
    return std::string(fallback);
}

void OptionReader::refuse(std::string message) {
    if (ok()) error_ = std::move(message);
}

}  // namespace dentara::cli
