// Lost motion: gaps waited out mesh by mesh on reversal, tight meshes, the set's dead band,
// exact flanks after long runs, the switch, the hand driving backwards through the train (also
// through the clock), differential sets, and frames that do not move.
#include "core/solver/lost_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

#include "core/document/drives.h"
#include "core/document/train_fixtures.h"
#include "core/solver/clock.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::Member;
using document::Role;
using document::fixtures::gear;
using document::fixtures::makeTrain;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

document::PlanetaryParams& setOf(document::Document& doc, int id) {
    return std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{id}).params);
}

// One train as the application runs it: the edit cycle, and frames with lost motion wired into
// the clock's frame step.
struct Sim {
    document::Document doc;
    geometry::GeometryCache cache;
    pass::GeometryResult geo;
    Kinematics kin;
    LostMotion lost;
    ClockState clock{.speed = 0, .targetSpeed = 0, .thetas = {0.0}};

    explicit Sim(document::Document d) : doc(std::move(d)) { edit(); }

    // Geometry, solve, drive angles sized, lost motion.
    void edit() {
        geo = pass::buildGeometry(doc, cache);
        resolve();
        clock = fitDrives(std::move(clock), kin.drives);
        frame(0);
    }

    void resolve() {
        kin = solveKinematics(doc, geo, clock.driveDirs, clock.driveHand, heldValues(lost));
    }

    // Lost motion's part of a frame; `handStep` is what the hand moved drive 1 by.
    void frame(double handStep) {
        LostMotionFrame f = applyLostMotion(doc, geo, kin, std::move(lost), clock.thetas,
                                            clock.driveDirs, clock.driveHand, handStep);
        lost = std::move(f.lost);
        clock.thetas = std::move(f.thetas);
        if (f.kin) kin = std::move(*f.kin);
    }

    // The whole frame step: the clock, then lost motion with what the hand or a throw moved
    // drive 1 by (the hand and throws exist only while the clock stands, so that is the whole
    // change of drive 1).
    void clockFrame(double now) {
        const ClockState before = clock;
        ClockChange change = frameStep(clock, kin, now);
        clock = std::move(change.clock);
        const bool hand1 = (before.hand && before.hand->drive == 0) ||
                           (before.thrown && before.thrown->drive == 0);
        const double handStep = hand1 ? clock.thetas[0] - before.thetas[0] : 0;
        if (change.resolve) resolve();
        frame(handStep);
        if (before.thrown && !clock.thrown) lost = dropHand(std::move(lost));
    }

    // Drive 1 moved to `theta` in frames of at most `step`.
    void driveTo(double theta, double step) {
        while (clock.thetas[0] != theta) {
            const double d = theta - clock.thetas[0];
            clock.thetas[0] =
                std::abs(d) <= step ? theta : clock.thetas[0] + std::copysign(step, d);
            frame(0);
        }
    }

    // The hand moves the held part's value by `step` (rad of drive 1); the clock's hand step
    // moves drive 1 by it, and lost motion takes it over.
    void handMove(double step) {
        clock.thetas[0] += step;
        frame(step);
    }

    const ObjectState& state(int id) const { return kin.states.at(ObjectId{id}); }
    double rot(int id) const { return valueAt(*state(id).rot, clock.thetas); }
    Kinematics reference() const {
        return solveKinematics(doc, geo, clock.driveDirs, clock.driveHand, nullptr);
    }
};

// Driver 15, then 30, then 20 teeth, module 2: the pitch line runs at 15 mm per radian of drive 1,
// so a mesh whose two members have backlash b1 and b2 has a gap of (b1 + b2)/15 in drive 1.
document::Document threeGears(double b1, double b2, double b3) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Gear, 2, Connection::Mesh, 90}});
    gear(doc, 2).N = 30;
    gear(doc, 3).N = 20;
    gear(doc, 1).backlash = b1;
    gear(doc, 2).backlash = b2;
    gear(doc, 3).backlash = b3;
    return doc;
}
constexpr double kThreeGearsK[] = {1, -15.0 / 30, 15.0 / 20};

