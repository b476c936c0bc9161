// dentara-cli outline --kind internal|rack and dentara-cli pair: their JSON, the options that
// reach the builders and engines, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::CliResult;
CliResult run(const Args& args) {
    return dentara::testing::runCli(args);
}

// Requires exit 0 and an empty stderr. json::parse throws on output that is not JSON, which fails
// the test.
nlohmann::json parsed(const CliResult& r) {
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    return nlohmann::json::parse(r.out);
}

TEST(CliOutlineKinds, RingHasItsToothLoopAndItsRimLoop) {
    // rOut is 38.5: the ring's root radius of 30 + 1.25 × 2 = 32.5 (30 teeth at module 2) plus the
    // 6 mm rim.
    const auto j = parsed(run({"outline", "--kind", "internal", "--rim", "6"}));
    EXPECT_EQ(j["kind"], "internal");
    EXPECT_EQ(j["N"], 30);
    EXPECT_NEAR(j["ra"].get<double>(), 28.2049, 1e-4);
    EXPECT_EQ(j["tipTrimmed"], true);
    EXPECT_DOUBLE_EQ(j["rOut"].get<double>(), 38.5);
    // Loop 0 is the tooth outline and loop 1 the four-segment rim. The flat segment list joins
    // both loops, so it has four more entries than loop 0, and the last type is "rim".
    ASSERT_EQ(j["loops"].size(), 2u);
    EXPECT_EQ(j["loops"][1].size(), 4u);
    EXPECT_EQ(j["segments"].size(), j["loops"][0].size() + 4);
    EXPECT_EQ(j["types"].size(), j["segments"].size());
    EXPECT_EQ(j["types"].back(), "rim");
}

TEST(CliOutlineKinds, StatsSayWhenTheToleranceIsNotReached) {
    // With 400 teeth at module 100 and a tolerance of 0.0001, the fit cannot be reached. The
    // command still succeeds and reports withinTolerance false with the larger error.
    const auto missed = parsed(run({"outline", "--kind", "internal", "--teeth", "400", "--module",
                                    "100", "--pressure-angle", "35", "--tolerance", "0.0001"}));
    EXPECT_EQ(missed["stats"]["withinTolerance"], false);
    EXPECT_EQ(missed["stats"]["tolerance"], 0.0001);
    EXPECT_GT(missed["stats"]["maxFitError"].get<double>(), 0.0001);
    const auto met = parsed(run({"outline", "--kind", "internal"}));
    EXPECT_EQ(met["stats"]["withinTolerance"], true);
    EXPECT_LE(met["stats"]["maxFitError"].get<double>(), met["stats"]["tolerance"].get<double>());
}

TEST(CliOutlineKinds, CuttersShapeTheSpaceBottoms) {
    // --cutter may repeat and takes either TEETH or TEETH:value, in both the spaced and the "="
    // form. The cutters that cannot run inside the ring are counted in ignoredCutters instead of
    // being refused.
    const auto j = parsed(run({"outline", "--kind", "internal", "--pressure-angle", "30",
                               "--cutter", "15", "--cutter=40:0.5", "--cutter", "30"}));
    EXPECT_EQ(j["pointed"], true);
    EXPECT_EQ(j["ignoredCutters"], 2);  // neither 40 nor 30 teeth can run inside 30
    EXPECT_EQ(j["stats"]["flank"]["trochoid"], 6);
}

TEST(CliOutlineKinds, RackDrawsTheRequestedTeethFromIndexZero) {
    const auto j = parsed(run({"outline", "--kind", "rack", "--teeth", "3", "--body", "4"}));
    EXPECT_EQ(j["kind"], "rack");
    // Each rack tooth takes four segments and the body four more, so 3 teeth give 4 × 3 + 4 = 16.
    EXPECT_EQ(j["segments"].size(), 4u * 3 + 4);
    const double p = j["p"].get<double>();
    // The pitch is π times the module 2, which is 2π.
    EXPECT_NEAR(p, 2 * M_PI, 1e-12);
    // Starts at the bottom left corner x = 0, 2.5 + 4 below the pitch line.
    EXPECT_DOUBLE_EQ(j["segments"][0][0].get<double>(), 0);
    // −6.5 = −(2.5 + 4): the dedendum of 1.25 × 2 plus the 4 mm body.
    EXPECT_DOUBLE_EQ(j["segments"][0][1].get<double>(), -6.5);
    // Tooth 0's tip is centred at p/2.
    EXPECT_EQ(j["types"][3], "tip");
    // The midpoint of segment 3's start x (index 0) and end x (index 6) is where tooth 0's tip is
    // centred.
    EXPECT_NEAR((j["segments"][3][0].get<double>() + j["segments"][3][6].get<double>()) / 2, p / 2,
                1e-12);
    EXPECT_EQ(j["flanksClamped"], false);
    // At a 35° pressure angle the default rack reports flanksClamped.
    EXPECT_EQ(parsed(run({"outline", "--kind=rack", "--pressure-angle", "35"}))["flanksClamped"],
              true);
}

