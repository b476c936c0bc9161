// dentara-cli share and import-link, run in-process, and the document commands on files of the
// previous version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "persist/document_file.h"
#include "persist/share_link.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::runCli;
using dentara::testing::runCliWithInput;

// Directory of the test fixtures, given at build time by the DENTARA_TEST_DATA macro.
const std::string kData = DENTARA_TEST_DATA;

// Reads the fixture whole, in binary mode, and parses it with readDocumentText. The value() call
// throws if the text does not parse, so a broken fixture fails the test instead of giving an empty
// document.
document::Document fixture(const std::string& name) {
    std::ifstream in(kData + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return persist::readDocumentText(text.str()).value().document;
}

TEST(ShareCommand, PrintsTheCodeOrTheUrlOnOneLine) {
    const auto code = runCli({"share", kData + "/full_train.dn"});
    ASSERT_EQ(code.code, 0) << code.err;
    // The plain output is exactly the shareCode of the parsed fixture followed by one newline.
    EXPECT_EQ(code.out, persist::shareCode(fixture("full_train.dn")) + "\n");
    EXPECT_EQ(code.err, "");

    const auto url = runCli({"share", "--url", kData + "/full_train.dn"});
    ASSERT_EQ(url.code, 0) << url.err;
    // With --url the same code, newline included, follows the "dentara:/#" prefix.
    EXPECT_EQ(url.out, "dentara:/#" + code.out);
}

TEST(ShareCommand, RefusesWhatIsNoDesign) {
    // Exit code 1 covers input that reads but is no design ("hello" on stdin through "-") and a
    // missing file. Exit code 2 covers usage errors: no path, or an unknown option such as
    // --short.
    EXPECT_EQ(runCliWithInput({"share", "-"}, "hello").code, 1);
    EXPECT_EQ(runCli({"share", kData + "/no-such.dn"}).code, 1);
    EXPECT_EQ(runCli({"share"}).code, 2);
    EXPECT_EQ(runCli({"share", "--short", kData + "/default.dn"}).code, 2);
}

// The design comes back in the file form with the view settings of a new design: the sender's
// dark theme and switches stay behind.
TEST(ImportLinkCommand, WritesTheLinkedDesignWithNewViewSettings) {
    const auto url = runCli({"share", "--url", kData + "/full_train.dn"});
    ASSERT_EQ(url.code, 0);
    // The expected design is the shared form of the fixture with the view settings of
    // defaultDocument copied onto it.
    const document::Document expected = document::copyViewSettings(
        persist::sharedDocument(fixture("full_train.dn")), document::defaultDocument());
    const std::string text = persist::documentText(expected);

    // A newline and two spaces are inserted at offset 40 of the link. Each form then gives the
    // same file text: the clean link, the broken link as an argument, and the broken link read
    // from stdin.
    std::string broken = url.out;
    broken.insert(40, "\n  ");
    for (const auto& run : {runCli({"import-link", url.out}), runCli({"import-link", broken}),
                            runCliWithInput({"import-link", "-"}, broken)}) {
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, text);
        EXPECT_EQ(run.err, "");
    }
}

TEST(ImportLinkCommand, BadLinksFailWithOneLine) {
    const auto url = runCli({"share", "--url", kData + "/default.dn"});
    // The three bad links are a link cut in half, a bad percent escape and a malformed code.
    for (const std::string& text : {url.out.substr(0, url.out.size() / 2), std::string("%zz"),
                                    std::string("dentara:/#d3:!!!!")}) {
        SCOPED_TRACE(text);
        const auto run = runCli({"import-link", text});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("dentara-cli import-link: ")) << run.err;
        // Each error is exactly one line on stderr.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
    }
    EXPECT_EQ(runCli({"import-link"}).code, 2);
    EXPECT_EQ(runCli({"import-link", "a", "b"}).code, 2);
}

// A previous-version file is a single line of link code; the document commands open it.
TEST(PreviousVersionFiles, OpenInTheDocumentCommands) {
    // The process id in the name keeps parallel test runs from sharing the file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("dentara-dn2-" + std::to_string(::getpid()) + ".dn"))
                                 .string();
    // One line of comma-separated numbers is the previous-version form. check reads it as two
    // objects, the second an internal gear with a mesh connection.
    std::ofstream(path) << "0,0,96,12,0,0,0,2,0,20,0,12.7,20,0,0,0,0,0,"
                           "0,0,40,0,12.7,20,45,1,0,0,0,0,12345\n";
    const auto check = runCli({"check", "--json", path});
    ASSERT_EQ(check.code, 0) << check.err;
    const auto report = nlohmann::json::parse(check.out);
    EXPECT_TRUE(report["dn2"].get<bool>());
    ASSERT_EQ(report["objects"].size(), 2u);
    EXPECT_EQ(report["objects"][1]["type"], "internal");
    EXPECT_EQ(report["objects"][1]["connection"], "mesh");

    const auto format = runCli({"format", path});
    ASSERT_EQ(format.code, 0) << format.err;
    const auto again = persist::readDocumentText(format.out);
    ASSERT_TRUE(again);
    // format writes the current form, so parsing its output again no longer reports dn2.
    EXPECT_FALSE(again->dn2);
    EXPECT_EQ(runCli({"geometry", path}).code, 0);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace dentara::cli
