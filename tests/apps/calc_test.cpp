// dentara-cli calc run in-process: values in internal units, the field's messages with exit
// code 1 and the command's prefix, option errors with exit code 2, and expressions that look like
// options.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::CliResult;
CliResult run(const Args& args) {
    return dentara::testing::runCli(args);
}

// Each case gives the arguments and the value expected in internal units: lengths in millimetres
// (1in → 25.4), angles in radians (20 → 20·π/180), 2 rps → 120, and 50 percent → 0.5. The two px
// cases show that --scale divides: 10px is 2.5 by default and 10/8 = 1.25 with --scale 8.
TEST(CliCalc, PrintsTheValueInInternalUnits) {
    struct Case {
        Args args;
        double value;
    };
    // The "--" cases show that arguments after "--" are expression text. For example, with
    // imperial units "--1 - 1mm" reads as −(−1) in, which is 25.4, minus 1 mm, giving 24.4.
    const Case cases[] = {
        {{"calc", "2*3+1"}, 7},
        {{"calc", "1in", "--quantity", "length"}, 25.4},
        {{"calc", "--quantity=length", "3/4in"}, 19.05},
        {{"calc", "1", "--quantity", "length", "--units", "imperial"}, 25.4},
        {{"calc", "1", "--quantity", "length", "--units", "metric"}, 1},
        {{"calc", "20", "--quantity", "angle"}, 20 * std::numbers::pi / 180},
        {{"calc", "0.5rad", "--quantity", "angle"}, 0.5},
        {{"calc", "2 rps", "--quantity", "speed"}, 120},
        {{"calc", "50", "--quantity", "percent"}, 0.5},
        {{"calc", "1", "--quantity", "torque", "--units", "imperial"}, 0.112984829},
        {{"calc", "10 N.cm", "--quantity", "torque"}, 0.1},
        {{"calc", "1", "--quantity", "power", "--units", "imperial"}, 745.699872},
        {{"calc", "2kW", "--quantity", "power"}, 2000},
        {{"calc", "1", "--quantity", "force", "--units", "imperial"}, 4.44822162},
        {{"calc", "10px", "--quantity", "length"}, 2.5},
        {{"calc", "10px", "--quantity", "length", "--scale", "8"}, 1.25},
        // Several arguments make one text, as typed into the field.
        {{"calc", "10mm", "+", "0.5in", "--quantity", "length"}, 22.7},
        // Expressions that begin with a minus sign.
        {{"calc", "-5"}, -5},
        {{"calc", "-5in", "--quantity", "length"}, -127},
        {{"calc", "--", "-5"}, -5},
        {{"calc", "--units", "imperial", "--quantity", "length", "--", "--1", "-", "1mm"}, 24.4},
        {{"calc", "--", "--5"}, 5},
        {{"calc", "-0"}, 0},
    };
    // Each success exits 0 with nothing on standard error and exactly one line on standard output.
    // The value must match within 1e-12 relative to its size, or absolutely when |value| < 1: 25.4
    // allows 2.54e-11.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = run(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_TRUE(r.err.empty());
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.back(), '\n');
        // The first newline being the last character means there is no second line.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
        // Requires a digit somewhere in the output before std::stod reads it.
        EXPECT_NE(r.out.find_first_of("0123456789"), std::string::npos);
        EXPECT_NEAR(std::stod(r.out), c.value, 1e-12 * std::max(1.0, std::fabs(c.value)));
    }
    // The exact text is compared too: the shortest form "25.4", with no trailing zeros.
    EXPECT_EQ(run({"calc", "1in", "--quantity", "length"}).out, "25.4\n");
    // A negative zero is printed without its sign.
    EXPECT_EQ(run({"calc", "-0"}).out, "0\n");
}

// A refused expression exits 1, leaves standard output empty, and puts on standard error exactly
// "dentara-cli calc: " followed by the message and a newline. "2mm" with no --quantity is refused
// as "not a plain unit". The 400-digit number is larger than a double can hold. 100 000 open
// brackets give a message, not a crash. After "--", the text "--units" is read as two minus signs
// and the name "units".
TEST(CliCalc, RefusedTextsPrintTheFieldsMessageAndExitOne) {
    struct Case {
        Args args;
        std::string message;
    };
    const Case cases[] = {
        {{"calc", ""}, "Empty"},
        {{"calc", "   "}, "Empty"},
        {{"calc", "6/0", "--quantity", "length"}, "Division by zero"},
        {{"calc", "20mm", "--quantity", "angle"}, "\"mm\" is not an angle unit"},
        {{"calc", "2mm"}, "\"mm\" is not a plain unit"},
        {{"calc", "5 furlongs", "--quantity", "length"}, "Unknown unit \"furlongs\""},
        {{"calc", "(1in)mm", "--quantity", "length"}, "Unit applied twice"},
        {{"calc", "2in*3in", "--quantity", "length"}, "Can't multiply two values with units"},
        {{"calc", "6/(1in+1in)", "--quantity", "length"}, "Can't divide by a value with a unit"},
        {{"calc", "5", "5"}, "Unexpected \"5\""},
        {{"calc", "(5"}, "Missing )"},
        {{"calc", "5*"}, "Unexpected end"},
        {{"calc", "5&"}, "Unexpected \"&\""},
        {{"calc", ","}, "Not a number"},
        {{"calc", std::string(400, '9')}, "Not a number"},
        {{"calc", std::string(100'000, '(')}, "Too deeply nested"},
        {{"calc", "--", "--units"}, "Unexpected \"units\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, "dentara-cli calc: " + c.message + "\n");
        EXPECT_TRUE(r.out.empty());
    }
}

// Option errors exit 2 with one prefixed line on standard error. --quantity values are
// case-sensitive ("Length" is refused). A repeated option is refused. "--5" without a preceding
// "--" is taken as an unknown option, unlike the "--" "--5" case that gives 5.
TEST(CliCalc, BadOptionsAreOneLineAndExitTwo) {
    struct Case {
        Args args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"calc"}, "missing EXPRESSION"},
        {{"calc", "--quantity", "length"}, "missing EXPRESSION"},
        {{"calc", "1", "--quantity", "mass"}, "--quantity"},
        {{"calc", "1", "--quantity", "Length"}, "\"Length\""},
        {{"calc", "1", "--quantity"}, "--quantity"},
        {{"calc", "1", "--units", "furlongs"}, "metric or imperial"},
        {{"calc", "1", "--units=", "--quantity", "length"}, "--units"},
        {{"calc", "1", "--scale", "0"}, "--scale"},
        {{"calc", "1", "--scale", "abc"}, "--scale"},
        {{"calc", "1", "--units", "metric", "--units", "imperial"}, "more than once"},
        {{"calc", "1", "--precision", "3"}, "--precision"},
        {{"calc", "--5"}, "--5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        ASSERT_FALSE(r.err.empty());
        // The only newline is the last character, so the message is one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
        // rfind(prefix, 0) == 0 tests that the message starts with the prefix.
        EXPECT_EQ(r.err.rfind("dentara-cli calc: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

// Help goes to standard output with exit 0 and names the options and an imperial quantity. The
// top-level --help lists the calc command.
TEST(CliCalc, HelpListsTheOptions) {
    const CliResult r = run({"calc", "--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty());
    for (const char* word : {"--quantity", "--units", "--scale", "imperial", "torque"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    EXPECT_NE(run({"--help"}).out.find("calc"), std::string::npos);
}

}  // namespace
}  // namespace dentara::cli