TEST(CliPair, ExternalPairRecord) {
    const auto j = parsed(run({"pair", "--teeth1", "15", "--teeth2", "30"}));
    EXPECT_EQ(j["kind"], "external");
    // Without shifts, a = (15 + 30) × 2 / 2 = 45 and the working pressure angle stays at 20°.
    EXPECT_DOUBLE_EQ(j["a"].get<double>(), 45);
    EXPECT_DOUBLE_EQ(j["alphaW"].get<double>(), 20 * M_PI / 180);
    EXPECT_GT(j["contactRatio"].get<double>(), 1);
    EXPECT_DOUBLE_EQ(j["lag"].get<double>(), 0);
    // π / 30 is half the angular pitch 2π / 30 of the 30-tooth gear. The phase adds that to a half
    // turn.
    EXPECT_NEAR(j["phase"].get<double>(), M_PI + M_PI / 30, 1e-12);
    EXPECT_EQ(j["clamped"], false);

    const auto shifted = parsed(run({"pair", "--shift1", "0.5", "--backlash1", "0.2"}));
    EXPECT_GT(shifted["a"].get<double>(), 45);
    EXPECT_GT(shifted["tipReduction"].get<double>(), 0);
    // With a backlash of 0.2, lag = 0.2 / (2 × 30) ≈ 0.00333.
    EXPECT_NEAR(shifted["lag"].get<double>(), 0.2 / (2 * 30), 1e-12);

    const auto clamped =
        parsed(run({"pair", "--teeth2", "15", "--shift1", "-0.5", "--shift2", "-0.5"}));
    EXPECT_EQ(clamped["clamped"], true);
    EXPECT_GE(clamped["contactRatio"].get<double>(), 0);
    EXPECT_GT(clamped["lag"].get<double>(), 0);
}

TEST(CliPair, InternalAndRackPairs) {
    const auto ring =
        parsed(run({"pair", "--kind", "internal", "--teeth1", "18", "--teeth2", "60"}));
    EXPECT_EQ(ring["kind"], "ringChild");
    // For an internal pair the centre distance is the difference of the radii: (60 − 18) × 2 / 2 =
    // 42.
    EXPECT_DOUBLE_EQ(ring["a"].get<double>(), 42);
    EXPECT_GT(ring["contactRatio"].get<double>(), 1);

    const auto rack = parsed(run({"pair", "--kind", "rack", "--teeth1", "20", "--shift1", "0.4"}));
    EXPECT_EQ(rack["kind"], "rackChild");
    // For the rack, a = 20 × 2 / 2 + 0.4 × 2 = 20.8. A rack pair gives no lag, so lag is null.
    EXPECT_NEAR(rack["a"].get<double>(), 20.8, 1e-12);
    EXPECT_TRUE(rack["lag"].is_null());
}

TEST(CliPair, RingWithTooFewTeethIsReportedNotRefused) {
    // A 40-tooth gear inside a 30-tooth ring still exits 0, through parsed. The result is flagged
    // noMesh with a contact ratio of 0.
    const auto j = parsed(run({"pair", "--kind", "internal", "--teeth1", "40", "--teeth2", "30"}));
    EXPECT_EQ(j["noMesh"], true);
    EXPECT_EQ(j["contactRatio"], 0);
}

TEST(CliOutlineKinds, BadInputIsOneLineOnStderrAndExitTwo) {
    struct Case {
        Args args;
        std::string mentions;
    };
    // The allowed ranges depend on the kind: internal teeth 12 to 400 and rack teeth 1 to 1000.
    // Options that a kind does not take are refused, as are NaN values and a repeated option.
    const Case cases[] = {
        {{"outline", "--kind", "bevel"}, "--kind"},
        {{"outline", "--kind", "internal", "--teeth", "11"}, "12 to 400"},
        {{"outline", "--kind", "rack", "--teeth", "0"}, "1 to 1000"},
        {{"outline", "--kind", "rack", "--teeth", "1001"}, "1 to 1000"},
        {{"outline", "--kind", "internal", "--rim", "0.1"}, "--rim"},
        {{"outline", "--kind", "internal", "--cutter", "3"}, "--cutter"},
        {{"outline", "--kind", "internal", "--cutter", "15:3"}, "--cutter"},
        {{"outline", "--kind", "internal", "--cutter", "15:"}, "--cutter"},
        {{"outline", "--kind", "internal", "--cutter", "x"}, "--cutter"},
        {{"outline", "--kind", "internal", "--body", "5"}, "--body"},
        {{"outline", "--cutter", "15"}, "--cutter"},
        {{"outline", "--kind", "rack", "--shift", "0.2"}, "--shift"},
        {{"outline", "--kind", "rack", "--rim", "5"}, "--rim"},
        {{"outline", "--kind", "internal", "--tip-reduction", "0.1"}, "--tip-reduction"},
        {{"outline", "--kind", "rack", "--body", "nan"}, "--body"},
        {{"pair", "--kind", "worm"}, "--kind"},
        {{"pair", "--teeth1", "3"}, "--teeth1"},
        {{"pair", "--kind", "internal", "--teeth2", "11"}, "12 to 400"},
        {{"pair", "--shift2", "2.5"}, "--shift2"},
        {{"pair", "--module", "0"}, "--module"},
        {{"pair", "--backlash1", "-0.1"}, "--backlash1"},
        {{"pair", "--kind", "rack", "--teeth2", "20"}, "--teeth2"},
        {{"pair", "--tolerance", "1"}, "--tolerance"},
        {{"pair", "--teeth1", "20", "--teeth1", "21"}, "--teeth1"},
        {{"pair", "stray"}, "stray"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliResult r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        // Exactly one newline means the whole error fits on one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace dentara::cli
