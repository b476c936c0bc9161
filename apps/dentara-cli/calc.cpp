// dentara-cli calc: evaluates a text the way an input field does and prints the value in the
// field's internal unit. The evaluator itself is core/units/expression.h.
#include <ostream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/options.h"
#include "core/units/expression.h"

namespace dentara::cli {

namespace {

// Reads and checks all three options before touching the expression, so a bad option is a usage
// error even when the expression is also bad; only then are the positionals joined and evaluated.
int runCalc(Call& call) {
    OptionReader read(call);
    units::UnitContext context;
    const std::string quantity = read.choice(
        "quantity", {"length", "angle", "speed", "percent", "torque", "power", "force", "plain"},
        "plain");
    // If quantityNamed finds no quantity for the chosen name, the context keeps the quantity it
    // was built with.
    context.quantity = units::quantityNamed(quantity).value_or(context.quantity);
    context.unitSystem =
        units::unitSystemNamed(read.choice("units", {"metric", "imperial"}, "metric"));
    // The scale matters only for the unit px. Its accepted range and default are those of
    // document::Field::Scale, the same range the --scale help text prints through rangeText.
    context.pxPerMm = read.number("scale", document::Field::Scale);
    if (!read.ok()) return call.usageError(read.error());

    std::string text;
    // Joins the words with one blank each, so the arguments 3/4 and in give "3/4 in". With no
    // words the text stays empty and goes to the parser as it is.
    for (const std::string& arg : call.positionals()) text += (text.empty() ? "" : " ") + arg;
    const units::ParseResult result = units::parseQuantity(text, context);
    if (!result.ok) return call.failure(result.error);
    // Negative zero compares equal to 0, so this turns -0 into 0 and the output reads 0 rather
    // than -0.
    call.out << shortNumber(result.value == 0 ? 0.0 : result.value) << "\n";
    return kDone;
}

}  // namespace

const Command kCalcCommand{
    .name = "calc",
    .summary = "evaluate a field's expression and print the value in internal units",
    .usage = "[OPTIONS] [--] EXPRESSION",
    .about =
        "Evaluates EXPRESSION as an input field of the given quantity does, e.g. \"3/4in\",\n"
        "\"20 + 5\" or \"(12.7 - 2)/2 mm\", and prints the value to 15 significant digits in the\n"
        "internal unit: mm, rad, rpm, a fraction, N·m, W or N (plain values as they are). A bare\n"
        "number is read in the unit the unit system shows. Several arguments are joined with\n"
        "blanks. An expression that begins with \"-\" and a letter, or with \"--\", must follow\n"
        "\"--\". When the field would refuse the text, its message is printed on stderr and the\n"
        "exit code is 1.\n",
    .positionals = Positionals::Words,
    .words = "EXPRESSION",
    .options =
        {
            {.name = "quantity",
             .value = "KIND",
             .help = "length, angle, speed, percent, torque, power, force or plain\n"
                     "(default plain)"},
            {.name = "units", .value = "SYSTEM", .help = "metric or imperial (default metric)"},
            {.name = "scale",
             .value = "PX",
             .help = "screen pixels per mm for the unit px, " + rangeText(document::Field::Scale)},
        },
    .run = runCalc,
};

}  // namespace dentara::cli
