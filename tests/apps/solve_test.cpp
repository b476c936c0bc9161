// dentara-cli solve, run in-process: the kinematic solution as JSON for small designs written
// here, the --time moment, every kind in a complete file, and the errors the document commands
// share.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "core/document/document.h"
#include "core/document/drives.h"
#include "persist/document_file.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using Json = nlohmann::json;
using document::Connection;
using document::Kind;
using document::Member;
using document::Role;
using testing::runCli;

constexpr double kPi = std::numbers::pi;
const std::string kData = DENTARA_TEST_DATA;

// The default design with children added under the given parents; returns the file path.
struct Child {
    Kind kind;
    int parent;
    Connection connection;
    double angle;
    int N = 0;  // teeth of a gear, when not the default
};

std::string writeDocument(const std::string& name, const document::Document& doc) {
    const std::string path = ::testing::TempDir() + "/solve_" + name + ".dn";
    std::ofstream(path, std::ios::binary) << persist::documentText(doc);
    return path;
}

std::string writeDesign(const std::string& name, const std::vector<Child>& children) {
    document::Document doc = document::defaultDocument();
    for (const Child& c : children) {
        document::Object o = document::newObject(c.kind, doc.nextId);
        o.parentId = ObjectId{c.parent};
        o.connection = c.connection;
        o.angle = c.angle;
        if (c.N) std::get<document::GearParams>(o.params).N = c.N;
        doc.objects[o.id] = o;
        doc.nextId = ObjectId{doc.nextId.value + 1};
    }
    return writeDocument(name, doc);
}

Json solve(const Args& args) {
    const testing::CliResult r = runCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

TEST(SolveCommand, MeshingGearsAtAMoment) {
    const std::string path = writeDesign("pair", {{Kind::Gear, 1, Connection::Mesh, kPi / 2, 30}});
    const Json j = solve({"solve", "--time", "10", path});
    EXPECT_EQ(j["drives"], Json::array({6}));
    EXPECT_EQ(j["time"], 10);
    const Json& driver = j["objects"]["1"];
    EXPECT_EQ(driver["rot"]["k"], Json({{"0", 1}}));
    EXPECT_EQ(driver["speed"], 6);
    EXPECT_EQ(driver["ratio"], 1);
    EXPECT_NEAR(driver["angle"].get<double>(), 2 * kPi, 1e-12);  // one turn in 10 s at 6 rpm
    const Json& child = j["objects"]["2"];
    EXPECT_EQ(child["type"], "gear");
    EXPECT_EQ(child["level"], 0);
    EXPECT_NEAR(child["x"].get<double>(), 0, 1e-12);
    EXPECT_NEAR(child["y"].get<double>(), 45, 1e-12);
    EXPECT_EQ(child["rot"]["k"], Json({{"0", -0.5}}));
    EXPECT_EQ(child["speed"], -3);
    EXPECT_EQ(child["ratio"], -0.5);
    EXPECT_NEAR(child["angle"].get<double>(), child["rot"]["c"].get<double>() - kPi, 1e-12);
    // Without --time there is no moment.
    const Json plain = solve({"solve", path});
    EXPECT_FALSE(plain.contains("time"));
    EXPECT_FALSE(plain["objects"]["2"].contains("angle"));
}

TEST(SolveCommand, PlanetarySetListsItsMembers) {
    const std::string path = writeDesign("planetary", {{Kind::Planetary, 1, Connection::Axle, 0}});
    const Json j = solve({"solve", "--time", "2.5", path});
    const Json& set = j["objects"]["2"];
    EXPECT_EQ(set["type"], "planetary");
    EXPECT_EQ(set["level"], 1);
    EXPECT_EQ(set["output"], "carrier");
    EXPECT_NEAR(set["ratio"].get<double>(), 12.0 / 42, 1e-12);
    EXPECT_EQ(set["sun"]["speed"], 6);
    EXPECT_EQ(set["ring"]["speed"], 0);
    EXPECT_EQ(set["ring"]["rot"]["k"], Json::object());  // held: no drive moves it
    EXPECT_NEAR(set["carrier"]["speed"].get<double>(), 6 * 12.0 / 42, 1e-12);
    EXPECT_EQ(set["carrier"]["rot"], set["rot"]);
    ASSERT_EQ(set["planets"].size(), 3u);
    for (const Json& planet : set["planets"]) {
        EXPECT_TRUE(planet.contains("phi"));
        EXPECT_TRUE(planet.contains("angle"));
        // Every planet sits a carrier radius from the centre.
        EXPECT_NEAR(
            std::hypot(planet["x"].get<double>(), planet["y"].get<double>()),
            std::hypot(set["planets"][0]["x"].get<double>(), set["planets"][0]["y"].get<double>()),
            1e-9);
    }
}

// The default gear and `sets` planetary sets, on the root's axle or each on the one before, each
// with a drive of its own on its ring or, in every other set, its sun; drive d at d + 0.5 rpm.
document::Document setsWithOwnDrives(int sets, bool chain) {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= sets + 1; ++i) {
        document::Object set = document::newObject(Kind::Planetary, ObjectId{i});
        set.parentId = ObjectId{chain ? i - 1 : 1};
        set.connection = Connection::Axle;
        doc.objects[set.id] = set;
        doc.nextId = ObjectId{i + 1};
        document::setPlanetaryRole(doc, set.id, i % 2 ? Member::Sun : Member::Ring, Role::Input2);
    }
    for (std::size_t d = 1; d < doc.drives.size(); ++d) doc.drives[d].rpm = double(d) + 0.5;
    return doc;
}

