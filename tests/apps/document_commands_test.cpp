// dentara-cli check, format and new, run in-process: their output, their error messages and
// their exit codes. Fixtures in tests/data were written by a JavaScript program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

// The fixture folder comes from the DENTARA_TEST_DATA macro the tests are compiled with.
const std::string kData = DENTARA_TEST_DATA;
// The fixed opening of every "cannot read" message. The reason follows it, such as "It is empty."
// or kNotAnObject and a Dentara 2 reason.
const std::string kUnreadable =
    "This file could not be read as a Dentara 3 or Dentara 2 document. ";
const std::string kNotAnObject =
    "It is not a JSON object (it does not begin with \"{\"), nor a Dentara 2 code: ";

using CliRun = testing::CliResult;

CliRun run(const Args& args) {
    return testing::runCli(args);
}

// Passes `input` as standard input, which a command reads when its DESIGN argument is "-".
CliRun runWithInput(const Args& args, const std::string& input) {
    return testing::runCli(args, input);
}

// The file is read in binary mode, so expected and actual output are compared byte for byte, line
// endings included.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// new prints the default document, identical byte for byte to the default.dn fixture.
TEST(NewCommand, WritesTheDefaultDocument) {
    const CliRun r = run({"new"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, fileText(kData + "/default.dn"));
    EXPECT_EQ(r.err, "");
}

// A complete, undamaged document formats to exactly its own text.
TEST(FormatCommand, WritesACompleteDocumentBackUnchanged) {
    const std::string path = kData + "/full_train.dn";
    const CliRun r = run({"format", path});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, fileText(path));
}

// The repaired form is itself a design that formats to the same text, and the input file is
// left as it was.
TEST(FormatCommand, WritesTheRepairedDocumentAndLeavesTheInputAlone) {
    const std::string path = kData + "/damaged.dn";
    const std::string before = fileText(path);
    const CliRun first = run({"format", path});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(fileText(path), before);
    // The repaired text must differ from the damaged input, so repair really changed something.
    EXPECT_NE(first.out, before);
    // Formatting the repaired text again through standard input gives the same text, so repair is
    // a fixed point.
    const CliRun second = runWithInput({"format", "-"}, first.out);
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(second.out, first.out);
}

TEST(CheckCommand, ReportsPartsDrivesAndFingerprint) {
    const CliRun r = run({"check", kData + "/full_train.dn"});
    ASSERT_EQ(r.code, 0) << r.err;
    const char* lines[] = {
        "#1 Spur Gear N15 \"Motor \\\"A\\\"\\n\xE2\x9A\x99 \xF0\x9F\x98\x80\", driver\n",
        "#2 Spur Gear N40, on #1 by mesh\n",
        "#3 Internal Gear N60, on #2 by axle\n",
        "#4 Rack Gear L24, on #2 by mesh\n",
        "#5 Planetary Gear Set N30-9-12, on #1 by axle\n",
        "#6 Chain Wheel Set N18/12, on #3 by axle\n",
        "#7 Belt Wheel Set N20/32, on #6 by axle\n",
        "1: #1, -12.5 rpm, power 40 W\n",
        "3: #5 Ring Gear, 0 rpm, torque 0 N·m\n",
        "Fingerprint: 7160247703306646\n",
        "From Dentara 2: no\n",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    }
}

// The JSON report has exactly these members: fingerprint, dn2, objects and drives. objects[3] is
// the object with id 4, and drives[1] has id 3. The root object's parentId is null.
TEST(CheckCommand, JsonReportHasTheFourMembers) {
    const CliRun r = run({"check", "--json", kData + "/full_train.dn"});
    ASSERT_EQ(r.code, 0) << r.err;
    // With allow_exceptions set to false, nlohmann::json returns a discarded value on bad text, so
    // is_object fails the test instead of throwing.
    const auto report = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << r.out;
    EXPECT_EQ(report["fingerprint"], 7160247703306646u);
    EXPECT_EQ(report["dn2"], false);
    ASSERT_EQ(report["objects"].size(), 7u);
    EXPECT_EQ(report["objects"][3],
              nlohmann::json::parse(R"({"id": 4, "type": "rack", "label": "L24",
        "name": "", "parentId": 2, "connection": "mesh", "root": false})"));
    EXPECT_EQ(report["objects"][0]["parentId"], nullptr);
    ASSERT_EQ(report["drives"].size(), 2u);
    EXPECT_EQ(report["drives"][1],
              nlohmann::json::parse(R"({"id": 3, "objectId": 5, "member": "ring",
        "rpm": 0, "load": {"mode": "torque", "value": 0}})"));
}

