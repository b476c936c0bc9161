/*
 * Runs the CLI in-process to check three things: the outline command's sprocket and pulley output,
 * its refusal of bad wheel options, and the solve command's report of chain and belt sets. Each
 * case passes an argument list to runCli and reads back the exit code, standard output and
 * standard error. Successful runs are parsed as JSON and checked field by field.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::runCli;

TEST(CliWheelOutline, SprocketsAndPulleysAsJson) {
    struct Case {
        cli::Args args;
        const char* kind;
        int N;
        double R;
    };
    const double pi = 3.141592653589793;
    // Expected radii: a sprocket's R is p/(2·sin(π/N)), so the default 6.35 mm pitch with 18 teeth
    // gives 6.35/(2·0.17365) ≈ 18.284. A toothed pulley's is N·pitch/(2π), so 20·5/(2π) ≈ 15.915.
    // A flat pulley reports N = 0 and R equal to half its 40 mm diameter.
    const Case cases[] = {
        {{"outline", "--kind", "sprocket"}, "sprocket", 18, 6.35 / (2 * std::sin(pi / 18))},
        {{"outline", "--kind", "sprocket", "--chain", "08A", "--teeth", "25"},
         "sprocket",
         25,
         12.7 / (2 * std::sin(pi / 25))},
        {{"outline", "--kind=pulley"}, "pulley", 20, 20 * 5 / (2 * pi)},
        {{"outline", "--kind", "pulley", "--belt", "FLAT", "--diameter", "40"}, "pulley", 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto r = runCli(c.args);
        ASSERT_EQ(r.code, 0) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["kind"], c.kind);
        EXPECT_EQ(j["N"], c.N);
        EXPECT_NEAR(j["R"].get<double>(), c.R, 1e-9);
        // Each segment lists eight numbers. The last segment's end x,y (indices 6 and 7) must
        // equal the first segment's start x,y (indices 0 and 1), so the one loop closes.
        ASSERT_EQ(j["loops"].size(), 1u);
        ASSERT_EQ(j["segments"].size(), j["types"].size());
        const auto& first = j["segments"].front();
        const auto& last = j["segments"].back();
        EXPECT_DOUBLE_EQ(last[6].get<double>(), first[0].get<double>());
        EXPECT_DOUBLE_EQ(last[7].get<double>(), first[1].get<double>());
    }
}

TEST(CliWheelOutline, BadWheelOptionsAreRefused) {
    struct Case {
        cli::Args args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"outline", "--kind", "sprocket", "--chain", "99Z"}, "--chain"},
        {{"outline", "--kind", "sprocket", "--teeth", "5"}, "6 to 200"},
        {{"outline", "--kind", "pulley", "--teeth", "301"}, "8 to 300"},
        {{"outline", "--kind", "pulley", "--belt", "FLAT", "--teeth", "20"}, "--teeth"},
        {{"outline", "--kind", "pulley", "--diameter", "40"}, "--diameter"},
        {{"outline", "--kind", "sprocket", "--module", "2"}, "--module"},
        {{"outline", "--kind", "gearbox"}, "sprocket or pulley"},
    };
    // Every refusal exits with code 2, prints nothing on standard output, and names the offending
    // option or its allowed range on standard error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mentions);
        const auto r = runCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST(CliSolve, WheelSetsListBothWheels) {
    const auto r = runCli({"solve", std::string(DENTARA_TEST_DATA) + "/full_train.dn"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    int sets = 0;
    // Only chain and belt objects count. Each must list two wheels: the first turns at the set's
    // own speed and the second is not at rest. The full train holds exactly two such sets.
    for (const auto& [id, o] : j["objects"].items()) {
        if (o["type"] != "chain" && o["type"] != "belt") continue;
        ++sets;
        ASSERT_EQ(o["wheels"].size(), 2u);
        EXPECT_DOUBLE_EQ(o["wheels"][0]["speed"].get<double>(), o["speed"].get<double>());
        EXPECT_NE(o["wheels"][1]["speed"].get<double>(), 0);
    }
    EXPECT_EQ(sets, 2);
}

}  // namespace
}  // namespace dentara::cli
