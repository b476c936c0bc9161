// The command runner of dentara-cli, run in-process over every command: one parsing rule, one
// error prefix, aligned help, --version, echoed text made safe, the JavaScript number layout,
// and a failed output or memory ending the command with one line and exit 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <streambuf>

#include "apps/dentara-cli/options.h"
#include "core/document/ranges.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using testing::CliResult;
using testing::runCli;

const std::string kData = DENTARA_TEST_DATA;

// Every line of `text` that starts with "  --": the option rows of a help text.
std::vector<std::string> optionRows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  --")) rows.push_back(line);
    return rows;
}

TEST(CliRunner, VersionAndTopLevelHelp) {
    const CliResult version = runCli({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("dentara-cli ") + cli::version() + "\n");
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '.'), 2) << version.out;

    const CliResult help = runCli({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out.find('\t'), std::string::npos);
    // Every command's summary starts in one column.
    std::size_t column = 0;
    for (const Command* c : commands()) {
        SCOPED_TRACE(c->name);
        const auto line = help.out.find("\n  " + std::string(c->name) + " ");
        ASSERT_NE(line, std::string::npos);
        const auto summary = help.out.find(c->summary, line) - line;
        if (column == 0) column = summary;
        EXPECT_EQ(summary, column);
    }
    const CliResult none = runCli({});
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.err, help.out);
}