// Eleven sets on the root's axle: a form names only the drives it moves with, by their place
// in "drives".
TEST(SolveCommand, FormsListOnlyTheirOwnDrives) {
    const document::Document doc = setsWithOwnDrives(11, false);
    ASSERT_EQ(doc.drives.size(), 12u);
    const Json j = solve({"solve", writeDocument("own_drives", doc)});
    ASSERT_EQ(j["drives"].size(), 12u);
    for (std::size_t d = 1; d < doc.drives.size(); ++d) {
        const document::DriveTarget& target = doc.drives[d].target;
        ASSERT_TRUE(target.member);
        const bool sunDriven = *target.member == Member::Sun;
        const std::string index = std::to_string(d);
        SCOPED_TRACE(index);
        const Json& set = j["objects"][std::to_string(target.objectId.value)];
        const Json& driven = set[sunDriven ? "sun" : "ring"];
        const Json& input = set[sunDriven ? "ring" : "sun"];
        EXPECT_EQ(driven["rot"]["k"], Json({{index, 1}}));
        EXPECT_EQ(driven["speed"], j["drives"][d]);
        EXPECT_EQ(input["rot"]["k"], Json({{"0", 1}}));
        // The carrier: sun·12/42 + ring·30/42, and nothing of the other sets' drives.
        const Json& carrier = set["carrier"]["rot"]["k"];
        EXPECT_EQ(carrier.size(), 2u);
        EXPECT_NEAR(carrier.value("0", 0.0), sunDriven ? 30.0 / 42 : 12.0 / 42, 1e-12);
        EXPECT_NEAR(carrier.value(index, 0.0), sunDriven ? 12.0 / 42 : 30.0 / 42, 1e-12);
        for (const Json& planet : set["planets"]) {
            EXPECT_EQ(planet["phi"]["k"], carrier);
            EXPECT_EQ(planet["rot"]["k"].size(), 2u);
            EXPECT_TRUE(planet["rot"]["k"].contains("0"));
            EXPECT_TRUE(planet["rot"]["k"].contains(index));
        }
    }
}