// A driver turning the sun of a default set (sun input, ring fixed, carrier output) with
// backlash b, and a gear on the carrier. With the carrier and ring held, the sun turns freely by
// 2·b/r_s: its own mesh's play b and the planet–ring play b carried round through the planet.
document::Document gearSetGear(double b) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Planetary, 1, Connection::Axle, 0},
                          {3, Kind::Gear, 2, Connection::Axle, 0}});
    setOf(doc, 2).backlash = b;
    return doc;
}
constexpr double kSunRadius = 12;  // mm, 12 teeth of module 2

// Every kind of band in one train: external and ring meshes, a set, meshes after the set.
document::Document mixedTrain() {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Internal, 2, Connection::Axle, 0},
                          {4, Kind::Gear, 3, Connection::Mesh, 45},
                          {5, Kind::Planetary, 4, Connection::Axle, 0},
                          {6, Kind::Gear, 5, Connection::Axle, 0},
                          {7, Kind::Gear, 6, Connection::Mesh, 180}});
    gear(doc, 1).backlash = 0.1;
    gear(doc, 2).N = 30;
    gear(doc, 2).backlash = 0.2;
    document::fixtures::ring(doc, 3).backlash = 0.15;
    gear(doc, 4).backlash = 0.1;
    setOf(doc, 5).backlash = 0.2;
    gear(doc, 6).backlash = 0.05;
    gear(doc, 7).N = 21;
    gear(doc, 7).backlash = 0.1;
    return doc;
}

