/*
 * Runs the geometry command on the complete sample design and on bad input, and checks the JSON it
 * prints. The first test gathers each object's shapes (a planetary's sun, planet and ring, the two
 * wheels of a wheeled part, or else the object itself) and requires every loop to have one type
 * per segment and to close on itself. The second test checks the exit codes for a missing file and
 * a missing argument, and that a damaged file either fails with 1 or still prints output.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"

namespace dentara::cli {
namespace {

using dentara::testing::runCli;

TEST(CliGeometry, FullTrainHasEveryPartAndItsPairs) {
    const auto r = runCli({"geometry", std::string(DENTARA_TEST_DATA) + "/full_train.dn"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_TRUE(j.contains("objects") && j.contains("pairs") && j.contains("warnings"));
    for (const auto& [id, object] : j["objects"].items()) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(object.contains("type"));
        std::vector<nlohmann::json> shapes;
        if (object["type"] == "planetary") {
            shapes = {object["sun"], object["planet"], object["ring"]};
        } else if (object.contains("wheels")) {
            shapes = {object["wheels"][0], object["wheels"][1]};
            EXPECT_GT(object["d"].get<double>(), 0);
        } else {
            shapes = {object};
        }
        for (const auto& shape : shapes) {
            ASSERT_FALSE(shape["loops"].empty());
            for (const auto& loop : shape["loops"]) {
                ASSERT_EQ(loop["segments"].size(), loop["types"].size());
                // Closed: the last segment ends where the first starts.
                const auto& first = loop["segments"].front();
                const auto& last = loop["segments"].back();
                // Indices 6 and 7 of the last segment must exactly equal indices 0 and 1 of the
                // first segment, which is where the comment above places the end and the start
                // points.
                EXPECT_DOUBLE_EQ(last[6].get<double>(), first[0].get<double>());
                EXPECT_DOUBLE_EQ(last[7].get<double>(), first[1].get<double>());
            }
        }
        // Holes may sit on the object itself or, for a wheeled part, on its first wheel.
        ASSERT_TRUE(object.contains("holes") || object["wheels"][0].contains("holes"));
    }
    EXPECT_EQ(j["objects"]["1"]["type"], "gear");
    // For gear 1 the pitch radius r must exceed rb. In the default outline, r is 15 and rb is
    // 14.0954, which is 15 × cos 20°.
    EXPECT_GT(j["objects"]["1"]["r"].get<double>(), j["objects"]["1"]["rb"].get<double>());
    for (const auto& [id, pair] : j["pairs"].items()) {
        EXPECT_GT(pair["a"].get<double>(), 0);
        // Zero is allowed here because a pair that cannot mesh reports a contact ratio of 0.
        EXPECT_GE(pair["contactRatio"].get<double>(), 0);
    }
}

TEST(CliGeometry, UnreadableInputIsRefused) {
    const auto missing = runCli({"geometry", "/nonexistent/design.dn"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("/nonexistent/design.dn"), std::string::npos);
    const auto usage = runCli({"geometry"});
    EXPECT_EQ(usage.code, 2);
    const auto damaged = runCli({"geometry", std::string(DENTARA_TEST_DATA) + "/damaged.dn"});
    // A damaged file may be recovered, with exit 0 and some output, or refused with exit 1. Both
    // results pass this test.
    EXPECT_TRUE(damaged.code == 0 || damaged.code == 1);
    EXPECT_FALSE(damaged.code == 0 && damaged.out.empty());
}

}  // namespace
}  // namespace dentara::cli