TEST(CliRunner, EveryCommandsHelpIsAligned) {
    for (const Command* c : commands()) {
        SCOPED_TRACE(c->name);
        const CliResult r = runCli({std::string(c->name), "--help"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, helpText(*c));
        EXPECT_TRUE(r.out.starts_with("Usage: dentara-cli " + std::string(c->name)));
        EXPECT_EQ(r.out.find('\t'), std::string::npos);
        const auto rows = optionRows(r.out);
        ASSERT_EQ(rows.size(), c->options.size() + 1) << r.out;  // and --help
        EXPECT_TRUE(rows.back().starts_with("  --help "));
        // The help column starts after the widest option, two blanks on, in every row.
        std::size_t widest = 0;
        for (const Option& option : c->options)
            widest = std::max(widest, option.name.size() + 2 +
                                          (option.value.empty() ? 0 : option.value.size() + 1));
        for (const std::string& row : rows) {
            // The option column holds single blanks only; the gap is the first double blank.
            EXPECT_EQ(row.find_first_not_of(' ', row.find("  ", 2)), 2 + std::max(widest, 6ul) + 2)
                << row;
        }
        EXPECT_EQ(runCli({std::string(c->name), "-h"}).out, r.out);
    }
}

// One rule for every command: an unknown option, long or short, is refused with the command's
// prefix and exit code 2, before any file is read.
TEST(CliRunner, UnknownOptionsAreRefusedAlike) {
    for (const Command* c : commands()) {
        const std::string name(c->name);
        SCOPED_TRACE(name);
        for (const Args& args : {Args{name, "--bogus", "x.dn"}, Args{name, "-x", "x.dn"}}) {
            const CliResult r = runCli(args);
            EXPECT_EQ(r.code, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err,
                      "dentara-cli " + name + ": unknown option " + args[1] + " (see --help)\n");
        }
    }
}

TEST(CliRunner, DoubleDashBeforeTheDesign) {
    const std::string design = kData + "/full_train.dn";
    for (const char* command : {"check", "format", "geometry", "solve", "info"}) {
        SCOPED_TRACE(command);
        const CliResult plain = runCli({command, design});
        const CliResult dashed = runCli({command, "--", design});
        EXPECT_EQ(dashed.code, 0) << dashed.err;
        EXPECT_EQ(dashed.out, plain.out);
        // After "--" an option is a second positional.
        EXPECT_EQ(runCli({command, "--", design, "--json"}).code, 2);
    }
    // "-" is standard input, also after "--".
    EXPECT_EQ(runCli({"format", "--", "-"}, runCli({"new"}).out).out, runCli({"new"}).out);
}

TEST(CliRunner, OptionValuesFollowOneRule) {
    struct Case {
        Args args;
        int code;
        std::string err;
    };
    const Case cases[] = {
        // Whole numbers may be written with a zero fraction, in every whole-number option.
        {{"outline", "--teeth", "15.0"}, 0, ""},
        {{"outline", "--kind", "internal", "--cutter", "15.0"}, 0, ""},
        {{"outline", "--kind", "internal", "--cutter", "15.0:0.5"}, 0, ""},
        {{"pair", "--teeth1=20.0"}, 0, ""},
        {{"outline", "--kind", "internal", "--cutter", "15.5"}, 2, "--cutter: expected TEETH"},
        // A value may look like a number with a sign.
        {{"pair", "--shift1", "-0.5"}, 0, ""},
        // Options a kind does not take are refused in one form.
        {{"outline", "--kind", "sprocket", "--module", "2"},
         2,
         "dentara-cli outline: --module: not for --kind sprocket\n"},
        {{"outline", "--kind", "pulley", "--chain", "08A"},
         2,
         "dentara-cli outline: --chain: not for --kind pulley\n"},
        {{"outline", "--kind", "rack", "--shift", "0.2"},
         2,
         "dentara-cli outline: --shift: not for --kind rack\n"},
        {{"outline", "--tip-reduction", "0.1", "--kind", "internal"},
         2,
         "dentara-cli outline: --tip-reduction: not for --kind internal\n"},
        {{"pair", "--kind", "rack", "--shift2", "0.1"},
         2,
         "dentara-cli pair: --shift2: not for --kind rack\n"},
        // Flags take no value, valued options need one, and only --cutter repeats.
        {{"check", "--json=yes", "x.dn"}, 2, "dentara-cli check: --json: takes no value\n"},
        {{"solve", "x.dn", "--time"}, 2, "dentara-cli solve: --time: missing value\n"},
        {{"info", "--units", "metric", "--units=metric", "x.dn"},
         2,
         "dentara-cli info: --units: given more than once\n"},
        {{"new", "--", "extra"}, 2, "dentara-cli new: unexpected argument 'extra' (see --help)\n"},
        {{"calc"}, 2, "dentara-cli calc: missing EXPRESSION (see --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, c.code);
        if (c.code == 0) {
            EXPECT_EQ(r.err, "");
            EXPECT_FALSE(nlohmann::json::parse(r.out, nullptr, false).is_discarded());
        } else if (c.err.ends_with("\n")) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
}

// The design options take the ranges of the parameter table: its limits are accepted, a value
// beyond them is refused naming them, and the help shows them with the default.
TEST(CliRunner, DesignOptionsFollowTheRangeTable) {
    using document::Field;
    struct Case {
        Args command;  // without the option
        std::string option;
        Field field;
        double unit;  // document units per one of the option's
    };
    const double deg = document::kDegree;
    const Case cases[] = {
        {{"outline"}, "teeth", Field::GearTeeth, 1},
        {{"outline", "--kind", "internal"}, "teeth", Field::InternalTeeth, 1},
        {{"outline", "--kind", "rack"}, "teeth", Field::RackTeeth, 1},
        {{"outline", "--kind", "sprocket"}, "teeth", Field::ChainTeeth, 1},
        {{"outline", "--kind", "pulley"}, "teeth", Field::BeltTeeth, 1},
        {{"outline", "--kind", "pulley", "--belt", "FLAT"}, "diameter", Field::FlatDiameter, 1},
        {{"outline"}, "module", Field::Module, 1},
        {{"outline"}, "pressure-angle", Field::PressureAngle, deg},
        {{"outline"}, "shift", Field::Shift, 1},
        {{"outline"}, "backlash", Field::Backlash, 1},
        {{"outline"}, "tolerance", Field::CurveTolerance, 1},
        {{"outline", "--kind", "internal", "--teeth", "400"}, "rim", Field::Rim, 1},
        {{"outline", "--kind", "rack", "--teeth", "1"}, "body", Field::BodyHeight, 1},
        {{"pair"}, "teeth1", Field::GearTeeth, 1},
        {{"pair", "--kind", "internal", "--teeth1", "4"}, "teeth2", Field::InternalTeeth, 1},
        {{"pair"}, "backlash2", Field::Backlash, 1},
        {{"calc", "1"}, "scale", Field::Scale, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + ::testing::PrintToString(c.command));
        const document::ParameterRange& range = document::rangeOf(c.field);
        const double lo = range.min / c.unit, hi = range.max / c.unit;
        for (const double v : {lo, hi}) {
            Args args = c.command;
            args.insert(args.end(), {"--" + c.option, shortNumber(v)});
            const CliResult r = runCli(args);
            EXPECT_EQ(r.code, 0) << shortNumber(v) << ": " << r.err;
        }
        const double beyond = hi + std::max(1.0, std::abs(hi)) * 0.01;
        Args args = c.command;
        args.insert(args.end(), {"--" + c.option, shortNumber(beyond)});
        const CliResult r = runCli(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("--" + c.option + ": expected a " +
                             (range.whole ? "whole number" : "number") + " from " +
                             shortNumber(lo) + " to " + shortNumber(hi)),
                  std::string::npos)
            << r.err;
        const std::string help = runCli({c.command.front(), "--help"}).out;
        std::string flat;  // the help with its wrapped lines joined again
        for (std::size_t i = 0; i < help.size(); ++i) {
            if (help[i] == '\n' && i + 1 < help.size() && help[i + 1] == ' ') {
                flat += ' ';
                while (i + 1 < help.size() && help[i + 1] == ' ') ++i;
            } else {
                flat += help[i];
            }
        }
        EXPECT_NE(flat.find(shortNumber(lo) + " to " + shortNumber(hi) + " (default "),
                  std::string::npos);
    }
}

// Text from the command line reaches the terminal with its control characters escaped, on one
// line and cut to a readable length.
TEST(CliRunner, EchoedTextIsEscapedAndCut) {
    const std::string escape = "\x1b[31mred\nline\x9b";
    struct Case {
        Args args;
        std::string shown;  // found in stderr
    };
    const Case cases[] = {
        {{"info", "--units", escape, "x.dn"}, "(got \"\\x1b[31mred\\nline\xEF\xBF\xBD\")"},
        {{"info", "--units",
          "\xC2\x9B"
          "2J",
          "x.dn"},
         "(got \"\\u009b2J\")"},
        {{"calc", "5 \x1b"}, "dentara-cli calc: Unexpected \"\\x1b\""},
        {{"outline", "--colour\n", "x"}, "unknown option --colour\\n (see --help)"},
        {{"bogus\r"}, "dentara-cli: unknown command 'bogus\\r'"},
        {{"check", "/nonexistent/\ttab.dn"}, "/nonexistent/\\ttab.dn: No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const CliResult r = runCli(c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos);
    }
    const CliResult longValue = runCli({"pair", "--kind", std::string(10'000, 'k')});
    EXPECT_EQ(longValue.err,
              "dentara-cli pair: --kind: expected external, internal or rack (got \"" +
                  std::string(60, 'k') + "…\")\n");
    const CliResult longUnit =
        runCli({"calc", "--quantity", "length", "5 " + std::string(10'000, 'u')});
    EXPECT_EQ(longUnit.code, 1);
    EXPECT_LT(longUnit.err.size(), 500u);
    EXPECT_TRUE(longUnit.err.ends_with("…\n"));
}

TEST(CliRunner, NumbersInTheJavaScriptLayout) {
    for (const Args& args :
         {Args{"outline"}, Args{"pair"}, Args{"outline", "--kind", "sprocket"},
          Args{"geometry", kData + "/full_train.dn"}, Args{"solve", kData + "/full_train.dn"},
          Args{"info", "--json", kData + "/full_train.dn"}}) {
        SCOPED_TRACE(args.front());
        const CliResult r = runCli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.find(".0,"), std::string::npos);
        EXPECT_EQ(r.out.find(".0]"), std::string::npos);
        EXPECT_EQ(r.out.find(".0}"), std::string::npos);
        EXPECT_TRUE(r.out.ends_with("}\n"));
    }
    EXPECT_NE(runCli({"outline"}).out.find(R"("r":15,"rb":14.095389311788626,"ra":17,"rf":12.5,)"),
              std::string::npos);
}

// A stream buffer that takes nothing, as a full disk or a closed pipe.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// A stream buffer that runs out of memory on the first write.
class StarvedBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { throw std::bad_alloc(); }
    std::streamsize xsputn(const char*, std::streamsize) override { throw std::bad_alloc(); }
};

TEST(CliRunner, AFullOutputFails) {
    for (const Args& args :
         {Args{"new"}, Args{"format", kData + "/full_train.dn"},
          Args{"geometry", kData + "/full_train.dn"}, Args{"solve", kData + "/full_train.dn"},
          Args{"calc", "1+1"}, Args{"outline"}, Args{"--version"}}) {
        SCOPED_TRACE(args.front());
        FullBuffer full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(cli::runCli(args, in, out, err), 1);
        const std::string prefix =
            args.front() == "--version" ? "dentara-cli" : "dentara-cli " + args.front();
        EXPECT_EQ(err.str(), prefix +
                                 ": could not write the output: the disk may be full or the "
                                 "output closed\n");
    }
}

TEST(CliRunner, OutOfMemoryIsOneLine) {
    StarvedBuffer starved;
    std::ostream out(&starved);
    out.exceptions(std::ios::badbit);  // lets the buffer's exception through, as memory runs out
    std::istringstream in;
    std::ostringstream err;
    EXPECT_EQ(cli::runCli({"format", kData + "/full_train.dn"}, in, out, err), 1);
    EXPECT_EQ(err.str(), "dentara-cli format: out of memory\n");
}

}  // namespace
}  // namespace dentara::cli
