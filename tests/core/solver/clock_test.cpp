// The simulation clock stepped with passed-in time stamps: drive angles over simulated time,
// easing, freezing and resetting, the frame cap, and turning parts by hand with throws —
// including frames whose time does not advance.
#include "core/solver/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/document/train_fixtures.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;

constexpr double kPi = std::numbers::pi;

Kinematics solve(const document::Document& doc, const ClockState& clock = {}) {
    geometry::GeometryCache cache;
    return solveKinematics(doc, pass::buildGeometry(doc, cache), clock.driveDirs, clock.driveHand);
}

// Runs frames from `from` to `to` seconds, `fps` a second, re-solving when asked.
ClockState run(ClockState clock, const document::Document& doc, Kinematics& kin, double from,
               double to, double fps = 60) {
    const int frames = int(std::lround((to - from) * fps));
    for (int i = 0; i <= frames; ++i) {
        ClockChange change = frameStep(std::move(clock), kin, from + i / fps);
        clock = std::move(change.clock);
        if (change.resolve) kin = solve(doc, clock);
    }
    return clock;
}

TEST(Clock, AMinuteAtSixRpmTurnsSixRevolutions) {
    const auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    Kinematics kin = solve(doc);
    struct Case {
        const char* name;
        double fps;
    };
    // Frame rates whose frames fall unevenly on the minute, and a slow one.
    for (const Case c : {Case{"60 fps", 60}, Case{"144 fps", 144}, Case{"13 fps", 13}}) {
        SCOPED_TRACE(c.name);
        const ClockState clock = run(ClockState{}, doc, kin, 5, 65, c.fps);
        ASSERT_EQ(clock.thetas.size(), 1u);
        EXPECT_NEAR(clock.thetas[0], 6 * 2 * kPi, 1e-9);
        // The driven 15-tooth gear follows at the tooth ratio.
        EXPECT_NEAR(valueAt(*kin.states.at(ObjectId{2}).rot, clock.thetas) -
                        kin.states.at(ObjectId{2}).rot->c,
                    -6 * 2 * kPi, 1e-9);
    }
}

TEST(Clock, FirstRepeatedAndStalledFramesAreCapped) {
    const auto doc = makeTrain({{1, Kind::Gear}});
    const Kinematics kin = solve(doc);
    ClockState clock;
    clock = frameStep(std::move(clock), kin, 100).clock;  // the first frame: dt 0
    EXPECT_EQ(clock.thetas, std::vector<double>{0});
    clock = frameStep(std::move(clock), kin, 100).clock;  // repeated stamp
    EXPECT_EQ(clock.thetas, std::vector<double>{0});
    clock = frameStep(std::move(clock), kin, 99).clock;  // time went back
    EXPECT_EQ(clock.thetas, std::vector<double>{0});
    clock = frameStep(std::move(clock), kin, 104.5).clock;  // a pause of several seconds
    EXPECT_NEAR(clock.thetas[0], 6 * 2 * kPi / 60 * 0.1, 1e-12);
}

TEST(Clock, StartAndStopEaseFreezeAndResetStopAtOnce) {
    const auto doc = makeTrain({{1, Kind::Gear}});
    Kinematics kin = solve(doc);
    ClockState clock = run(ClockState{}, doc, kin, 0, 1);
    ClockChange change = startStop(std::move(clock));
    EXPECT_EQ(change.clock.targetSpeed, 0);
    EXPECT_EQ(change.clock.speed, 1);
    clock = run(std::move(change.clock), doc, kin, 1 + 1.0 / 60, 1.35);
    // One time constant later the speed has come down to about e⁻¹.
    EXPECT_NEAR(clock.speed, std::exp(-1.0), 0.01);
    EXPECT_FALSE(isStopped(clock));
    clock = run(std::move(clock), doc, kin, 1.35 + 1.0 / 60, 5);
    EXPECT_TRUE(isStopped(clock));  // snapped once within 0.001
    const double stoppedAt = clock.thetas[0];
    clock = run(std::move(clock), doc, kin, 5 + 1.0 / 60, 6);
    EXPECT_EQ(clock.thetas[0], stoppedAt);

    clock = startStop(std::move(clock)).clock;
    clock = run(std::move(clock), doc, kin, 6 + 1.0 / 60, 7);
    EXPECT_GT(clock.thetas[0], stoppedAt);
    clock = freeze(std::move(clock));
    EXPECT_TRUE(isStopped(clock));
    change = resetAnimation(std::move(clock));
    EXPECT_EQ(change.clock.thetas, std::vector<double>{0});
    EXPECT_TRUE(isStopped(change.clock));
    EXPECT_FALSE(change.resolve);  // no hand had been used
}

