// Option values for dentara-cli.
#include "apps/dentara-cli/options.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "apps/dentara-cli/echo.h"

namespace dentara::cli {

// from_chars reads doubles in the C locale with no leading space or '+', and parses no hex without
// chars_format::hex. "0x10" stops after the "0", so ptr != end rejects it. "nan" and "inf" parse
// but fail isfinite, and out-of-range values fail on ec.
std::optional<double> parseNumber(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The text is split at every separator, so an empty piece such as in "3,,4" or "3," fails
// parseNumber. The count must then match exactly; "1280x820" with 'x' gives {1280, 820}.
std::optional<std::vector<double>> numberList(std::string_view text, char separator,
                                              std::size_t count) {
    std::vector<double> values;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // With no separator left, substr with npos takes the rest of the text.
        const auto v = parseNumber(text.substr(start, end == text.npos ? end : end - start));
        if (!v) return std::nullopt;
        values.push_back(*v);
        if (end == text.npos) break;
        start = end + 1;
    }
    if (values.size() != count) return std::nullopt;
    return values;
}

// Precision 15 in the default format drops trailing zeros and binary noise: 0.05 gives "0.05", and
// 1e9 gives "1000000000".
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
        // ", " goes between the words and " or " before the last one: {metric, imperial} gives
        // "metric or imperial".
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += word;
        ++i;
    }
    return list;
}

// `lo` and `hi` are in units of `unit`: the value is compared as v·unit, so that a limit of
// 10° (10·kDegree rad) admits exactly "10".
double OptionReader::read(std::string_view name, double fallback, double lo, double hi,
                          bool integer, double unit) {
    const auto text = call_.value(name);
    // After an earlier refusal the option is not read at all, so the first error is the one kept.
    if (!ok() || !text) return fallback;
    const auto v = parseNumber(*text);
    // The limits are in scaled units and are divided back by unit for the message. With hi =
    // 10·unit, the text "10" passes because 10·unit <= 10·unit. The whole-number test applies to
    // the unscaled value.
    if (v && *v * unit >= lo && *v * unit <= hi && (!integer || std::floor(*v) == *v)) return *v;
    refuse("--" + std::string(name) + ": expected " + (integer ? "a whole number" : "a number") +
           " from " + shortNumber(lo / unit) + " to " + shortNumber(hi / unit) + " (got " +
           inQuotes(*text) + ")");
    return fallback;
}

std::string rangeText(document::Field field, double unit) {
    return rangeText(field, unit, document::rangeOf(field).defaultValue / unit);
}

std::string rangeText(document::Field field, double unit, double fallback) {
    const document::ParameterRange& r = document::rangeOf(field);
    return shortNumber(r.min / unit) + " to " + shortNumber(r.max / unit) + " (default " +
           shortNumber(fallback) + ")";
}

double OptionReader::number(std::string_view name, document::Field field, double unit) {
    return number(name, field, unit, document::rangeOf(field).defaultValue / unit);
}

double OptionReader::number(std::string_view name, document::Field field, double unit,
                            double fallback) {
    const document::ParameterRange& r = document::rangeOf(field);
    // The field's own whole flag decides whether fractions are refused.
    return read(name, fallback, r.min, r.max, r.whole, unit);
}

int OptionReader::whole(std::string_view name, document::Field field) {
    return whole(name, field, static_cast<int>(document::rangeOf(field).defaultValue));
}

int OptionReader::whole(std::string_view name, document::Field field, int fallback) {
    const document::ParameterRange& r = document::rangeOf(field);
    // The field range is used with unit 1 and the integer check on, so the cast receives a whole
    // number.
    return static_cast<int>(read(name, fallback, r.min, r.max, true));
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
    // Exact, case-sensitive comparison against each allowed word.
    for (const std::string_view word : words)
        if (*text == word) return *text;
    refuse("--" + std::string(name) + ": expected " + wordList(words) + " (got " + inQuotes(*text) +
           ")");
    return std::string(fallback);
}

std::optional<Point> OptionReader::pixel(std::string_view name) {
    // Unlike read and choice, this does not test ok() first. An earlier error still wins, because
    // refuse keeps only the first message.
    const auto text = call_.value(name);
    if (!text) return std::nullopt;
    if (const auto v = numberList(*text, ',', 2)) return Point{(*v)[0], (*v)[1]};
    refuse("--" + std::string(name) + ": expected a pixel X,Y (got " + inQuotes(*text) + ")");
    return std::nullopt;
}

void OptionReader::refuse(std::string message) {
    // Only the first message is kept; later refusals are dropped.
    if (ok()) error_ = std::move(message);
}

}  // namespace dentara::cli
