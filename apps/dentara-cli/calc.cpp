// dentara-cli calc: evaluates a text the way an input field does and prints the value in the
// field's internal unit. The evaluator itself is core/units/expression.h.
#include <algorithm>
#include <ostream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/options.h"
#include "core/units/expression.h"

namespace dentara::cli {

namespace {

constexpr const char* kCalcHelp =
    "Usage: dentara-cli calc [OPTIONS] [--] EXPRESSION\n"
    "\n"
    "Evaluates EXPRESSION as an input field of the given quantity does, e.g. \"3/4in\",\n"
    "\"20 + 5\" or \"(12.7 - 2)/2 mm\", and prints the value to 15 significant digits in the\n"
    "internal unit: mm, rad, rpm, a fraction, N·m, W or N (plain values as they are). A bare\n"
    "number is read in the unit the unit system shows. Several arguments are joined with\n"
    "blanks. An expression that begins with \"--\" must follow \"--\". When the field would\n"
    "refuse the text, its message is printed on stderr and the exit code is 1.\n"
    "\n"
    "Options:\n"
    "  --quantity KIND  length, angle, speed, percent, torque, power, force or plain\n"
    "                   (default plain)\n"
    "  --units SYSTEM   metric or imperial (default metric)\n"
    "  --scale PX       screen pixels per mm for the unit px, 0.01 to 10000 (default 4)\n"
    "  --help           show this text\n";

constexpr const char* kCalcPrefix = "dentara-cli calc: ";

}  // namespace

int runCalc(const Args& args, std::ostream& out, std::ostream& err) {
    // Everything after "--" is expression, so a text such as "--5" is not taken for an option.
    const auto dashes = std::find(args.begin(), args.end(), "--");
    const Args optionArgs(args.begin(), dashes);
    Args expressionArgs = dashes == args.end() ? Args{} : Args(dashes + 1, args.end());

    const OptionSpec accepted{
        .valued = {"quantity", "units", "scale"},
        .flags = {"help"},
        .repeatable = {},
    };
    std::string error;
    const auto options = parseOptions(optionArgs, accepted, error);
    if (!options) {
        err << kCalcPrefix << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kCalcHelp;
        return 0;
    }

    units::UnitContext context;
    if (options->has("quantity")) {
        const std::string& name = options->values.at("quantity").back();
        const auto quantity = units::quantityNamed(name);
        if (!quantity) {
            err << kCalcPrefix
                << "--quantity: expected length, angle, speed, percent, torque, power, force or "
                   "plain (got \""
                << name << "\")\n";
            return 2;
        }
        context.quantity = *quantity;
    }
    if (options->has("units")) {
        const std::string& name = options->values.at("units").back();
        if (name != "metric" && name != "imperial") {
            err << kCalcPrefix << "--units: expected metric or imperial (got \"" << name << "\")\n";
            return 2;
        }
        context.unitSystem = units::unitSystemNamed(name);
    }
    NumberReader read(*options);
    context.pxPerMm = read("scale", 4, 0.01, 10000);
    if (!read.ok()) {
        err << kCalcPrefix << read.error() << "\n";
        return 2;
    }

    expressionArgs.insert(expressionArgs.begin(), options->positional.begin(),
                          options->positional.end());
    if (expressionArgs.empty()) {
        err << kCalcPrefix << "missing EXPRESSION (see --help)\n";
        return 2;
    }
    std::string text;
    for (const std::string& arg : expressionArgs) text += (text.empty() ? "" : " ") + arg;

    const units::ParseResult result = units::parseQuantity(text, context);
    if (!result.ok) {
        err << result.error << "\n";
        return 1;
    }
    out << shortNumber(result.value == 0 ? 0.0 : result.value) << "\n";
    return 0;
}

}  // namespace dentara::cli