// Every piece's printed form gives its printed speed and, at the moment, its angle: c plus
// k[i] times drive i's rate (its angle) summed over the drives "k" names.
TEST(SolveCommand, SpeedsAndAnglesFollowTheForms) {
    constexpr double kTime = 1.5;  // s
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"every kind", kData + "/full_train.dn"},
        {"sets on one axle", writeDocument("axle_sets", setsWithOwnDrives(11, false))},
        {"a chain of sets", writeDocument("chained_sets", setsWithOwnDrives(40, true))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json j = solve({"solve", "--time", std::to_string(kTime), c.path});
        const Json& rpms = j["drives"];
        int pieces = 0;
        // `scale`: speed per rate of the form (2π for a rack's mm/min, else 1).
        const auto check = [&](const Json& form, const Json& speed, const Json& angle,
                               double scale) {
            ++pieces;
            double rate = 0, value = form["c"].get<double>();
            for (const auto& [drive, k] : form["k"].items()) {
                const std::size_t d = std::stoul(drive);
                ASSERT_EQ(std::to_string(d), drive);
                ASSERT_LT(d, rpms.size());
                EXPECT_NE(k.get<double>(), 0) << drive;
                rate += k.get<double>() * rpms[d].get<double>();
                value += k.get<double>() * rpms[d].get<double>() * 2 * kPi / 60 * kTime;
            }
            EXPECT_NEAR(speed.get<double>(), scale * rate, 1e-9 * (1 + std::abs(rate)));
            EXPECT_NEAR(angle.get<double>(), value, 1e-9 * (1 + std::abs(value)));
        };
        for (const auto& [id, o] : j["objects"].items()) {
            SCOPED_TRACE(id);
            if (o.contains("travel")) check(o["travel"], o["speed"], o["position"], 2 * kPi);
            if (o["rot"].is_object()) check(o["rot"], o["speed"], o["angle"], 1);
            for (const char* member : {"sun", "carrier", "ring"})
                if (o.contains(member))
                    check(o[member]["rot"], o[member]["speed"], o[member]["angle"], 1);
            for (const char* list : {"planets", "wheels"})
                if (o.contains(list))
                    for (const Json& piece : o[list])
                        check(piece["rot"], piece["speed"], piece["angle"], 1);
        }
        EXPECT_GT(pieces, 10);
    }
}

TEST(SolveCommand, RackGivesTravel) {
    const std::string path = writeDesign("rack", {{Kind::Rack, 1, Connection::Mesh, -kPi / 2}});
    const Json j = solve({"solve", "--time=5", path});
    const Json& rack = j["objects"]["2"];
    EXPECT_FALSE(rack.contains("rot"));
    EXPECT_EQ(rack["travel"]["k"], Json({{"0", 15}}));
    EXPECT_NEAR(rack["speed"].get<double>(), 15 * 6 * 2 * kPi, 1e-9);  // mm/min
    EXPECT_NEAR(rack["position"].get<double>(), rack["travel"]["c"].get<double>() + 15 * kPi,
                1e-9);  // half a turn
}

TEST(SolveCommand, EveryKindOfACompleteFile) {
    const Json j = solve({"solve", "--time", "1", kData + "/full_train.dn"});
    EXPECT_EQ(j["drives"].size(), 2u);
    EXPECT_EQ(j["drives"][0], -12.5);
    EXPECT_FALSE(j["objects"].empty());
    bool planetary = false;
    for (const auto& [id, o] : j["objects"].items()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(o.contains("level"));
        if (o["type"] == "planetary") {
            planetary = true;
            // The carrier moves with drive 1 through the sun and with the ring's own drive.
            EXPECT_EQ(o["sun"]["rot"]["k"], Json({{"0", 1}}));
            EXPECT_EQ(o["ring"]["rot"]["k"], Json({{"1", 1}}));
            EXPECT_EQ(o["rot"]["k"].size(), 2u);
            EXPECT_NEAR(o["rot"]["k"]["0"].get<double>(), 12.0 / 42, 1e-12);
            EXPECT_NEAR(o["rot"]["k"]["1"].get<double>(), 30.0 / 42, 1e-12);
        }
    }
    EXPECT_TRUE(planetary);
}

TEST(SolveCommand, Errors) {
    struct Case {
        Args args;
        int code;
        std::string err;  // the start of the message
    };
    const std::string missing = ::testing::TempDir() + "/no_such_design.dn";
    const std::string junk = ::testing::TempDir() + "/solve_junk.dn";
    std::ofstream(junk) << "{\"version\": [";
    const Case cases[] = {
        {{"solve"}, 2, "dentara-cli solve: expected one DESIGN"},
        {{"solve", "a.dn", "b.dn"}, 2, "dentara-cli solve: expected one DESIGN"},
        {{"solve", "--time", "soon", junk}, 2, "dentara-cli solve: --time: expected a number"},
        {{"solve", "--speed", "2", junk}, 2, "dentara-cli solve: "},
        {{"solve", missing}, 1, "dentara-cli solve: " + missing + ": "},
        {{"solve", junk},
         1,
         "dentara-cli solve: " + junk +
             ": This file could not be read as a Dentara 3 or Dentara 2 document. Unexpected end "
             "of text at line 1, column 14.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const testing::CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(r.out, "");
    }
    const testing::CliResult help = runCli({"solve", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--time SECONDS"), std::string::npos);
}

}  // namespace
}  // namespace dentara::cli