TEST(Clock, FitDrivesPadsAndCuts) {
    ClockState clock;
    clock.thetas = {1, 2, 3};
    clock.driveDirs = {1, -1, 1};
    clock = fitDrives(std::move(clock), 2);
    EXPECT_EQ(clock.thetas, (std::vector<double>{1, 2}));
    clock = fitDrives(std::move(clock), 4);
    EXPECT_EQ(clock.thetas, (std::vector<double>{1, 2, 0, 0}));
    EXPECT_EQ(clock.driveDirs, (std::vector<int>{1, -1, 0, 0}));
}

// A two-gear train (15 driving 30, the child at +x), stopped, for the hand.
struct HandFixture : ::testing::Test {
    document::Document doc = [] {
        auto d = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        document::fixtures::gear(d, 2).N = 30;
        return d;
    }();
    Kinematics kin = solve(doc);
    ClockState clock = freeze(ClockState{.thetas = {0}, .driveDirs = {0}});
    const Point child{45, 0};

    // Applies a change, solving again when it asks.
    void take(ClockChange change) {
        clock = std::move(change.clock);
        if (change.resolve) kin = solve(doc, clock);
    }
    double childAngle() const { return valueAt(*kin.states.at(ObjectId{2}).rot, clock.thetas); }
    Point pointerAt(double angle) const {
        return child + Point{std::cos(angle), std::sin(angle)} * 20;
    }
};

TEST_F(HandFixture, OnlyPartsADriveMovesCanBeGrabbed) {
    EXPECT_TRUE(startTurn(clock, kin, {ObjectId{2}}, pointerAt(0)));
    EXPECT_FALSE(startTurn(clock, kin, {ObjectId{9}}, pointerAt(0)));
    EXPECT_FALSE(startTurn(clock, kin, {ObjectId{2}, HandMember::Planet}, pointerAt(0)));
    // While the clock runs, nothing can be grabbed.
    EXPECT_FALSE(startTurn(ClockState{}, kin, {ObjectId{2}}, pointerAt(0)));
    // A part whose form no drive moves.
    Kinematics still = kin;
    still.states.at(ObjectId{2}).rot = RotationForm{.terms = {{.drive = 0, .k = 1e-10}}, .c = 0.3};
    EXPECT_FALSE(startTurn(clock, still, {ObjectId{2}}, pointerAt(0)));
    // A rack has no rotation to grab.
    auto rackDoc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, Connection::Mesh, -90}});
    EXPECT_FALSE(startTurn(clock, solve(rackDoc), {ObjectId{2}}, {0, -20}));
}

TEST_F(HandFixture, HeldPartFollowsThePointerAndBackDrivesTheTrain) {
    auto start = startTurn(clock, kin, {ObjectId{2}}, pointerAt(0.2));
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->resolve);
    take(*start);
    EXPECT_EQ(kin.back, std::vector<ObjectId>{ObjectId{2}});
    const double grabbed = childAngle();
    take(frameStep(clock, kin, 10.0));  // settles the offset against the re-solved forms
    // Turning the pointer by +1 rad about the child: the child follows (turning the drive
    // backwards), converging by half every 1/60 s.
    clock = moveTurn(std::move(clock), pointerAt(1.2), 10.0);
    double t = 10.0;
    for (int i = 0; i < 30; ++i) take(frameStep(clock, kin, t += 1.0 / 60));
    EXPECT_NEAR(childAngle(), grabbed + 1, 1e-6);
    EXPECT_NEAR(clock.thetas[0], -2, 1e-5);
    EXPECT_EQ(clock.driveDirs[0], -1);
    EXPECT_EQ(clock.driveHand, (DriveHand{ObjectId{2}}));
    // Letting go after holding still: no throw, the part stays exactly under the pointer.
    take(endTurn(clock, kin, t + 0.5));
    EXPECT_FALSE(clock.thrown);
    EXPECT_FALSE(clock.hand);
    EXPECT_NEAR(childAngle(), grabbed + 1, 1e-9);  // the hand's dead band
    // The hand's direction and part stay for the loads until the clock starts again.
    EXPECT_EQ(clock.driveDirs[0], -1);
    const ClockChange restart = startStop(clock);
    EXPECT_TRUE(restart.resolve);
    EXPECT_EQ(restart.clock.driveDirs[0], 0);
    EXPECT_FALSE(restart.clock.driveHand);
}

TEST_F(HandFixture, ErrorsWrapSoTheHandTakesTheShortWay) {
    take(*startTurn(clock, kin, {ObjectId{2}}, pointerAt(3.0)));
    take(frameStep(clock, kin, 1.0));
    clock = moveTurn(std::move(clock), pointerAt(-3.0), 1.0);  // 0.28 rad further, across ±π
    take(handStep(clock, kin, 1, 1.0 / 60));
    EXPECT_NEAR(clock.thetas[0], -2 * (2 * kPi - 6), 1e-9);
}

