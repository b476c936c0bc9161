// dentara-cli view3d, run in-process: the fitted camera and what it shows, picks that hit and
// miss, the level of the selection with its projection setting, and bad options.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>

#include "core/document/document.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using Json = nlohmann::json;
using testing::runCli;

const std::string kFullTrain = DENTARA_TEST_DATA "/full_train.dn";

std::string writeDesign(const std::string& name, const document::Document& doc) {
    return testing::writeDesignFile("view3d_" + name, doc);
}

Json view3d(const Args& args) {
    const testing::CliResult r = runCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

TEST(CliView3d, FitsTheDefaultGearAndDescribesTheView) {
    const std::string path = writeDesign("default", document::defaultDocument());
    const Json j = view3d({"view3d", path});
    EXPECT_EQ(j["width"], 1280);
    EXPECT_EQ(j["height"], 820);
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["tolerance"], 0.01);
    const Json& cam = j["camera"];
    EXPECT_EQ(cam["yaw"], 0);
    EXPECT_EQ(cam["pitch"], 0.95);
    EXPECT_EQ(cam["orthographic"], true);
    EXPECT_EQ(j["view"], "fit");
    // The gear's box (its tips, within the preview tolerance) and its 6 mm face: the camera looks
    // at the box's centre on the ground, from where the sphere round it fills the view's height
    // (the smaller side) with 15 % to spare.
    const Json& b = j["targets"][0]["bounds"];
    EXPECT_NEAR(b["r"].get<double>(), 17, 0.01);
    const double x0 = b["x0"], x1 = b["x1"], y0 = b["y0"], y1 = b["y1"];
    EXPECT_NEAR(cam["target"]["x"].get<double>(), (x0 + x1) / 2, 1e-12);
    EXPECT_NEAR(cam["target"]["y"].get<double>(), (y0 + y1) / 2, 1e-12);
    EXPECT_EQ(cam["target"]["z"], 0);
    const double radius = std::hypot(x1 - x0, y1 - y0, 6) / 2;
    EXPECT_NEAR(cam["distance"].get<double>(),
                1.15 * radius / std::tan(17.5 * std::numbers::pi / 180), 1e-9);
    EXPECT_EQ(j["zTop"], 3);
    EXPECT_EQ(j["viewMatrix"].size(), 16u);
    EXPECT_EQ(j["projectionMatrix"].size(), 16u);
    ASSERT_EQ(j["targets"].size(), 1u);
    EXPECT_EQ(j["targets"][0]["id"], 1);
    EXPECT_EQ(j["targets"][0]["type"], "gear");
    EXPECT_EQ(j["targets"][0]["name"], "Spur Gear 1");
    EXPECT_EQ(j["targets"][0]["bounds"]["z1"], 3);
    EXPECT_FALSE(j.contains("pick"));
    EXPECT_EQ(j["handles"], Json::array()) << "no handles while the train runs";
}

TEST(CliView3d, PicksWhatAClickSelectsAndHandsTheMarkerWhileStopped) {
    const std::string path = writeDesign("pick", document::defaultDocument());
    const auto pickAt = [&](const std::string& pixel) {
        return view3d({"view3d", "--pick", pixel, path})["pick"];
    };
    EXPECT_EQ(pickAt("640,410"), 1) << "the bore is inside the gear's pick shape";
    EXPECT_TRUE(pickAt("20,20").is_null());
    EXPECT_TRUE(pickAt("640,30").is_null()) << "above the fitted gear";

    const Json stopped = view3d({"view3d", "--stopped", path});
    ASSERT_EQ(stopped["handles"].size(), 1u);
    const Json& handle = stopped["handles"][0];
    EXPECT_EQ(handle["id"], 1);
    EXPECT_EQ(handle["member"], "body");
    EXPECT_GT(handle["radius"].get<double>(), 0);
    EXPECT_EQ(handle["hitRadius"], std::max(7.0, handle["radius"].get<double>()));
    // The marker sits on the reference circle at angle 0: right of the centre on the screen.
    EXPECT_GT(handle["centre"]["x"].get<double>(), 640);
    const std::string onMarker = std::to_string(handle["centre"]["x"].get<double>()) + "," +
                                 std::to_string(handle["centre"]["y"].get<double>());
    EXPECT_EQ(pickAt(onMarker), 1);
}