// Three gears driven forwards, then reversed: the driver turns at once, gear 2 waits out the
// first gap, gear 3 both gaps; a tight mesh passes the motion on at once.
TEST(LostMotion, ReversalWaitsOutEachGapInTurn) {
    struct Case {
        const char* name;
        double b1, b2, b3;
        int flank2, flank3;  // just after the reversal
    };
    const Case cases[] = {
        {"backlash everywhere", 0.1, 0.2, 0.3, 0, -1},  // mesh 3 still pressed the old way
        {"first mesh tight", 0, 0, 0.3, 1, 0},
        {"only the driver thinned", 0.2, 0, 0, 0, 1},
        {"no backlash: lost motion off", 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim(threeGears(c.b1, c.b2, c.b3));
        sim.driveTo(1, 0.01);
        const double theta0 = sim.clock.thetas[0];
        const double start[] = {sim.rot(1), sim.rot(2), sim.rot(3)};
        // Reversing the drive is an edit; it moves nothing by itself.
        sim.doc.drives[0].rpm = -6;
        sim.edit();
        for (int id = 1; id <= 3; ++id) EXPECT_NEAR(sim.rot(id), start[id - 1], 1e-12);

        const double wait[] = {0, (c.b1 + c.b2) / 15, (c.b1 + c.b2) / 15 + (c.b2 + c.b3) / 15};
        double worst = 0;
        for (int n = 1; n <= 120; ++n) {
            sim.driveTo(theta0 - n * 0.0005, 0.0005);
            const double back = theta0 - sim.clock.thetas[0];
            if (n == 1) {
                EXPECT_EQ(sim.state(2).mesh->flank, c.flank2);
                EXPECT_EQ(sim.state(3).mesh->flank, c.flank3);
            }
            for (int id = 1; id <= 3; ++id) {
                const double moved = -std::max(0.0, back - wait[id - 1]);
                worst = std::max(
                    worst, std::abs(sim.rot(id) - start[id - 1] - kThreeGearsK[id - 1] * moved));
            }
        }
        EXPECT_LT(worst, 1e-9);
        // Past both gaps every mesh carries the reversed load on its reference flank.
        for (int id = 2; id <= 3; ++id) {
            EXPECT_EQ(sim.state(id).mesh->take, sim.state(id).mesh->ref);
            EXPECT_EQ(sim.state(id).mesh->flank, 1);
        }
        EXPECT_EQ(sim.lost.slack.has_value(), c.b1 + c.b2 + c.b3 > 0);
    }
}

// The sun follows the driver at once; the carrier, and the gear on it, wait out the set's
// whole play.
TEST(LostMotion, PlanetarySetIsOneDeadBand) {
    const double b = 0.2;
    Sim sim(gearSetGear(b));
    sim.driveTo(1, 0.01);
    const double theta0 = sim.clock.thetas[0];
    const double sun0 = valueAt(sim.state(2).planetary->sun, sim.clock.thetas);
    const double carrier0 = sim.rot(2);
    const double gear0 = sim.rot(3);
    const double kCarrier = 12.0 / 42;
    const double wait = 2 * b / kSunRadius;
    double worst = 0;
    for (int n = 1; n <= 100; ++n) {
        sim.driveTo(theta0 - n * 0.0005, 0.0005);
        const double back = theta0 - sim.clock.thetas[0];
        const double moved = -std::max(0.0, back - wait);
        const double sun = valueAt(sim.state(2).planetary->sun, sim.clock.thetas);
        worst = std::max(worst, std::abs(sun - sun0 + back));
        worst = std::max(worst, std::abs(sim.rot(2) - carrier0 - kCarrier * moved));
        worst = std::max(worst, std::abs(sim.rot(3) - gear0 - kCarrier * moved));
        if (n == 10) {
            EXPECT_EQ(sim.state(2).planetary->flankSet, 0);
        }
    }
    EXPECT_LT(worst, 1e-9);
    EXPECT_EQ(sim.state(2).planetary->flankSet, -1);  // drive still counts as forwards
}

// Starting on the reference flanks, a drive moving in its own direction moves every part at
// once; moving against it, some part waits. Checks that the reference flanks and the bands
// agree for every kind of link, both ways round.
TEST(LostMotion, ReferenceFlanksCarryTheLoadFromTheStart) {
    for (const double rpm : {6.0, -6.0}) {
        SCOPED_TRACE(rpm);
        for (const int along : {1, -1}) {
            SCOPED_TRACE(along);
            auto doc = mixedTrain();
            doc.drives[0].rpm = rpm;
            Sim sim(doc);
            std::map<ObjectId, double> before;
            for (const auto& [id, s] : sim.kin.states)
                before[id] = valueAt(*s.rot, sim.clock.thetas);
            const double step = along * std::copysign(1e-4, rpm);
            sim.driveTo(step, 1);
            bool allMoved = true;
            for (const auto& [id, s] : sim.kin.states) {
                const double expected = coefficient(*s.rot, 0) * step;
                const double moved = valueAt(*s.rot, sim.clock.thetas) - before[id];
                if (std::abs(moved - expected) > 1e-12) allMoved = false;
                if (along == 1) {
                    EXPECT_NEAR(moved, expected, 1e-12) << "object " << id.value;
                }
            }
            if (along == -1) {
                EXPECT_FALSE(allMoved);
            }
        }
    }
}

// The state is pinned, not integrated: after hundreds of reversals of every size and a long run
// forwards, every mesh and the set sit on their reference flanks to the last digit, and every
// part turns exactly as without lost motion.
TEST(LostMotion, ManyReversalsEndExactlyOnTheReferenceFlanks) {
    Sim sim(mixedTrain());
    double theta = 0;
    for (int i = 0; i < 300; ++i) {
        const double golden = i * 0.6180339887;
        const double amplitude = 0.002 + 0.08 * (golden - std::floor(golden));
        theta += (i % 2 == 0 ? 1 : -1) * amplitude;
        sim.driveTo(theta, 0.013);
    }
    sim.driveTo(theta + 40, 0.5);
    const Kinematics ref = sim.reference();
    for (const auto& [id, s] : sim.kin.states) {
        SCOPED_TRACE(id.value);
        const ObjectState& r = ref.states.at(id);
        if (s.mesh) {
            EXPECT_EQ(s.mesh->take, r.mesh->ref);
            if (s.mesh->lag > 0) {
                EXPECT_EQ(s.mesh->flank, 1);
            }
        }
        if (s.planetary) {
            EXPECT_EQ(s.planetary->setTake, r.planetary->setRef);
        }
        EXPECT_EQ(*s.rot, *r.rot);
    }
    EXPECT_GT(sim.state(5).planetary->setLag, 0);
}

// Switching lost motion off, or removing the last backlash, snaps every mesh onto its
// reference flank at once; switching it on again starts from there.
TEST(LostMotion, SwitchingOffRestoresTheReferenceTakeUps) {
    struct Case {
        const char* name;
        void (*off)(document::Document&);
    };
    const Case cases[] = {
        {"setting off", [](document::Document& d) { d.settings.lostMotion = false; }},
        {"last backlash removed",
         [](document::Document& d) {
             for (int id : {1, 2, 3}) gear(d, id).backlash = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim(threeGears(0.1, 0.2, 0.3));
        sim.driveTo(1, 0.01);
        sim.driveTo(0.99, 0.001);  // halfway through the first gap
        ASSERT_EQ(sim.state(2).mesh->flank, 0);
        sim.lost.handValue = 0.5;  // as if a hand held a part
        const document::Document on = sim.doc;
        c.off(sim.doc);
        sim.edit();
        EXPECT_EQ(sim.lost, LostMotion{});
        const Kinematics off = sim.reference();
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(*sim.state(id).rot, *off.states.at(ObjectId{id}).rot);
        for (int id = 2; id <= 3; ++id)
            EXPECT_EQ(sim.state(id).mesh->take, sim.state(id).mesh->ref);
        // While off, frames leave the solve alone.
        EXPECT_FALSE(applyLostMotion(sim.doc, sim.geo, sim.kin, sim.lost, sim.clock.thetas,
                                     sim.clock.driveDirs, sim.clock.driveHand)
                         .kin);

        sim.doc = on;
        sim.edit();
        ASSERT_TRUE(sim.lost.slack);
        const Kinematics reference = sim.reference();
        for (int id = 1; id <= 3; ++id)
            EXPECT_EQ(*sim.state(id).rot, *reference.states.at(ObjectId{id}).rot);
    }
}

// A hand turning a part at the end of the train: in the unloading direction the part turns
// freely while the gaps close one after another, and drive 1 stays put until all are crossed;
// in the loading direction everything moves at once.
TEST(LostMotion, HandDrivesBackwardsThroughTheTrain) {
    struct Tracked {
        int id;       // 0 for drive 1's angle
        double wait;  // how far the hand value moves before this part does, rad of drive 1
        double k;     // the part's rotation per radian of its value
    };
    struct Case {
        const char* name;
        document::Document doc;
        int held;
        int direction;
        std::vector<Tracked> tracked;
    };
    const double gap2 = (0.1 + 0.2) / 15, gap3 = (0.2 + 0.3) / 15;
    const double setGap = 2 * 0.2 / kSunRadius;
    const std::vector<Case> cases = {
        {"gears, unloading",
         threeGears(0.1, 0.2, 0.3),
         3,
         1,
         {{3, 0, 0.75}, {2, gap3, -0.5}, {0, gap2 + gap3, 1}}},
        {"gears, loading",
         threeGears(0.1, 0.2, 0.3),
         3,
         -1,
         {{3, 0, 0.75}, {2, 0, -0.5}, {0, 0, 1}}},
        // Turning the driver back lets gear 2 stand in its gap; the drive angle is the hand's.
        {"the driver itself", threeGears(0.1, 0.2, 0.3), 1, -1, {{2, gap2, -0.5}, {0, 0, 1}}},
        {"through a set, unloading", gearSetGear(0.2), 3, 1, {{3, 0, 12.0 / 42}, {0, setGap, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim sim(c.doc);
        sim.driveTo(1, 0.01);
        // The clock stops and a hand takes the part: the train is solved with the hand part.
        sim.clock.driveHand = DriveHand{ObjectId{c.held}};
        sim.clock.driveDirs = {c.direction};
        sim.resolve();
        sim.lost = takeHand(std::move(sim.lost), sim.kin, DriveHand{ObjectId{c.held}}, 0);
        ASSERT_TRUE(sim.lost.handValue);
        EXPECT_EQ(*sim.lost.handValue, *sim.state(c.held).phase);

        const double theta0 = sim.clock.thetas[0];
        std::vector<double> start;
        for (const Tracked& t : c.tracked) start.push_back(t.id ? sim.rot(t.id) : theta0);
        double worst = 0;
        for (int n = 1; n <= 160; ++n) {
            sim.handMove(c.direction * 0.0005);
            ASSERT_TRUE(sim.lost.handValue);
            EXPECT_TRUE(sim.lost.slack->handled);
            const double moved = n * 0.0005;
            for (std::size_t i = 0; i < c.tracked.size(); ++i) {
                const Tracked& t = c.tracked[i];
                const double now = t.id ? sim.rot(t.id) : sim.clock.thetas[0];
                const double expected = t.k * c.direction * std::max(0.0, moved - t.wait);
                worst = std::max(worst, std::abs(now - start[i] - expected));
                // Until its gap closes, drive 1 keeps its angle to the last digit.
                if (t.id == 0 && moved < t.wait - 1e-9) {
                    EXPECT_EQ(sim.clock.thetas[0], theta0);
                }
            }
        }
        EXPECT_LT(worst, 1e-9);
    }
}

// A differential set (its ring on drive 2) ends lost motion on its branch: the parts after it
// get no value and keep their reference take-ups, the hand cannot take them, and a hand value
// given anyway is dropped without a trace.
TEST(LostMotion, DifferentialSetEndsTheBands) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Planetary, 1, Connection::Axle, 0},
                          {3, Kind::Gear, 2, Connection::Axle, 0},
                          {4, Kind::Gear, 3, Connection::Mesh, 0}});
    gear(doc, 1).backlash = 0.2;
    gear(doc, 4).backlash = 0.2;
    setOf(doc, 2).backlash = 0.2;
    document::setPlanetaryRole(doc, ObjectId{2}, Member::Ring, Role::Input2);
    ASSERT_EQ(doc.drives.size(), 2u);
    doc.drives[1].rpm = 3;
    Sim sim(doc);
    sim.driveTo(0.5, 0.01);
    sim.driveTo(0.45, 0.01);

    const HeldValues& values = sim.lost.slack->values;
    EXPECT_TRUE(values.phases.count(ObjectId{1}));
    EXPECT_TRUE(values.phases.count(ObjectId{2}));  // the set's input still follows drive 1
    EXPECT_FALSE(values.phases.count(ObjectId{3}));
    EXPECT_FALSE(values.phases.count(ObjectId{4}));
    EXPECT_FALSE(values.setTakes.count(ObjectId{2}));
    EXPECT_FALSE(sim.lost.play.count(PlayKey{ObjectId{2}, true}));
    EXPECT_EQ(sim.state(4).mesh->take, sim.state(4).mesh->ref);
    EXPECT_FALSE(sim.state(4).phase);

    struct Grab {
        const char* name;
        int id;
        std::size_t drive;
        bool takes;
    };
    const Grab grabs[] = {
        {"the driver through drive 1", 1, 0, true},
        {"the driver through drive 2", 1, 1, false},
        {"the set", 2, 0, false},
        {"a gear past the set", 4, 0, false},
    };
    for (const Grab& g : grabs) {
        SCOPED_TRACE(g.name);
        const LostMotion taken = takeHand(sim.lost, sim.kin, DriveHand{ObjectId{g.id}}, g.drive);
        EXPECT_EQ(taken.handValue.has_value(), g.takes);
        EXPECT_FALSE(dropHand(taken).handValue);
    }

    const LostMotionUpdate plain = lostMotionUpdate(sim.doc, sim.kin, sim.lost.play,
                                                    sim.clock.thetas, std::nullopt, std::nullopt);
    const LostMotionUpdate handed = lostMotionUpdate(sim.doc, sim.kin, sim.lost.play,
                                                     sim.clock.thetas, DriveHand{ObjectId{4}}, 5.0);
    EXPECT_FALSE(handed.slack.handled);
    EXPECT_FALSE(handed.slack.theta);
    EXPECT_EQ(handed.play, plain.play);
    EXPECT_EQ(handed.slack, plain.slack);
}

// A part that no longer takes part forgets its value: held values never outlive their part.
TEST(LostMotion, RemovedPartsForgetTheirValues) {
    Sim sim(threeGears(0.1, 0.2, 0.3));
    sim.driveTo(0.3, 0.01);
    ASSERT_TRUE(sim.lost.play.count(PlayKey{ObjectId{3}}));
    sim.doc.objects.erase(ObjectId{3});
    sim.edit();
    EXPECT_FALSE(sim.lost.play.count(PlayKey{ObjectId{3}}));
    EXPECT_FALSE(sim.lost.slack->values.meshTakes.count(ObjectId{3}));
}

// Frames that do not move: zero time steps, hand steps that are not numbers, a drive angle that
// is not a number. Nothing changes, and nothing turns into NaN.
TEST(LostMotion, FramesWithoutMotionChangeNothing) {
    Sim sim(mixedTrain());
    sim.driveTo(0.3, 0.01);
    sim.driveTo(0.28, 0.005);
    const LostMotion settled = sim.lost;
    const Kinematics kin = sim.kin;
    sim.frame(0);
    sim.frame(0);
    EXPECT_EQ(sim.lost, settled);
    EXPECT_EQ(sim.kin, kin);

    sim.clock.driveHand = DriveHand{ObjectId{7}};
    sim.resolve();
    sim.lost = takeHand(std::move(sim.lost), sim.kin, DriveHand{ObjectId{7}}, 0);
    ASSERT_TRUE(sim.lost.handValue);
    const double h = *sim.lost.handValue;
    sim.frame(kNaN);
    ASSERT_TRUE(sim.lost.handValue);
    EXPECT_EQ(*sim.lost.handValue, h);

    const LostMotionUpdate lost = lostMotionUpdate(sim.doc, sim.kin, sim.lost.play,
                                                   std::vector<double>{kNaN}, std::nullopt, h);
    EXPECT_TRUE(lost.play.empty());
    EXPECT_EQ(lost.slack, Slack{});
    sim.clock.thetas[0] = kNaN;
    sim.frame(0);
    for (const auto& [id, s] : sim.kin.states) {
        EXPECT_TRUE(std::isfinite(s.rot->c)) << id.value;
        if (s.mesh) {
            EXPECT_TRUE(std::isfinite(s.mesh->take)) << id.value;
        }
    }
}

// The wiring with the clock: run, stop, take the last gear by hand and turn it against its
// gaps, with repeated time stamps on the way; then let go.
TEST(LostMotion, HandTurnThroughTheClock) {
    Sim sim(threeGears(0.1, 0.2, 0.3));
    sim.clock = ClockState{.thetas = {0.0}};
    for (int i = 0; i <= 60; ++i) sim.clockFrame(i / 60.0);
    ASSERT_NEAR(sim.clock.thetas[0], 6 * 2 * std::numbers::pi / 60, 1e-12);
    sim.clock = freeze(std::move(sim.clock));

    const DriveHand part{ObjectId{3}};
    const Point pivot{sim.state(3).x, sim.state(3).y};
    const auto started = startTurn(sim.clock, sim.kin, part, pivot + Point{10, 0});
    ASSERT_TRUE(started);
    sim.clock = started->clock;
    if (started->resolve) sim.resolve();
    sim.lost = takeHand(std::move(sim.lost), sim.kin, part, sim.clock.hand->drive);
    ASSERT_TRUE(sim.lost.handValue);

    const double theta0 = sim.clock.thetas[0];
    const double gear0 = sim.rot(3);
    const double gaps = (0.1 + 0.2) / 15 + (0.2 + 0.3) / 15;  // rad of drive 1
    double now = 2;
    const auto turnTo = [&](double a) {
        sim.clock =
            moveTurn(std::move(sim.clock), pivot + Point{10 * std::cos(a), 10 * std::sin(a)}, now);
        for (int i = 0; i < 90; ++i) {
            now += i % 3 == 0 ? 0 : 1 / 60.0;  // every third frame repeats its time stamp
            sim.clockFrame(now);
        }
    };
    // Gear 3 turns 0.75 rad per radian of its value: 0.03 rad stays inside both gaps.
    turnTo(0.03);
    EXPECT_NEAR(sim.rot(3) - gear0, 0.03, 1e-8);
    EXPECT_EQ(sim.clock.thetas[0], theta0);
    turnTo(0.2);
    EXPECT_NEAR(sim.rot(3) - gear0, 0.2, 1e-8);
    EXPECT_NEAR(sim.clock.thetas[0] - theta0, 0.2 / 0.75 - gaps, 1e-8);
    for (const auto& [id, s] : sim.kin.states) EXPECT_TRUE(std::isfinite(s.rot->c)) << id.value;

    // Let go well after the last move: no throw, the hand value goes.
    const ClockState before = sim.clock;
    sim.clock = endTurn(sim.clock, sim.kin, now + 1).clock;
    sim.frame(sim.clock.thetas[0] - before.thetas[0]);
    EXPECT_FALSE(sim.clock.thrown);
    sim.lost = dropHand(std::move(sim.lost));
    sim.frame(0);
    EXPECT_NEAR(sim.rot(3) - gear0, 0.2, 1e-8);
}

}  // namespace
}  // namespace dentara::solver