// After repair the remaining object ids keep their gaps (4 and 6 to 8 are absent), so ids are not
// renumbered.
TEST(CheckCommand, ReadsStandardInputAndRepairs) {
    const CliRun r = runWithInput({"check", "--json", "-"}, fileText(kData + "/damaged.dn"));
    ASSERT_EQ(r.code, 0) << r.err;
    const auto report = nlohmann::json::parse(r.out, nullptr, false);
    std::vector<int> ids;
    for (const auto& o : report["objects"]) ids.push_back(o["id"]);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 5, 9}));
}

// Fixtures are made in a temporary folder: a text file that is no design, an empty file, and a
// path that does not exist. Each unnamed ofstream is closed at the end of its statement, so the
// file is complete before it is read.
TEST(DocumentCommands, ErrorsAndExitCodes) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "dentara_cli_test";
    std::filesystem::create_directories(dir);
    const std::string notADesign = (dir / "notes.dn").string();
    std::ofstream(notADesign) << "just some notes, no design";
    const std::string emptyFile = (dir / "empty.dn").string();
    std::ofstream(emptyFile).flush();
    const std::string missing = (dir / "missing.dn").string();

    // Problems with reading a file exit 1, and misuse of the arguments exits 2. Standard error is
    // compared whole when `exact` is set. Otherwise only a fragment is searched for, as with the
    // operating system's "Is a directory" text.
    struct Case {
        Args args;
        int code;
        std::string err;  // the whole of stderr, or a part of it when `exact` is false
        bool exact;
    };
    const Case cases[] = {
        {{"check", missing},
         1,
         "dentara-cli check: " + missing + ": No such file or directory\n",
         true},
        {{"format", missing},
         1,
         "dentara-cli format: " + missing + ": No such file or directory\n",
         true},
        {{"check", dir.string()}, 1, "Is a directory", false},
        {{"check", notADesign},
         1,
         "dentara-cli check: " + notADesign + ": " + kUnreadable + kNotAnObject +
             "the Dentara 2 code has fewer fields than a design needs.\n",
         true},
        {{"format", notADesign},
         1,
         "dentara-cli format: " + notADesign + ": " + kUnreadable + kNotAnObject +
             "the Dentara 2 code has fewer fields than a design needs.\n",
         true},
        {{"check", "--json", emptyFile},
         1,
         "dentara-cli check: " + emptyFile + ": " + kUnreadable + "It is empty.\n",
         true},
        {{"check"}, 2, "expected one DESIGN", false},
        {{"check", notADesign, emptyFile}, 2, "expected one DESIGN", false},
        {{"format"}, 2, "expected one DESIGN", false},
        {{"check", "--pretty", notADesign}, 2, "unknown option --pretty", false},
        {{"format", "--json", notADesign}, 2, "unknown option --json", false},
        {{"new", "extra"}, 2, "unexpected argument 'extra'", false},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        // Every failure leaves standard output empty.
        EXPECT_EQ(r.out, "");
        if (c.exact)
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // Input read from standard input is named "standard input" where a path would appear. Its text
    // fails with a different Dentara 2 reason than the notes file.
    const CliRun fromStdin = runWithInput({"format", "-"}, "d3:notalink");
    EXPECT_EQ(fromStdin.code, 1);
    EXPECT_EQ(fromStdin.err, "dentara-cli format: standard input: " + kUnreadable + kNotAnObject +
                                 "the Dentara 2 code holds a character outside its alphabet.\n");
    // The EXPECT checks above do not return early, so the temporary folder is removed even when a
    // case fails.
    std::filesystem::remove_all(dir);
}

// Each command's --help exits 0 and writes a usage text to standard output that begins with
// "Usage: dentara-cli" and the command name.
TEST(DocumentCommands, HelpIsOnStandardOutput) {
    for (const char* command : {"check", "format", "new"}) {
        SCOPED_TRACE(command);
        const CliRun r = run({command, "--help"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out.rfind(std::string("Usage: dentara-cli ") + command, 0), 0u);
    }
}

}  // namespace
}  // namespace dentara::cli
