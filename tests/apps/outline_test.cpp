/*
 * Runs the outline command for an external gear. The tests check the default gear's JSON, that
 * options reach the builder, that bad values are refused with exit 2 and a single stderr line, and
 * that the help names every option.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::CliResult;
CliResult run(const Args& args) {
    return dentara::testing::runCli(args);
}

TEST(CliOutline, DefaultGearAsJson) {
    const CliResult r = run({"outline"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["kind"], "external");
    // The default gear is 15 teeth at module 2: r = 15, ra = r + 2 = 17 and rf = r − 1.25 × 2 =
    // 12.5.
    EXPECT_DOUBLE_EQ(j["r"].get<double>(), 15);
    EXPECT_DOUBLE_EQ(j["ra"].get<double>(), 17);
    EXPECT_DOUBLE_EQ(j["rf"].get<double>(), 12.5);
    EXPECT_EQ(j["undercut"], true);
    EXPECT_EQ(j["stats"]["segmentsPerTooth"], 12);
    // 15 teeth × 12 segments per tooth = 180 segments.
    ASSERT_EQ(j["segments"].size(), 180u);
    ASSERT_EQ(j["types"].size(), 180u);
    // Within each tooth the segments run from the trochoid (index 0) through the tip (index 5) to
    // the root (index 11).
    EXPECT_EQ(j["types"][0], "trochoid");
    EXPECT_EQ(j["types"][5], "tip");
    EXPECT_EQ(j["types"][11], "root");
    ASSERT_EQ(j["loops"].size(), 1u);
    // A gear has a single loop, identical to the flat segment list. Each segment holds eight
    // numbers.
    EXPECT_EQ(j["loops"][0], j["segments"]);
    for (const auto& s : j["segments"]) ASSERT_EQ(s.size(), 8u);
}

TEST(CliOutline, OptionsReachTheBuilder) {
    const CliResult r =
        run({"outline", "--teeth", "24", "--module=1.5", "--pressure-angle", "25", "--shift", "0.2",
             "--backlash", "0.1", "--tolerance", "0.0005", "--tip-reduction", "0.1"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["N"], 24);
    EXPECT_DOUBLE_EQ(j["r"].get<double>(), 18);
    EXPECT_NEAR(j["alpha"].get<double>(), 25 * 3.141592653589793 / 180, 1e-15);
    // ra = r + m(1 + shift − tip reduction). Here r = 24 × 1.5 / 2 = 18, so ra = 18 + 1.5 × 1.1 =
    // 19.65.
    EXPECT_DOUBLE_EQ(j["ra"].get<double>(), 18 + 1.5 * (1 + 0.2 - 0.1));
    // dPsi equals the backlash over the pitch diameter: 0.1 / 36.
    EXPECT_NEAR(j["dPsi"].get<double>(), 0.1 / 36, 1e-15);
    EXPECT_LE(j["stats"]["maxFitError"].get<double>(), 0.0005);
}

TEST(CliOutline, BadInputIsOneLineOnStderrAndExitTwo) {
    struct Case {
        Args args;
        std::string mentions;
    };
    // An external gear takes 4 to 400 teeth. A fractional tooth count, a missing value, a repeated
    // option, a stray positional argument and an unknown command are all refused.
    const Case cases[] = {
        {{"outline", "--teeth", "3"}, "--teeth"},
        {{"outline", "--teeth", "401"}, "4 to 400"},
        {{"outline", "--teeth", "15.5"}, "whole number"},
        {{"outline", "--teeth"}, "--teeth"},
        {{"outline", "--module", "abc"}, "0.05 to 100"},
        {{"outline", "--module", "0.01"}, "--module"},
        {{"outline", "--pressure-angle", "40"}, "10 to 35"},
        {{"outline", "--pressure-angle", "nan"}, "--pressure-angle"},
        {{"outline", "--tolerance", "0.1"}, "0.0001 to 0.05"},
        {{"outline", "--shift", "inf"}, "--shift"},
        {{"outline", "--backlash", "-1"}, "--backlash"},
        {{"outline", "--frobnicate", "1"}, "--frobnicate"},
        {{"outline", "--teeth", "10", "--teeth", "12"}, "--teeth"},
        {{"outline", "stray"}, "stray"},
        {{"nonsense"}, "nonsense"},
    };
    for (const auto& c : cases) {
        // The last argument is the one that differs from case to case, so it labels each failure.
        SCOPED_TRACE(c.args.back());
        const CliResult r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CliOutline, HelpExplainsEveryOption) {
    const CliResult r = run({"outline", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* option : {"--teeth", "--module", "--pressure-angle", "--shift",
                               "--tip-reduction", "--backlash", "--tolerance"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace dentara::cli
