// Chain and belt wheel sets: the loop round two wheels, snapping to whole links and belt teeth
// against the textbook length relations, the bounds on distance and count, the flat belt, the
// fallback rows, hubs, seated links, and the secondary wheel's motion.
#include "core/mesh/wheel_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "support/loop_checks.h"

namespace dentara::solver {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Where a snapped loop must close: the bisection leaves the distance within nanometres, so its
// length in pitches is whole to far better than this.
constexpr double kWhole = 1e-9;
// Flattening tolerance of the loop checks, mm.
constexpr double kFlat = 1e-4;
// A single cubic piece of at most 90° stays within 2.7e-4·r of its circle.
constexpr double kArcError = 3e-4;

document::Object chainObject() {
    return document::newObject(document::Kind::Chain, ObjectId{1});
}
document::Object beltObject() {
    return document::newObject(document::Kind::Belt, ObjectId{1});
}
document::ChainParams& chainParams(document::Object& o) {
    return std::get<document::ChainParams>(o.params);
}
document::BeltParams& beltParams(document::Object& o) {
    return std::get<document::BeltParams>(o.params);
}

ChainGeometry buildChain(const document::Object& o) {
    geometry::GeometryCache cache;
    return chainEntry(o, std::get<document::ChainParams>(o.params), 0.002, cache);
}
BeltGeometry buildBelt(const document::Object& o) {
    geometry::GeometryCache cache;
    return beltEntry(o, std::get<document::BeltParams>(o.params), 0.002, cache);
}

PathInput inputOf(const DrivePath& path) {
    return {.RA = path.RA, .RB = path.RB, .NA = path.NA, .NB = path.NB, .p = path.p};
}

// Sprocket and pulley pitch radii, straight from their definitions.
double sprocketR(int N, double p) {
    return p / (2 * std::sin(kPi / N));
}
double pulleyR(int N, double p) {
    return N * p / (2 * kPi);
}

double nearestEven(double v) {
    return 2 * std::round(v / 2);
}

// ---- Default sets ----------------------------------------------------------------------------

TEST(WheelSets, DefaultChainSetClosesOnThirtyEightLinks) {
    document::Object o = chainObject();
    const ChainGeometry g = buildChain(o);
    EXPECT_EQ(g.chain.key, "04C");
    EXPECT_FALSE(g.fallback);
    EXPECT_EQ(g.NA, 18);
    EXPECT_EQ(g.NB, 12);
    // The loop at the wanted 70 mm is about 37.13 pitches: 37 is odd, and the wanted length lies
    // above it, so the count moves up to 38. Both figures from the textbook chain length
    // L/p = 2C/p + (N1 + N2)/2 + ((N1 − N2)/2π)²·p/C: 22.047 + 15 + 0.083 at C = 70, and 38
    // pitches at C = 72.77.
    EXPECT_NEAR(drivePath(inputOf(g.path), 70).total, 37.13, 0.005);
    EXPECT_EQ(g.count, 38);
    EXPECT_NEAR(g.d, 72.77, 0.005);
    EXPECT_NEAR(g.path.total, 38, kWhole);
    EXPECT_EQ(g.path.d, g.d);
    EXPECT_NEAR(g.r, sprocketR(18, 6.35), 1e-12);
    EXPECT_FALSE(g.clipped);
}

TEST(WheelSets, DefaultBeltSetClosesOnSixtyTwoTeeth) {
    document::Object o = beltObject();
    const BeltGeometry g = buildBelt(o);
    EXPECT_EQ(g.belt.key, "HTD5M");
    EXPECT_FALSE(g.fallback);
    EXPECT_FALSE(g.flat);
    // The same length formula with p = 5: 36 + 26 + 0.203 = 62.20 pitches at C = 90, and 62
    // pitches at C = 89.49.
    EXPECT_NEAR(drivePath(inputOf(g.path), 90).total, 62.20, 0.005);
    EXPECT_EQ(g.count, 62);
    EXPECT_NEAR(g.d, 89.49, 0.005);
    EXPECT_NEAR(g.path.total, 62, kWhole);
    EXPECT_NEAR(g.r, pulleyR(20, 5), 1e-12);
    EXPECT_FALSE(g.clipped);
}

// ---- Snapping --------------------------------------------------------------------------------

// Over a sweep of wanted distances the count is the nearest even number (chains) or the nearest
// whole number (belts) to the loop's length at the wanted distance, and the loop closes on it.
TEST(WheelSets, SnapTakesTheNearestAllowedCount) {
    struct Case {
        const char* name;
        PathInput input;
        bool even;
    };
    const Case cases[] = {
        {"04C 18/12", {sprocketR(18, 6.35), sprocketR(12, 6.35), 18, 12, 6.35}, true},
        {"16A 6/40", {sprocketR(6, 25.4), sprocketR(40, 25.4), 6, 40, 25.4}, true},
        {"HTD5M 20/32", {pulleyR(20, 5), pulleyR(32, 5), 20, 32, 5}, false},
        {"T10 60/15", {pulleyR(60, 10), pulleyR(15, 10), 60, 15, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double least = c.input.RA + c.input.RB + c.input.p / 2;
        for (double wanted = least + 0.37; wanted < least + 900; wanted += 7.3) {
            SCOPED_TRACE(wanted);
            const Snap s = snapDistance(c.input, wanted, c.even);
            const double len = drivePath(c.input, wanted).total;
            const double expected = c.even ? nearestEven(len) : std::round(len);
            if (expected < drivePath(c.input, least).total) continue;  // raised: tested below
            EXPECT_EQ(s.count, expected);
            EXPECT_NEAR(drivePath(c.input, s.d).total, s.count, kWhole);
            EXPECT_FALSE(s.clipped);
        }
    }
}

// A wanted distance below the least (pitch circles half a pitch apart), or none at all, gives
// the least allowed count at or beyond the least distance.
TEST(WheelSets, SnapRaisesShortDistancesToTheLeastLoop) {
    const PathInput chain{sprocketR(18, 6.35), sprocketR(12, 6.35), 18, 12, 6.35};
    const PathInput belt{pulleyR(20, 5), pulleyR(32, 5), 20, 32, 5};
    struct Case {
        const char* name;
        PathInput input;
        bool even;
        double wanted;
    };
    const Case cases[] = {
        {"chain 1 mm", chain, true, 1},
        {"chain 0", chain, true, 0},
        {"chain negative", chain, true, -50},
        {"chain NaN", chain, true, std::numeric_limits<double>::quiet_NaN()},
        {"belt 1 mm", belt, false, 1},
        // Least loops of 32.17 and 51.12 pitches: rounding alone would fall short of them.
        {"chain 18/20", {sprocketR(18, 6.35), sprocketR(20, 6.35), 18, 20, 6.35}, true, 1},
        {"belt 20/40", {pulleyR(20, 5), pulleyR(40, 5), 20, 40, 5}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double least = c.input.RA + c.input.RB + c.input.p / 2;
        const double leastLen = drivePath(c.input, least).total;
        const Snap s = snapDistance(c.input, c.wanted, c.even);
        EXPECT_GE(s.d, least);
        EXPECT_GE(s.count, leastLen);
        EXPECT_LT(s.count - (c.even ? 2 : 1), leastLen);
        if (c.even) {
            EXPECT_EQ(s.count % 2, 0);
        }
        EXPECT_NEAR(drivePath(c.input, s.d).total, s.count, kWhole);
        EXPECT_FALSE(s.clipped);
    }
}

// Textbook relations: a chain of X links on wheels z1, z2 at distance a satisfies
// X = 2a/p + (z1 + z2)/2 + ((z2 − z1)/2π)²·p/a; a belt of pitch length Lp on pitch radii r1, r2
// satisfies Lp = 2a·cos β + π(r1 + r2) + 2β(r1 − r2), sin β = (r1 − r2)/a. The chain relation
// drops terms of fourth order in the runs' tilt, so it is held to 0.01 mm only where the tilt is
// small (sin β ≤ 0.15); the belt relation is exact.
TEST(WheelSets, SnappedDistancesMatchTheTextbookLengths) {
    struct ChainCase {
        const char* chain;
        int z1, z2;
        double wanted;
    };
    const ChainCase chains[] = {
        {"04C", 18, 12, 70}, {"04C", 12, 18, 300}, {"08A", 30, 40, 200},
        {"16A", 6, 6, 500},  {"10A", 60, 40, 400}, {"06B", 120, 200, 3000},
    };
    for (const ChainCase& c : chains) {
        SCOPED_TRACE(::testing::Message() << c.chain << " " << c.z1 << "/" << c.z2);
        document::Object o = chainObject();
        auto& p = chainParams(o);
        p.chain = c.chain;
        p.wheels[0].N = c.z1;
        p.wheels[1].N = c.z2;
        p.distanceTarget = c.wanted;
        const ChainGeometry g = buildChain(o);
        ASSERT_LE(std::abs(g.path.RA - g.path.RB) / g.d, 0.15);
        const double pitch = g.chain.p;
        // (2/p)·a² − (X − (z1 + z2)/2)·a + k = 0, the larger root.
        const double k = std::pow((c.z2 - c.z1) / (2 * kPi), 2) * pitch;
        const double b = g.count - (c.z1 + c.z2) / 2.0;
        const double a = (b + std::sqrt(b * b - 8 * k / pitch)) / (4 / pitch);
        EXPECT_NEAR(g.d, a, 0.01);
        EXPECT_EQ(g.count % 2, 0);
    }

    struct BeltCase {
        const char* belt;
        int z1, z2;
        double wanted;
    };
    const BeltCase belts[] = {
        {"HTD5M", 20, 32, 90},
        {"GT2_2", 8, 300, 150},
        {"T10", 60, 15, 250},
        {"HTD8M", 40, 40, 333},
    };
    for (const BeltCase& c : belts) {
        SCOPED_TRACE(::testing::Message() << c.belt << " " << c.z1 << "/" << c.z2);
        document::Object o = beltObject();
        auto& p = beltParams(o);
        p.belt = c.belt;
        p.wheels[0].N = c.z1;
        p.wheels[1].N = c.z2;
        p.distanceTarget = c.wanted;
        const BeltGeometry g = buildBelt(o);
        const double r1 = pulleyR(c.z1, g.belt.p), r2 = pulleyR(c.z2, g.belt.p);
        const double beta = std::asin((r1 - r2) / g.d);
        const double length = 2 * g.d * std::cos(beta) + kPi * (r1 + r2) + 2 * beta * (r1 - r2);
        // dLength/da = 2·cos β ≥ 2·cos 60° here, so 0.01 mm of length is well inside 0.01 mm of
        // distance.
        EXPECT_NEAR(length, g.count * g.belt.p, 0.01);
    }
}

// ---- Bounds ----------------------------------------------------------------------------------

// Typing a huge distance must not make a loop of hundreds of thousands of links: the distance
// and the count stop at their bounds, and the result says it was cut back.
TEST(WheelSets, HugeDistancesAreClippedToTheBounds) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        bool chain;
        double wanted;
        bool clipped;
    };
    const Case cases[] = {
        {"04C", true, 1e6, true},  // 1000 m: the distance bound
        {"04C", true, kInf, true},
        {"16A", true, 9999, false},    // just inside the distance bound, ~790 links
        {"GT2_2", false, 9000, true},  // the count bound comes first at a 2 mm pitch
        {"GT2_2", false, 3900, false},
        {"HTD5M", false, 1e12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.key << " " << c.wanted);
        int count = 0;
        double d = 0, total = 0;
        bool clipped = false;
        if (c.chain) {
            document::Object o = chainObject();
            chainParams(o).chain = c.key;
            chainParams(o).distanceTarget = c.wanted;
            const ChainGeometry g = buildChain(o);
            count = g.count, d = g.d, total = g.path.total, clipped = g.clipped;
            EXPECT_EQ(count % 2, 0);
        } else {
            document::Object o = beltObject();
            beltParams(o).belt = c.key;
            beltParams(o).distanceTarget = c.wanted;
            const BeltGeometry g = buildBelt(o);
            count = g.count, d = g.d, total = g.path.total, clipped = g.clipped;
        }
        EXPECT_EQ(clipped, c.clipped);
        EXPECT_LE(count, kMaxDriveCount);
        EXPECT_GT(count, 0);
        EXPECT_LE(d, kMaxWheelDistance + 1e-9);
        EXPECT_NEAR(total, count, kWhole);
        if (!c.clipped) {
            EXPECT_NEAR(d, c.wanted, 25.4);
        }
    }
}

TEST(WheelSets, FlatBeltDistanceIsBoundedToo) {
    document::Object o = beltObject();
    beltParams(o).belt = "FLAT";
    beltParams(o).distanceTarget = 1e9;
    const BeltGeometry g = buildBelt(o);
    EXPECT_TRUE(g.clipped);
    EXPECT_EQ(g.d, kMaxWheelDistance);
}

TEST(WheelSets, InputsThatMakeNoLoopGiveNoCount) {
    const PathInput bad[] = {
        {0, 10, 12, 12, 5},
        {10, 10, 12, 12, 0},
        {10, 10, 0, 12, 5},
        {10, 10, 12, 12, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const PathInput& input : bad) {
        const Snap s = snapDistance(input, 100, false);
        EXPECT_EQ(s.count, 0);
    }
    // Wheels so large that the least loop already exceeds the count bound.
    const Snap s = snapDistance({1e5, 1e5, 12, 12, 1}, 100, false);
    EXPECT_EQ(s.count, 0);
    EXPECT_TRUE(s.clipped);
}

// ---- Catalogue rows --------------------------------------------------------------------------

TEST(WheelSets, UnknownKeysBuildWithTheFallbackRowsAndSaySo) {
    {
        document::Object o = chainObject();
        chainParams(o).chain = "99Z";
        const ChainGeometry g = buildChain(o);
        EXPECT_TRUE(g.fallback);
        EXPECT_EQ(g.chain.key, "08A");
        EXPECT_EQ(g.wheels[0]->p, 12.7);
        EXPECT_EQ(g.wheels[0]->d1, 7.92);
        EXPECT_EQ(g.path.p, 12.7);
        EXPECT_EQ(g.count % 2, 0);
    }
    {
        document::Object o = chainObject();
        chainParams(o).chain = "10A";
        const ChainGeometry g = buildChain(o);
        EXPECT_FALSE(g.fallback);
        EXPECT_EQ(g.chain.p, 15.875);
    }
    {
        document::Object o = beltObject();
        beltParams(o).belt = "htd5m";  // keys are case sensitive
        const BeltGeometry g = buildBelt(o);
        EXPECT_TRUE(g.fallback);
        EXPECT_EQ(g.belt.key, "HTD5M");
        EXPECT_EQ(g.path.p, 5);
        EXPECT_FALSE(g.flat);
    }
}

// Tooth counts outside the builders' ranges are brought into them, and the path uses the counts
// that were built.
TEST(WheelSets, PathUsesTheToothCountsActuallyBuilt) {
    document::Object chain = chainObject();
    chainParams(chain).wheels = {document::ChainWheel{.N = 3}, document::ChainWheel{.N = 999}};
    const ChainGeometry c = buildChain(chain);
    EXPECT_EQ(c.NA, geometry::kMinSprocketTeeth);
    EXPECT_EQ(c.NB, geometry::kMaxSprocketTeeth);
    EXPECT_EQ(c.wheels[0]->N, geometry::kMinSprocketTeeth);
    EXPECT_NEAR(c.path.total, c.count, kWhole);

    document::Object belt = beltObject();
    beltParams(belt).wheels = {document::BeltWheel{.N = 1}, document::BeltWheel{.N = 5000}};
    const BeltGeometry b = buildBelt(belt);
    EXPECT_EQ(b.NA, geometry::kMinPulleyTeeth);
    EXPECT_EQ(b.NB, geometry::kMaxPulleyTeeth);
    EXPECT_NEAR(b.path.total, b.count, kWhole);
}

// ---- Flat belt -------------------------------------------------------------------------------

TEST(WheelSets, FlatBeltRunsOnPlainWheelsWithoutSnapping) {
    struct Case {
        double DA, DB, wanted, d;
    };
    const Case cases[] = {
        {30, 50, 10, 42},  // raised to 15 + 25 + 2
        {30, 50, 123.4, 123.4},
        {40, 40, 100, 100},  // equal wheels, the wanted distance exactly
        {1, 0, 3, 4},        // diameters below 2 mm count as 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.DA << "/" << c.DB << " at " << c.wanted);
        document::Object o = beltObject();
        auto& p = beltParams(o);
        p.belt = "FLAT";
        p.wheels[0].D = c.DA;
        p.wheels[1].D = c.DB;
        p.distanceTarget = c.wanted;
        const BeltGeometry g = buildBelt(o);
        ASSERT_TRUE(g.flat);
        EXPECT_EQ(g.d, c.d);
        EXPECT_EQ(g.count, 0);
        EXPECT_FALSE(g.clipped);
        const double back = g.belt.back;
        const double rhoA = std::max(2.0, c.DA) / 2, rhoB = std::max(2.0, c.DB) / 2;
        for (int i = 0; i < 2; ++i) {
            const geometry::Pulley& w = *g.wheels[i];
            const double rho = i == 0 ? rhoA : rhoB;
            EXPECT_EQ(w.profile, catalogues::BeltProfile::Flat);
            EXPECT_EQ(w.R, rho);
            EXPECT_EQ(w.outline.size(), 4u);
        }
        // The belt's middle line runs half its thickness outside the rims, and the wheels turn at
        // the ratio of those radii.
        EXPECT_EQ(g.path.RA, rhoA + back / 2);
        EXPECT_NEAR(wheelSetMotion(g.path, {}, 0).ratio, (rhoA + back / 2) / (rhoB + back / 2),
                    1e-12);
        EXPECT_EQ(seatedCount(g.path, g.count, 1.234), 0);
    }
}

// ---- Path ------------------------------------------------------------------------------------

// The position function runs continuously round the loop, its tangent is a unit vector along
// the direction of travel, and the pitch loop drawn by offsetLoop passes through it.
TEST(WheelSets, PathIsContinuousAndLiesOnThePitchLoop) {
    struct Case {
        const char* name;
        PathInput input;
        double d;
    };
    const Case cases[] = {
        {"larger A", {pulleyR(32, 5), pulleyR(20, 5), 32, 20, 5}, 70},
        {"larger B", {sprocketR(12, 6.35), sprocketR(40, 6.35), 12, 40, 6.35}, 90},
        {"equal", {20, 20, 25.1327, 25.1327, 5}, 60},
        {"flat, counts not whole", {16, 26, 16 * kPi, 26 * kPi, 2}, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrivePath path = drivePath(c.input, c.d);
        // The loop's arcs are cubic pieces of at most 90°, within 2.7e-4·r of their circles.
        const double onLoop = kArcError * std::max(path.RA, path.RB) + 2 * kFlat;
        // Along a wrap one pitch is the arc R·u, longer than the chord p on a sprocket.
        const double pitchLength = std::max({path.p, path.RA * path.uA, path.RB * path.uB});
        const Loop pitchLoop = offsetLoop(path, 0);
        EXPECT_TRUE(testing::closedAndContinuous(pitchLoop));
        const Polyline poly = testing::flattenLoop(pitchLoop, kFlat);
        EXPECT_TRUE(testing::simplePolygon(poly));
        // Clockwise, as the position function runs.
        double twiceArea = 0;
        for (size_t i = 0; i < poly.size(); ++i)
            twiceArea += cross(poly[i], poly[(i + 1) % poly.size()]);
        EXPECT_LT(twiceArea, 0);

        const int steps = 997;
        const double dw = path.total / steps;
        PathPoint prev = pathPosition(path, -dw);
        for (int i = 0; i <= steps; ++i) {
            const double w = i * dw;
            const PathPoint here = pathPosition(path, w);
            ASSERT_NEAR(length(here.tangent), 1, 1e-12) << "w " << w;
            ASSERT_LT(testing::distanceToBoundary(poly, here.point), onLoop) << "w " << w;
            // Within a step the point moves no further than the step's length along the loop
            // (a chord of an arc is shorter), and in the direction of the tangent.
            const Point move = here.point - prev.point;
            ASSERT_LE(length(move), dw * pitchLength * (1 + 1e-9) + 1e-9) << "w " << w;
            ASSERT_GT(dot(move, here.tangent + prev.tangent), 0) << "w " << w;
            prev = here;
        }
        // Whole loops further on, the same place.
        const PathPoint a = pathPosition(path, 1.3), b = pathPosition(path, 1.3 - 7 * path.total);
        EXPECT_NEAR(distance(a.point, b.point), 0, 1e-9);
    }
}

// On a belt the pitches round a wheel are arc length, so the pitch loop is total pitches long.
TEST(WheelSets, BeltPitchLoopIsTotalPitchesLong) {
    const PathInput input{pulleyR(20, 5), pulleyR(32, 5), 20, 32, 5};
    const DrivePath path = drivePath(input, 89.49);
    const Polyline poly = testing::flattenLoop(offsetLoop(path, 0), kFlat);
    double perimeter = 0;
    for (size_t i = 0; i < poly.size(); ++i)
        perimeter += distance(poly[i], poly[(i + 1) % poly.size()]);
    // The cubic arcs stand off their circles by at most 2.7e-4·r, so their lengths are out by
    // no more than that fraction; a pitch too many or too few would be 5 mm.
    EXPECT_NEAR(perimeter, path.total * path.p, kArcError * path.total * path.p);
}

// The band's outline lies `offset` outside the pitch loop all round.
TEST(WheelSets, OffsetLoopKeepsItsDistance) {
    const DrivePath path = drivePath({pulleyR(20, 5), pulleyR(32, 5), 20, 32, 5}, 90);
    for (double offset : {0.87 - 0.5715, 2.5, -1.0}) {
        SCOPED_TRACE(offset);
        const Loop band = offsetLoop(path, offset);
        EXPECT_TRUE(testing::closedAndContinuous(band));
        const Polyline poly = testing::flattenLoop(band, kFlat);
        for (int i = 0; i < 200; ++i) {
            const PathPoint at = pathPosition(path, path.total * i / 200);
            // Outwards is to the left of the clockwise direction of travel.
            const Point outward{-at.tangent.y, at.tangent.x};
            EXPECT_LT(testing::distanceToBoundary(poly, at.point + outward * offset),
                      kArcError * (path.RB + offset) + 2 * kFlat);
        }
    }
}

// ---- Motion ----------------------------------------------------------------------------------

// Every link on a wrap sits in a seat of its wheel, at any primary angle: on A at a whole number
// of A's pitches from A's seat 0, on B likewise; B turns the same way as A, at NA/NB of its speed.
TEST(WheelSets, LinksOnTheWrapsSitInSeats) {
    struct Case {
        const char* name;
        int NA, NB;
        double psi;
    };
    const Case cases[] = {
        {"18/12", 18, 12, 0}, {"12/18 turned", 12, 18, 2.1}, {"6/40", 6, 40, -0.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document::Object o = chainObject();
        chainParams(o).wheels[0].N = c.NA;
        chainParams(o).wheels[1].N = c.NB;
        const ChainGeometry g = buildChain(o);
        const Point primary{3, -4};
        const WheelSetMotion m = wheelSetMotion(g.path, primary, c.psi);
        EXPECT_NEAR(m.ratio, double(c.NA) / c.NB, 1e-15);
        EXPECT_NEAR(distance(m.secondary, primary + g.d * Point{std::cos(c.psi), std::sin(c.psi)}),
                    0, 1e-12);
        const double uA = 2 * kPi / c.NA, uB = 2 * kPi / c.NB;
        // Off by a whole number of pitches u, as a fraction of u in (−0.5, 0.5].
        const auto seatError = [](double angle, double u) {
            const double k = angle / u;
            return k - std::round(k);
        };
        for (double A : {0.0, 0.3, -1.7, 25.0}) {
            SCOPED_TRACE(A);
            const double B = m.ratio * A + m.secondaryPhase;
            const double q = loopPosition(g.path, -A + m.chainPhase);
            int onA = 0, onB = 0;
            for (int a = 0; a < g.count; ++a) {
                const PathPoint at = pathPosition(g.path, q + a);
                const Point world = primary + geometry::rotatePoint(at.point, c.psi);
                const Point fromA = world - primary, fromB = world - m.secondary;
                const double l = (q + a) - g.count * std::floor((q + a) / g.count);
                if (l < g.path.WA) {
                    ++onA;
                    EXPECT_NEAR(length(fromA), g.path.RA, 1e-9);
                    EXPECT_NEAR(seatError(std::atan2(fromA.y, fromA.x) - A, uA), 0, 1e-9);
                } else if (l >= g.path.WA + g.path.L && l < g.path.WA + g.path.L + g.path.WB) {
                    ++onB;
                    EXPECT_NEAR(length(fromB), g.path.RB, 1e-9);
                    EXPECT_NEAR(seatError(std::atan2(fromB.y, fromB.x) - B, uB), 0, 1e-9);
                }
            }
            EXPECT_GT(onA, 0);
            EXPECT_GT(onB, 0);
        }
    }
}

// A turning counter-clockwise moves the links on A counter-clockwise with its teeth: the same
// link a moment later stands a small positive angle further on.
TEST(WheelSets, ChainMovesWithTheWheels) {
    document::Object o = chainObject();
    const ChainGeometry g = buildChain(o);
    const WheelSetMotion m = wheelSetMotion(g.path, {}, 0);
    EXPECT_GT(m.ratio, 0);
    const double delta = 1e-3;
    // Link NA/2 stands half a turn from A's seat 0, on the far side of A, inside the wrap.
    const double a = g.NA / 2;
    for (double A : {0.0, 1.0}) {
        const PathPoint now = pathPosition(g.path, loopPosition(g.path, -A + m.chainPhase) + a);
        const PathPoint later =
            pathPosition(g.path, loopPosition(g.path, -(A + delta) + m.chainPhase) + a);
        ASSERT_NEAR(length(now.point), g.path.RA, 1e-9);
        ASSERT_LT(now.point.x, 0);
        EXPECT_NEAR(std::atan2(cross(now.point, later.point), dot(now.point, later.point)), delta,
                    1e-12);
    }
}

// Swapping the wheels keeps the loop, so the distance and the count stay; the ratio inverts.
TEST(WheelSets, SwappingWheelsKeepsDistanceAndInvertsRatio) {
    document::Object o = chainObject();
    const ChainGeometry g = buildChain(o);
    std::swap(chainParams(o).wheels[0], chainParams(o).wheels[1]);
    const ChainGeometry s = buildChain(o);
    EXPECT_EQ(s.NA, g.NB);
    EXPECT_EQ(s.count, g.count);
    EXPECT_NEAR(s.d, g.d, 1e-9);
    const double psi = 0.4;
    const WheelSetMotion mg = wheelSetMotion(g.path, {}, psi), ms = wheelSetMotion(s.path, {}, psi);
    EXPECT_NEAR(mg.ratio * ms.ratio, 1, 1e-15);
    EXPECT_NEAR(distance(mg.secondary, ms.secondary), 0, 1e-9);
}

// ---- Seated links ----------------------------------------------------------------------------

// A wrap of W pitches holds floor(W) or ceil(W) links, depending on where the links stand; over
// a whole pitch of travel the seated count averages WA + WB.
TEST(WheelSets, SeatedCountFollowsTheWraps) {
    struct Case {
        const char* name;
        bool chain;
    };
    for (const Case& c : {Case{"chain", true}, Case{"belt", false}}) {
        SCOPED_TRACE(c.name);
        DrivePath path;
        int count = 0;
        if (c.chain) {
            document::Object o = chainObject();
            const ChainGeometry g = buildChain(o);
            path = g.path, count = g.count;
        } else {
            document::Object o = beltObject();
            const BeltGeometry g = buildBelt(o);
            path = g.path, count = g.count;
        }
        const int samples = 1000;
        double sum = 0;
        for (int i = 0; i < samples; ++i) {
            // One pitch of travel, far into a long run of the drive.
            const double chainParam = -1e5 + path.uA * (i + 0.5) / samples;
            const int n = seatedCount(path, count, chainParam);
            EXPECT_GE(n, std::floor(path.WA) + std::floor(path.WB));
            EXPECT_LE(n, std::ceil(path.WA) + std::ceil(path.WB));
            sum += n;
        }
        EXPECT_NEAR(sum / samples, path.WA + path.WB, 0.01);
    }
    EXPECT_EQ(seatedCount(drivePath({10, 10, 12, 12, 5}, 40), 0, 0.5), 0);
}

// ---- Hubs ------------------------------------------------------------------------------------

TEST(WheelSets, HubForTrimsOrLeavesOutHubs) {
    const catalogues::ChainSize chain = *catalogues::findChain("04C");
    const double body = 2.883;
    // 04C on 18 teeth: (6.35/tan 10° − 1 − 6)/2.
    const double rMax = 14.506;
    catalogues::HoleSet bore5;
    bore5.centre = 2.5;
    catalogues::HoleSet bore30;
    bore30.centre = 15;
    using document::HubSide;
    struct Case {
        const char* name;
        document::Hub asked;
        const catalogues::HoleSet* holes;
        bool hub, trimmed, tooSmall;
        double r;
        HubSide side;
    };
    const Case cases[] = {
        {"none", {HubSide::None, 20, 10}, &bore5, false, false, false, 0, HubSide::One},
        {"as wide as the body",
         {HubSide::Both, 20, body},
         &bore5,
         false,
         false,
         false,
         0,
         HubSide::One},
        {"narrower than the body",
         {HubSide::One, 20, 1},
         &bore5,
         false,
         false,
         false,
         0,
         HubSide::One},
        {"fits, one side", {HubSide::One, 20, 8}, &bore5, true, false, false, 10, HubSide::One},
        {"fits, both sides", {HubSide::Both, 20, 8}, &bore5, true, false, false, 10, HubSide::Both},
        {"too large: trimmed",
         {HubSide::One, 40, 8},
         &bore5,
         true,
         true,
         false,
         rMax,
         HubSide::One},
        {"within the bore", {HubSide::One, 5, 8}, &bore5, false, false, true, 0, HubSide::One},
        {"trimmed into the bore",
         {HubSide::One, 40, 8},
         &bore30,
         false,
         false,
         true,
         0,
         HubSide::One},
        {"not a number",
         {HubSide::One, std::nan(""), 8},
         &bore5,
         false,
         false,
         true,
         0,
         HubSide::One},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HubResult h = hubFor(c.asked, 18, chain, *c.holes, body);
        EXPECT_NEAR(h.limits.rMax, rMax, 1e-3);
        // The wall is max(0.8, 0.4·p/π) = 0.8085 for a 6.35 mm pitch.
        EXPECT_NEAR(h.limits.rMin, c.holes->centre + 0.8085, 1e-4);
        EXPECT_EQ(h.hub.has_value(), c.hub);
        EXPECT_EQ(h.trimmed, c.trimmed);
        EXPECT_EQ(h.tooSmall, c.tooSmall);
        if (h.hub) {
            EXPECT_NEAR(h.hub->r, c.r, 1e-3);
            EXPECT_EQ(h.hub->width, c.asked.w);
            EXPECT_EQ(h.hub->side, c.side);
        }
    }
}

// The entry asks hubFor for each wheel with its own tooth count and hole set.
TEST(WheelSets, ChainEntryBuildsEachWheelsHub) {
    document::Object o = chainObject();
    auto& p = chainParams(o);
    p.wheels[0].hub = {document::HubSide::Both, 60, 9};
    p.wheels[1].hub = {document::HubSide::One, 60, 9};
    p.wheels[1].hole = {.type = document::HoleType::Round, .d = 16};
    const ChainGeometry g = buildChain(o);
    ASSERT_TRUE(g.hubs[0].hub);
    EXPECT_TRUE(g.hubs[0].trimmed);
    EXPECT_EQ(g.hubs[0].hub->r, catalogues::hubRadiusLimit(g.chain, 18));
    // The 12-tooth wheel leaves (6.35/tan 15° − 7)/2 = 8.349 mm, less than its 16 mm bore and
    // the wall about it need.
    EXPECT_FALSE(g.hubs[1].hub);
    EXPECT_TRUE(g.hubs[1].tooSmall);
    EXPECT_NEAR(g.hubs[1].limits.rMax, 8.349, 1e-3);
    EXPECT_NEAR(g.body, 2.883, 1e-12);  // 0.93 × the 3.1 mm inner width of 04C
}

// ---- Holes, chamfer, cache -------------------------------------------------------------------

// Wheel holes stay 0.8·p/π inside the roots (sprocket) or the groove bottoms (pulley, or the rim
// of a flat wheel, with the 5 mm pitch in place of none).
TEST(WheelSets, WheelHolesKeepClearOfTheTeeth) {
    struct Case {
        const char* name;
        double limit;  // mm, from the wheel's radii and the pitch
    };
    // 04C, 12 teeth: rf = 6.35/(2 sin 15°) − (0.505·3.3 + 0.069·∛3.3), less 0.8·6.35/π.
    const double chainLimit =
        sprocketR(12, 6.35) - (0.505 * 3.3 + 0.069 * std::cbrt(3.3)) - 0.8 * 6.35 / kPi;
    // HTD5M, 20 grooves: rf 13.2140 less 0.8·5/π; flat wheel of diameter 30: 15 less 0.8·5/π.
    const double beltLimit = 13.2140 - 0.8 * 5 / kPi;
    const double flatLimit = 15 - 0.8 * 5 / kPi;
    for (const auto& [name, limit] :
         {Case{"chain", chainLimit}, Case{"belt", beltLimit}, Case{"flat", flatLimit}}) {
        for (const double extent : {limit - 0.01, limit + 0.01}) {
            SCOPED_TRACE(::testing::Message() << name << " bore radius " << extent);
            const document::Hole bore{.type = document::HoleType::Round, .d = 2 * extent};
            std::shared_ptr<const catalogues::HoleSet> holes;
            if (std::string_view(name) == "chain") {
                document::Object o = chainObject();
                chainParams(o).wheels[1].hole = bore;
                holes = buildChain(o).holes[1];
            } else {
                document::Object o = beltObject();
                if (std::string_view(name) == "flat") beltParams(o).belt = "FLAT";
                beltParams(o).wheels[0].hole = bore;
                holes = buildBelt(o).holes[0];
            }
            const bool kept = extent < limit;
            EXPECT_EQ(holes->dropped.empty(), kept);
            EXPECT_EQ(holes->centre, kept ? extent : 0);
        }
    }
}

TEST(WheelSets, ChamferDefaultsAndRange) {
    struct Case {
        std::optional<double> chamfer;
        double expected;
    };
    const Case cases[] = {{std::nullopt, 10 * kDeg},
                          {20 * kDeg, 20 * kDeg},
                          {60 * kDeg, 45 * kDeg},
                          {-5 * kDeg, 0},
                          {std::nan(""), 10 * kDeg}};
    for (const Case& c : cases) {
        document::Object o = chainObject();
        chainParams(o).chamfer = c.chamfer;
        EXPECT_NEAR(buildChain(o).chamfer, c.expected, 1e-15);
    }
}

// A second build of the same sets finds every shape and hole set in the cache and shares them.
TEST(WheelSets, RebuildFindsEveryShapeInTheCache) {
    document::Object chain = chainObject();
    document::Object belt = beltObject();
    document::Object flat = beltObject();
    beltParams(flat).belt = "FLAT";
    geometry::GeometryCache cache;
    cache.beginBuild();
    const ChainGeometry c1 = chainEntry(chain, chainParams(chain), 0.002, cache);
    const BeltGeometry b1 = beltEntry(belt, beltParams(belt), 0.002, cache);
    const BeltGeometry f1 = beltEntry(flat, beltParams(flat), 0.002, cache);
    cache.sweep();
    const size_t built = cache.misses();
    cache.beginBuild();
    const ChainGeometry c2 = chainEntry(chain, chainParams(chain), 0.002, cache);
    const BeltGeometry b2 = beltEntry(belt, beltParams(belt), 0.002, cache);
    const BeltGeometry f2 = beltEntry(flat, beltParams(flat), 0.002, cache);
    cache.sweep();
    EXPECT_EQ(cache.misses(), built);
    EXPECT_EQ(c1.wheels[0], c2.wheels[0]);
    EXPECT_EQ(c1.holes[1], c2.holes[1]);
    EXPECT_EQ(b1.wheels[1], b2.wheels[1]);
    EXPECT_EQ(f1.wheels[0], f2.wheels[0]);
    EXPECT_EQ(f1.holes[0], f2.holes[0]);
}

}  // namespace
}  // namespace dentara::solver