TEST(CliView3d, TheCameraOptionsReplaceTheFitOrTheSavedCamera) {
    const std::string path = writeDesign("camera", document::defaultDocument());
    const Json j = view3d({"view3d", "--yaw", "0.5", "--pitch", "-1.5", "--dist", "80", "--target",
                           "1,2,-3", "--perspective", "--size", "400x300", path});
    EXPECT_EQ(j["camera"], Json::parse(R"({"target":{"x":1,"y":2,"z":-3},"distance":80,
        "yaw":0.5,"pitch":-1.5,"fov":0.6108652381980153,"orthographic":false})"));
    EXPECT_EQ(j["width"], 400);
    // Perspective: the projection's last row is (0, 0, −1, 0).
    EXPECT_EQ(j["projectionMatrix"][11], -1);
    EXPECT_EQ(j["projectionMatrix"][15], 0);
    // Only the distance given: the fit still places the target.
    const Json fit = view3d({"view3d", path});
    const Json near = view3d({"view3d", "--dist", "80", path});
    EXPECT_EQ(near["camera"]["distance"], 80);
    EXPECT_EQ(near["camera"]["target"], fit["camera"]["target"]);

    // The full train saved its camera; a design without one keeps the fit.
    const Json saved = view3d({"view3d", "--saved", "--yaw", "0.1", kFullTrain});
    EXPECT_EQ(saved["view"], "saved");
    EXPECT_EQ(saved["camera"], Json::parse(R"({"target":{"x":1,"y":2,"z":3},"distance":250,
        "yaw":0.1,"pitch":-0.25,"fov":0.6108652381980153,"orthographic":false})"));
    EXPECT_EQ(view3d({"view3d", "--saved", path})["view"], "fit");
}

TEST(CliView3d, ShowsTheSelectionsLevelWithTheDesignsProjection) {
    // The full train selects its rack (object 4), in mesh with the second gear on level 0.
    const Json j = view3d({"view3d", "--stopped", kFullTrain});
    EXPECT_EQ(j["level"], 0);
    EXPECT_EQ(j["camera"]["orthographic"], false) << "the design asks for perspective";
    std::set<std::string> types;
    for (const Json& t : j["targets"]) types.insert(t["type"].get<std::string>());
    EXPECT_TRUE(types.contains("rack"));
    for (const Json& h : j["handles"]) EXPECT_NE(h["id"], 4) << "a rack has no handle";
    EXPECT_EQ(view3d({"view3d", "--orthographic", kFullTrain})["camera"]["orthographic"], true);
}

TEST(CliView3d, RefusesBadOptions) {
    const std::string path = writeDesign("bad", document::defaultDocument());
    struct Case {
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {{"view3d", "--size", "0x100", path}, "--size: expected WxH, whole numbers of pixels"},
        {{"view3d", "--size", "640", path}, "--size: expected WxH"},
        {{"view3d", "--pitch", "1.6", path}, "--pitch: expected a number from -1.5 to 1.5"},
        {{"view3d", "--dist", "0.5", path}, "--dist: expected a number from 1 to 100000"},
        {{"view3d", "--target", "1,2", path}, "--target: expected a point X,Y,Z"},
        {{"view3d", "--pick", "3;4", path}, "--pick: expected a pixel X,Y"},
        {{"view3d", "--perspective", "--orthographic", path},
         "--perspective: not with --orthographic"},
        {{"view3d"}, "expected one DESIGN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const testing::CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.rfind("dentara-cli view3d: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(runCli({"view3d", ::testing::TempDir() + "/no_such_design.dn"}).code, 1);
}

}  // namespace
}  // namespace dentara::cli
