// dentara-cli stage, run in-process: the view a zoom command or a saved view gives on a stage of
// a given size, the read-out and grid that go with it, the drawing order, hits, and bad options.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/document/document.h"
#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using Json = nlohmann::json;
using testing::runCli;

std::string writeDesign(const std::string& name, const document::Document& doc) {
    return testing::writeDesignFile("stage_" + name, doc);
}

Json stage(const Args& args) {
    const testing::CliResult r = runCli(args);
    EXPECT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << r.out;
    return j;
}

TEST(CliStage, FitsTheDefaultGearAndReportsScaleAndGrid) {
    const std::string path = writeDesign("default", document::defaultDocument());
    const Json j = stage({"stage", path});
    // The gear's tip square (2 × 17 mm) with the 1.12 margin, centred, the height deciding.
    const double side = 34 * 1.12;
    EXPECT_NEAR(j["rect"]["w"].get<double>(), side, 1e-9);
    EXPECT_NEAR(j["rect"]["x"].get<double>(), -side / 2, 1e-9);
    EXPECT_NEAR(j["px"].get<double>(), side / 820, 1e-12);
    EXPECT_NEAR(j["visible"]["x1"].get<double>(), 640 * side / 820, 1e-9);
    EXPECT_EQ(j["scale"], "SCALE 570%");
    EXPECT_EQ(j["grid"], (Json{{"major", 10.0}, {"subdivisions", 10}}));
    EXPECT_EQ(j["objects"], Json::parse(R"([{"id":1,"type":"gear","level":0,"selected":true,
                                              "related":true,"dimmed":false}])"));
    const Json actual = stage({"stage", "--zoom", "100%", "--width", "96", "--height", "96", path});
    EXPECT_NEAR(actual["rect"]["w"].get<double>(), 25.4, 1e-9);
    EXPECT_EQ(actual["scale"], "SCALE 100%");
}

// A display frame of the turning default gear repaints the square about its tip circle (17 mm)
// and a little more; a frame in which nothing moves repaints nothing.
TEST(CliStage, AFrameRepaintsTheSquareAboutTheTurningGear) {
    const std::string path = writeDesign("frame", document::defaultDocument());
    const double r = 17 / (34 * 1.12 / 820);  // the tip radius in pixels
    const Json damage = stage({"stage", "--frame", "0.016", path})["damage"];
    ASSERT_EQ(damage.size(), 1u) << damage;
    const Json& d = damage[0];
    EXPECT_LE(d["x"].get<int>(), 640 - r);
    EXPECT_GE(d["x"].get<int>() + d["w"].get<int>(), 640 + r);
    EXPECT_LE(d["y"].get<int>(), 410 - r);
    EXPECT_GE(d["y"].get<int>() + d["h"].get<int>(), 410 + r);
    EXPECT_LT(d["w"].get<int>(), 2 * r + 20) << "no more than the gear and its margin";
    EXPECT_EQ(stage({"stage", "--frame", "0", path})["damage"], Json::array());
    EXPECT_FALSE(stage({"stage", path}).contains("damage"));
}

TEST(CliStage, HitsWhatAClickThereWould) {
    const std::string path = writeDesign("hits", document::defaultDocument());
    const double px = 34 * 1.12 / 820;
    const auto hitAt = [&](double dxMm, double dyMm, bool stopped) {
        Args args = {"stage", "--hit",
                     std::to_string(640 + dxMm / px) + "," + std::to_string(410 - dyMm / px)};
        if (stopped) args.push_back("--stopped");
        args.push_back(path);
        return stage(args)["hit"];
    };
    EXPECT_TRUE(hitAt(0, 0, false).is_null());   // the bore
    EXPECT_TRUE(hitAt(30, 0, false).is_null());  // beyond the tips
    EXPECT_EQ(hitAt(0, -6, false), (Json{{"id", 1}, {"marker", false}}));
    // The first-tooth marker sits on the reference circle (15 mm) at angle 0, radius 0.78 mm.
    EXPECT_EQ(hitAt(15, 0, false), (Json{{"id", 1}, {"marker", true}, {"member", "body"}}));
    EXPECT_EQ(hitAt(15, 0.78 + 5 * px, false)["marker"], false);
    EXPECT_EQ(hitAt(15, 0.78 + 5 * px, true)["marker"], true);  // reaches 7 px while stopped
}

TEST(CliStage, ShowsTheSavedView) {
    document::Document doc = document::defaultDocument();
    doc.view = document::View{.mode = document::ViewMode::TwoD, .v2 = {.c = {5, -3}, .k = 0.5}};
    const Json j =
        stage({"stage", "--saved", "--width", "200", "--height", "100", writeDesign("saved", doc)});
    EXPECT_EQ(j["view"], "saved");
    EXPECT_DOUBLE_EQ(j["px"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(j["visible"]["x0"].get<double>(), 5 - 50);
    EXPECT_DOUBLE_EQ(j["visible"]["y1"].get<double>(), -3 + 25);
}

TEST(CliStage, RefusesBadOptions) {
    const std::string path = writeDesign("bad", document::defaultDocument());
    struct Case {
        Args args;
        const char* message;
    };
    const Case cases[] = {
        {{"stage", "--zoom", "half", path}, "--zoom: expected all, selection, connection or 100%"},
        {{"stage", "--hit", "3;4", path}, "--hit: expected a pixel X,Y"},
        {{"stage", "--hit", "1\n2", path}, "(got \"1\\n2\")"},  // echoed escaped
        {{"stage", "--frame", "soon", path}, "--frame: expected a number"},
        {{"stage", "--width", "0", path}, "--width"},
        {{"stage"}, "expected one DESIGN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const testing::CliResult r = runCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(runCli({"stage", ::testing::TempDir() + "/no_such_design.dn"}).code, 1);
}

}  // namespace
}  // namespace dentara::cli
