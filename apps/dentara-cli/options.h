// Reading the values of a command's options: numbers checked against their range, whole
// numbers, and words from a list, with one-line messages that name the option. Parsing the
// command line itself is the runner's (runner.h).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/dentara-cli/runner.h"
#include "core/common/point.h"
#include "core/document/ranges.h"

namespace dentara::cli {

// The farthest time --time accepts, s: about 30 years, far beyond any simulation.
inline constexpr double kMaxTime = 1e9;

// A number as options take it: the whole text, finite, in the C locale ("2", "-0.5", "1e3";
// not "", " 2", "0x10", "nan" or "inf").
std::optional<double> parseNumber(std::string_view text);

// Exactly `count` numbers separated by `separator` ("3,4" or "1280x820"), each read as
// parseNumber reads one.
std::optional<std::vector<double>> numberList(std::string_view text, char separator,
                                              std::size_t count);

// Shortest text of a number as written in messages ("0.05", "400").
std::string shortNumber(double v);

// A field's range as an option shows it, in the option's unit (`unit` document units per one:
// kDegree for an option in degrees): "4 to 400 (default 15)"; with `fallback`, that default.
std::string rangeText(document::Field field, double unit = 1);
std::string rangeText(document::Field field, double unit, double fallback);

// "a", "a or b", "a, b or c".
std::string wordList(std::initializer_list<std::string_view> words);

// Reads options one after another, keeping the first error; a failed read gives the fallback
// so that the caller can read everything and check `ok()` once.
class OptionReader {
public:
    explicit OptionReader(const Call& call) : call_(call) {}

    // A number from lo to hi; the fallback when the option is not given. On failure:
    // "--name: expected a number from lo to hi (got "text")".
    double number(std::string_view name, double fallback, double lo, double hi);
    // The same for whole numbers: "15" and "15.0" are read, "15.5" is refused with
    // "--name: expected a whole number from lo to hi (got "15.5")".
    int whole(std::string_view name, int fallback, int lo, int hi);
    // A design field's option, checked against the field's range (kParameterRanges) and read
    // in the option's unit (`unit` document units per one); the field's default when not
    // given, or `fallback` (in the option's unit). Whole numbers for a count.
    double number(std::string_view name, document::Field field, double unit = 1);
    double number(std::string_view name, document::Field field, double unit, double fallback);
    int whole(std::string_view name, document::Field field);
    int whole(std::string_view name, document::Field field, int fallback);
    // One of `words`; the fallback when not given. On failure:
    // "--name: expected a, b or c (got "text")".
    std::string choice(std::string_view name, std::initializer_list<std::string_view> words,
                       std::string_view fallback);

    // A pixel X,Y of a surface (from its top left); nothing when the option is not given. On
    // failure: "--name: expected a pixel X,Y (got "text")".
    std::optional<Point> pixel(std::string_view name);

    // Records a refusal of the caller's own, unless an earlier one is kept.
    void refuse(std::string message);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    double read(std::string_view name, double fallback, double lo, double hi, bool integer,
                double unit = 1);

    const Call& call_;
    std::string error_;
};

}  // namespace dentara::cli
