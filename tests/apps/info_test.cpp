// dentara-cli info, run in-process: the read-outs of a small pair written here, as JSON and as
// text, the unit switch, warnings, every kind in a complete file, and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "apps/dentara-cli/design_input.h"
#include "core/document/document.h"
#include "persist/document_file.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using Json = nlohmann::json;
using testing::runCli;

// The folder of test designs, given to the build as the DENTARA_TEST_DATA macro.
const std::string kData = DENTARA_TEST_DATA;

// The default 15-tooth driver with a 30-tooth gear in mesh above it; returns the file path.
std::string writePair(const std::string& name, int driverTeeth = 15) {
    // std::get throws unless object 1's params hold GearParams, so this relies on the default
    // document's first object being a gear.
    document::Document doc = document::defaultDocument();
    std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).N = driverTeeth;
    document::Object o = document::newObject(document::Kind::Gear, ObjectId{2});
    o.parentId = ObjectId{1};
    o.connection = document::Connection::Mesh;
    // PairAsJson expects the partner's centre at "0, 45 mm". That is the centre distance 45 along
    // this angle, measured from the driver at the origin.
    o.angle = std::acos(0.0);  // straight up
    std::get<document::GearParams>(o.params).N = 30;
    doc.objects[o.id] = o;
    // nextId must lie past every id in use. 3 follows the two objects written here.
    doc.nextId = ObjectId{3};
    // Each caller passes its own name, so every test gets its own file in the temporary folder.
    const std::string path = ::testing::TempDir() + "/info_" + name + ".dn";
    std::ofstream(path, std::ios::binary) << persist::documentText(doc);
    return path;
}

// Runs the command and expects exit 0 and an empty stderr. Parsing without exceptions returns a
// discarded value on bad output, so the test records the failure and carries on instead of
// aborting.
Json info(const Args& args) {
    const testing::CliResult r = runCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

// The value of the first row with that label, or "" when there is none.
std::string rowValue(const Json& object, const std::string& label) {
    // Each row is a two-element array of label and value.
    for (const Json& row : object.at("rows"))
        if (row.at(0) == label) return row.at(1).get<std::string>();
    return "";
}

TEST(CliInfo, PairAsJson) {
    const Json j = info({"info", "--json", writePair("json")});
    ASSERT_TRUE(j.contains("drives") && j.contains("status") && j.contains("objects"));
    EXPECT_EQ(j["status"], Json::array({"D1 0 rev"}));
    EXPECT_EQ(j["drives"][0]["note"], "Input: 1 N·m · 0.63 W");

    const Json& driver = j["objects"]["1"];
    const Json& partner = j["objects"]["2"];
    EXPECT_EQ(driver["type"], "gear");
    // 6 rpm is the drive speed. The partner turns at −6 × 15 / 30 = −3 rpm: half as fast, and the
    // other way.
    EXPECT_DOUBLE_EQ(driver["speed"].get<double>(), 6);
    EXPECT_DOUBLE_EQ(partner["speed"].get<double>(), -3);
    EXPECT_EQ(driver["ratio"], "1:1");
    EXPECT_EQ(partner["ratio"], "1:2");
    EXPECT_NEAR(driver["torque"].get<double>(), 1, 1e-12);
    // The torque scales with the tooth ratio: 1 N·m × 30 / 15 = 2 N·m.
    EXPECT_NEAR(partner["torque"].get<double>(), 2, 1e-9);
    // Power is torque times angular speed: 1 N·m × 6 × 2π / 60 rad/s ≈ 0.628 W. The drive note
    // shows this rounded to 0.63 W.
    EXPECT_NEAR(driver["power"].get<double>(), 6 * 2 * std::numbers::pi / 60, 1e-12);
    EXPECT_FALSE(driver.contains("forces")) << "the root meshes with no parent";
    ASSERT_TRUE(partner.contains("forces"));
    // The driver's 1 N·m acts at its 15 mm pitch radius, so Ft = 1 / 0.015 ≈ 66.67 N. The text
    // test shows the same value.
    const double Ft = 1 / 0.015;
    EXPECT_NEAR(partner["forces"]["Ft"].get<double>(), Ft, 1e-9);
    // Fr = Ft × tan 20° and Fn = Ft / cos 20° at the 20° pressure angle. Fa is zero because a spur
    // gear has no helix.
    EXPECT_NEAR(partner["forces"]["Fr"].get<double>(), Ft * std::tan(20 * std::numbers::pi / 180),
                1e-9);
    EXPECT_EQ(partner["forces"]["Fa"].get<double>(), 0);
    EXPECT_NEAR(partner["forces"]["Fn"].get<double>(), Ft / std::cos(20 * std::numbers::pi / 180),
                1e-9);

    EXPECT_EQ(driver["rows"][0], Json::array({"Object", "#1 Spur Gear"}));
    EXPECT_EQ(rowValue(partner, "Speed"), "-3 rpm ↻ CW");
    EXPECT_EQ(rowValue(partner, "Center"), "0, 45 mm");
    EXPECT_EQ(rowValue(partner, "Torque"), "2 N·m");
    EXPECT_EQ(driver["status"][0], "#1 15T 0 rev");
    EXPECT_EQ(driver["status"][1], "#2 30T 0 rev");
    // Whether one or two tooth pairs are engaged depends on where the teeth stand, so either line
    // is accepted.
    const std::string contact = driver["status"][2];
    EXPECT_TRUE(contact == "1 tooth pair in contact" || contact == "2 tooth pairs in contact")
        << contact;
    EXPECT_TRUE(driver["warnings"].empty());
}

TEST(CliInfo, UnitsFromTheOptionOrTheDesign) {
    const std::string path = writePair("units");
    const Json imperial = info({"info", "--json", "--units", "imperial", path});
    // 45 mm / 25.4 ≈ 1.772 in, and 2 N·m ≈ 17.701 lbf·in.
    EXPECT_EQ(rowValue(imperial["objects"]["2"], "Center"), "0, 1.772 in");
    EXPECT_EQ(rowValue(imperial["objects"]["2"], "Torque"), "17.701 lbf·in");
    // full_train.dn is saved in imperial units; --units metric wins over it.
    const std::string train = kData + "/full_train.dn";
    EXPECT_TRUE(
        rowValue(info({"info", "--json", train})["objects"]["1"], "Center").ends_with(" in"));
    EXPECT_TRUE(
        rowValue(info({"info", "--json", "--units=metric", train})["objects"]["1"], "Center")
            .ends_with(" mm"));
}

TEST(CliInfo, WarningsAreListed) {
    // Six teeth without a profile shift are undercut.
    const Json j = info({"info", "--json", writePair("undercut", 6)});
    const Json& warnings = j["objects"]["1"]["warnings"];
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), "Undercut: consider a profile shift"),
              warnings.end());
    // Text output puts warnings under an indented "Warnings" heading. The search for the warning
    // starts at that heading, so the warning must appear below it.
    const testing::CliResult text = runCli({"info", writePair("undercut_text", 6)});
    const auto heading = text.out.find("\n  Warnings\n");
    ASSERT_NE(heading, std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n    Undercut: consider a profile shift\n", heading),
              std::string::npos)
        << text.out;
}