TEST_F(HandFixture, QuickReleaseThrowsAndTheThrowCoastsToAStop) {
    take(*startTurn(clock, kin, {ObjectId{2}}, pointerAt(0)));
    double t = 20;
    take(frameStep(clock, kin, t));
    // Sweep the pointer at 3 rad/s about the child for half a second.
    for (int i = 1; i <= 30; ++i) {
        t += 1.0 / 60;
        clock = moveTurn(std::move(clock), pointerAt(3 * (t - 20)), t);
        take(frameStep(clock, kin, t));
    }
    const double velocity = clock.hand->velocity;
    EXPECT_NEAR(velocity, -6, 0.5);  // the drive turns twice as fast as the child, backwards
    take(endTurn(clock, kin, t + 0.02));
    ASSERT_TRUE(clock.thrown);
    EXPECT_DOUBLE_EQ(clock.thrown->velocity, velocity);
    // Coasting slows with a 0.7 s time constant from the last frame on.
    const double before = clock.thetas[0];
    take(frameStep(clock, kin, t + 0.05));
    take(frameStep(clock, kin, t + 0.12));
    EXPECT_NEAR(clock.thrown->velocity, velocity * std::exp(-0.12 / 0.7), 1e-12);
    EXPECT_LT(clock.thetas[0], before);
    for (double s = t + 0.12; s < t + 10 && clock.thrown; s += 1.0 / 60)
        take(frameStep(clock, kin, s));
    EXPECT_FALSE(clock.thrown);
    // Starting the clock would have ended it at once.
    ClockState coasting = clock;
    coasting.thrown = Throw{.drive = 0, .velocity = 5};
    EXPECT_FALSE(startStop(coasting).clock.thrown);
    EXPECT_FALSE(freeze(coasting).thrown);
}

TEST_F(HandFixture, ThrowsAreCappedAt40RadPerSecond) {
    take(*startTurn(clock, kin, {ObjectId{2}}, pointerAt(0)));
    double t = 0;
    take(frameStep(clock, kin, t));
    for (int i = 1; i <= 10; ++i) {
        t += 1.0 / 60;
        clock = moveTurn(std::move(clock), pointerAt(0.9 * i), t);  // 54 rad/s of the child
        take(frameStep(clock, kin, t));
    }
    take(endTurn(clock, kin, t));
    ASSERT_TRUE(clock.thrown);
    EXPECT_EQ(std::abs(clock.thrown->velocity), 40);
}

// The hand velocity was divided by the frame time, which is 0 on the first frame and on a
// repeated time stamp: the throw became NaN or infinite. With dt 0 the velocity now stands.
TEST_F(HandFixture, HandVelocityIgnoresFramesWithoutTime) {
    take(*startTurn(clock, kin, {ObjectId{2}}, pointerAt(0)));
    clock = moveTurn(std::move(clock), pointerAt(0.5), 3.0);
    take(frameStep(clock, kin, 3.0));  // the clock's first frame
    EXPECT_EQ(clock.hand->velocity, 0);
    take(frameStep(clock, kin, 3.0 + 1.0 / 60));
    const double v = clock.hand->velocity;
    ASSERT_TRUE(std::isfinite(v));
    ASSERT_NE(v, 0);
    clock = moveTurn(std::move(clock), pointerAt(0.9), 3.0 + 1.0 / 60);
    take(frameStep(clock, kin, 3.0 + 1.0 / 60));  // repeated stamp
    EXPECT_EQ(clock.hand->velocity, v);
    // A step with moves but no time, taken directly.
    take(handStep(clock, kin, 0.5, 0));
    EXPECT_EQ(clock.hand->velocity, v);
    take(endTurn(clock, kin, 3.0 + 1.0 / 60));
    ASSERT_TRUE(clock.thrown);
    EXPECT_TRUE(std::isfinite(clock.thrown->velocity));
}

TEST_F(HandFixture, ResetClearsTheHand) {
    take(*startTurn(clock, kin, {ObjectId{2}}, pointerAt(0)));
    take(frameStep(clock, kin, 0));
    clock = moveTurn(std::move(clock), pointerAt(0.4), 0);
    take(frameStep(clock, kin, 0.05));
    const ClockChange reset = resetAnimation(clock);
    EXPECT_TRUE(reset.resolve);
    EXPECT_FALSE(reset.clock.hand);
    EXPECT_FALSE(reset.clock.driveHand);
    EXPECT_EQ(reset.clock.thetas, std::vector<double>{0});
    EXPECT_EQ(reset.clock.driveDirs, std::vector<int>{0});
}

}  // namespace
}  // namespace dentara::solver
