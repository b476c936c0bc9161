// The train as the program runs it: the refresh sizes the drive angles and keeps the hand's
// lost motion, a replaced document starts from the rest pose, a hand turn reaches the driven
// gear only across the backlash gap, and a stopped train comes to rest.
#include "core/solver/train.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/document/train_fixtures.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::gear;
using document::fixtures::makeTrain;

// Driver 15 teeth, driven 30 teeth, module 2, each with `backlash` mm: the gap is
// 2·backlash / 15 rad of drive 1 (the pitch line runs 15 mm per radian of the driver).
document::Document twoGears(double backlash) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    gear(doc, 2).N = 30;
    gear(doc, 1).backlash = backlash;
    gear(doc, 2).backlash = backlash;
    return doc;
}

double angleOf(const Train& train, int id) {
    return valueAt(*train.kin.states.at(ObjectId{id}).rot, train.clock.thetas);
}

// Frames at 60 per second from `from` for `seconds`; returns the time reached.
double runFrames(const document::Document& doc, Train& train, double from, double seconds) {
    double t = from;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i)
        train = frameTrain(doc, std::move(train), t += 1.0 / 60);
    return t;
}

TEST(Train, RefreshSizesTheDriveAnglesAndSolves) {
    const auto doc = twoGears(0);
    geometry::GeometryCache cache;
    Train fresh = refreshTrain(doc, cache, {});
    EXPECT_EQ(fresh.clock.thetas, std::vector<double>{0.0});
    EXPECT_EQ(fresh.geo.objects.size(), 2u);
    EXPECT_EQ(fresh.kin.states.size(), 2u);
    EXPECT_TRUE(fresh.loads.byId.contains(ObjectId{2}));

    Train moved = std::move(fresh);
    moved.clock.thetas = {0.75, 2.0};  // a second drive the document no longer has
    moved = refreshTrain(doc, cache, std::move(moved));
    EXPECT_EQ(moved.clock.thetas, std::vector<double>{0.75});
}

TEST(Train, ReplacedDocumentStartsFromTheRestPoseAndKeepsTheSpeed) {
    const auto doc = twoGears(0.3);
    geometry::GeometryCache cache;
    Train train = refreshTrain(doc, cache, {});
    double t = runFrames(doc, train, 0, 0.5);
    train = startStopTrain(doc, std::move(train));
    runFrames(doc, train, t, 3);
    ASSERT_NE(train.clock.thetas.front(), 0);
    ASSERT_TRUE(train.lost.slack.has_value());

    const Train replaced = replacedTrain(doc, cache, train.clock);
    EXPECT_EQ(replaced.clock.thetas, std::vector<double>{0.0});
    EXPECT_EQ(replaced.clock.targetSpeed, 0);  // a stopped train stays stopped
    EXPECT_FALSE(replaced.clock.hand);
    EXPECT_FALSE(replaced.lost.handValue);
    EXPECT_EQ(angleOf(replaced, 1), 0);
}

// Turning the driver backwards by less than the gap leaves the driven gear where it was; past
// the gap it follows. The hand's moves reach lost motion through the frame step.
TEST(Train, HandTurnCrossesTheBacklashGapBeforeTheDrivenGearMoves) {
    const double backlash = 0.3;
    const double gap = 2 * backlash / 15;  // rad of the driver
    const auto doc = twoGears(backlash);
    geometry::GeometryCache cache;
    Train train = freezeTrain(refreshTrain(doc, cache, {}));
    double t = runFrames(doc, train, 0, 0.1);
    const double driver0 = angleOf(train, 1);
    const double driven0 = angleOf(train, 2);

    auto grabbed = startHandTurn(doc, train, {.id = ObjectId{1}}, {10, 0});
    ASSERT_TRUE(grabbed);
    train = std::move(*grabbed);
    auto turnTo = [&](double angle) {
        train = moveHandTurn(std::move(train), {10 * std::cos(angle), 10 * std::sin(angle)}, t);
        t = runFrames(doc, train, t, 1);
    };

    turnTo(-gap / 2);
    EXPECT_NEAR(angleOf(train, 1) - driver0, -gap / 2, 1e-6);
    EXPECT_NEAR(angleOf(train, 2), driven0, 1e-9);

    turnTo(-2 * gap);
    EXPECT_NEAR(angleOf(train, 1) - driver0, -2 * gap, 1e-6);
    // The driven gear turns the other way at half the speed, by what lies past the gap.
    EXPECT_NEAR(angleOf(train, 2) - driven0, gap / 2, 1e-6);

    train = endHandTurn(doc, std::move(train), t + 1);  // long after the last move: no throw
    EXPECT_FALSE(train.clock.hand);
    EXPECT_FALSE(train.clock.thrown);
    EXPECT_FALSE(train.lost.handValue);
}

TEST(Train, AStoppedTrainComesToRestAndThenNoFrameMovesIt) {
    const auto doc = twoGears(0);
    geometry::GeometryCache cache;
    Train train = refreshTrain(doc, cache, {});
    EXPECT_FALSE(isAtRest(train));  // the clock runs from the start
    double t = runFrames(doc, train, 0, 0.5);
    train = startStopTrain(doc, std::move(train));
    EXPECT_FALSE(isAtRest(train));  // easing down
    t = runFrames(doc, train, t, 4);
    ASSERT_TRUE(isAtRest(train));
    const auto thetas = train.clock.thetas;
    train = frameTrain(doc, std::move(train), t + 1);
    EXPECT_EQ(train.clock.thetas, thetas);

    EXPECT_FALSE(startHandTurn(doc, startStopTrain(doc, train), {.id = ObjectId{1}}, {10, 0}))
        << "a running train cannot be taken by hand";
}

}  // namespace
}  // namespace dentara::solver