TEST(CliInfo, TextShowsTheSameRows) {
    const testing::CliResult r = runCli({"info", writePair("text")});
    ASSERT_EQ(r.code, 0) << r.err;
    // In #2's section, its own status line comes before #1's. The JSON status of #1 lists #1
    // first.
    for (const char* expected :
         {"Drives:\n  D1: 6 rpm, Input: 1 N·m · 0.63 W\n", "Status:\n  D1 0 rev\n",
          "\n#2 Spur Gear\n  Object: #2 Spur Gear\n", "  Speed: -3 rpm ↻ CW\n",
          "  Mesh with parent #1\n    Center distance: 45 mm\n", "    Tangential Ft: 66.67 N\n",
          "  Status\n    #2 30T 0 rev\n    #1 15T 0 rev\n"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
    // Objects are printed in tree order, so the root #1 comes before its child.
    EXPECT_LT(r.out.find("#1 Spur Gear"), r.out.find("#2 Spur Gear")) << "tree order";
}

TEST(CliInfo, EveryPartOfACompleteDesign) {
    const Json j = info({"info", "--json", kData + "/full_train.dn"});
    ASSERT_FALSE(j["objects"].empty());
    for (const auto& [id, object] : j["objects"].items()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(object["rows"][0][0], "Object");
        EXPECT_FALSE(object["status"].empty());
        EXPECT_TRUE(object["torque"].is_number());
        // Every row has exactly two cells, a label and a value.
        for (const Json& row : object["rows"]) ASSERT_EQ(row.size(), 2u);
    }
    EXPECT_EQ(j["drives"].size(), j["status"].size()) << "one status line per drive";
}

TEST(CliInfo, RefusesBadInput) {
    struct Case {
        const char* name;
        Args args;
        int code;
        std::string message;  // found in stderr
    };
    const std::string notADesign = ::testing::TempDir() + "/info_not_a_design.dn";
    // Truncated JSON: the file opens but cannot be read as a design.
    std::ofstream(notADesign) << "{\"hello\": [1, 2";
    const std::string good = writePair("refuse");
    // Usage errors exit 2 and read errors exit 1. In every case stdout stays empty and stderr
    // contains the message.
    const Case cases[] = {
        {"no design", {"info"}, 2, "dentara-cli info: expected one DESIGN"},
        {"two designs", {"info", good, good}, 2, "expected one DESIGN"},
        {"missing file", {"info", "/nonexistent/design.dn"}, 1, "/nonexistent/design.dn: "},
        {"not a design", {"info", notADesign}, 1, kUnreadableDesign},
        {"unknown units",
         {"info", "--units", "furlongs", good},
         2,
         "--units: expected metric or imperial (got \"furlongs\")"},
        {"unknown option", {"info", "--colour", good}, 2, "dentara-cli info: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A damaged design may be recovered or refused, but it must not exit with any other code.
    const testing::CliResult damaged = runCli({"info", "--json", kData + "/damaged.dn"});
    EXPECT_TRUE(damaged.code == 0 || damaged.code == 1) << damaged.err;
    // --help succeeds even without a design.
    EXPECT_EQ(runCli({"info", "--help"}).code, 0);
}

}  // namespace
}  // namespace dentara::cli
