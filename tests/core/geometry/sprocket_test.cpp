// The ISO 606 sprocket: the standard radii, the pitch of seat, flanks and tip, pointed teeth,
// refused inputs, and the whole catalogue over the allowed tooth counts.
#include "core/geometry/sprocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/catalogues/chains.h"
#include "support/loop_checks.h"

namespace dentara::geometry {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Flattening tolerance of the checks, mm: fine enough that a real crossing shows, coarse enough
// to keep the catalogue sweep fast.
constexpr double kFlat = 1e-3;
// A single cubic piece of at most 90° stays within 2.7e-4·r of its circle.
constexpr double kArcError = 3e-4;

double polarAngle(Point p) {
    return std::atan2(p.y, p.x);
}

double signedArea(const Polyline& poly) {
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) twice += cross(poly[i], poly[(i + 1) % poly.size()]);
    return twice / 2;
}

// The roller centre of seat k.
Point rollerCentre(const Sprocket& s, int k) {
    return rotatePoint({s.R, 0}, 2 * kPi * k / s.N);
}

// The pitch (counted from seat 0) that a segment belongs to.
int pitchOf(const Sprocket& s, size_t segment) {
    return int(segment) / s.stats.segmentsPerTooth;
}

TEST(Sprocket, StandardFormsOfTwoChains) {
    struct Case {
        const char* chain;
        int N;
        double R, alphaDeg, ra;
    };
    const Case cases[] = {{"04C", 18, 18.2841, 135, 20.0649}, {"16A", 6, 25.4, 125, 30.054}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chain);
        const auto row = catalogues::findChain(c.chain);
        ASSERT_TRUE(row);
        const Sprocket s = sprocketProfile(c.N, row->p, row->d1);
        EXPECT_NEAR(s.R, c.R, 1e-4);
        EXPECT_NEAR(s.alphaS, c.alphaDeg * kDeg, 1e-12);
        EXPECT_NEAR(s.ra, c.ra, 1e-3);
        EXPECT_FALSE(s.pointed);
        EXPECT_EQ(s.stats.segmentsPerTooth, 5);
        EXPECT_EQ(s.stats.totalSegments, 5 * c.N);
    }
}

TEST(Sprocket, FourCWithEighteenTeeth) {
    const Sprocket s = sprocketProfile(18, 6.35, 3.3);
    EXPECT_EQ(s.N, 18);
    EXPECT_NEAR(s.ri, 1.76923, 1e-5);      // 0.505·3.3 + 0.069·∛3.3
    EXPECT_NEAR(s.re, 13.3056, 1e-4);      // 0.008·3.3·(18² + 180)
    EXPECT_NEAR(s.rf, 16.5149, 1e-4);      // 6.35 / (2·sin 10°) − ri
    EXPECT_NEAR(s.rFlank, 17.6828, 1e-4);  // regression value
    // The flank reaches the aimed tip, halfway between the ISO 606 tip diameter limits.
    const double daMin = 2 * s.R + 6.35 * (1 - 1.6 / 18) - 3.3;
    const double daMax = 2 * s.R + 1.25 * 6.35 - 3.3;
    EXPECT_NEAR(s.ra, (daMin + daMax) / 4, 1e-9);

    const CurveType F = CurveType::Flank, O = CurveType::Root, T = CurveType::Tip;
    ASSERT_EQ(s.outline.size(), 90u);
    EXPECT_EQ(CurveTypes(s.types.begin(), s.types.begin() + 5), (CurveTypes{F, O, O, F, T}));
    ASSERT_EQ(s.loops.size(), 1u);
    EXPECT_EQ(s.loops[0].segments, s.outline);

    // The 135° seat comes in two pieces of 67.5° about the roller centre, from below to above.
    const Point c{s.R, 0};
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const Segment& seat = s.outline[i];
        const double swept = polarAngle(seat.p0 - c) - polarAngle(seat.p3 - c);
        EXPECT_NEAR(std::remainder(swept, 2 * kPi), 67.5 * kDeg, 1e-12);
    }
    EXPECT_LT(s.outline[1].p0.y, 0);
    EXPECT_GT(s.outline[2].p3.y, 0);
    EXPECT_NEAR(length(s.outline[2].p3), s.rFlank, 1e-12);
    // The tip arc of tooth 0 is centred on its centre line, π/18.
    const Segment& tip = s.outline[4];
    EXPECT_NEAR((polarAngle(tip.p0) + polarAngle(tip.p3)) / 2, kPi / 18, 1e-12);
}

// A roller of 0.85 pitch leaves so little room that from 19 teeth on the flanks meet on the
// tooth's centre line before the aimed tip: the tooth is pointed and has no tip arc.
TEST(Sprocket, PointedTeethDropTheTipArc) {
    struct Case {
        int N;
        bool pointed;
    };
    const Case cases[] = {{6, false}, {18, false}, {19, true}, {40, true}, {200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const Sprocket s = sprocketProfile(c.N, 10, 8.5);
        ASSERT_EQ(s.pointed, c.pointed);
        EXPECT_EQ(s.stats.segmentsPerTooth, c.pointed ? 4 : 5);
        EXPECT_EQ(s.stats.totalSegments, s.stats.segmentsPerTooth * c.N);
        EXPECT_TRUE(testing::closedAndContinuous(s.outline));
        EXPECT_TRUE(testing::simplePolygon(flatten(s.outline, kFlat)));
        if (!c.pointed) continue;
        EXPECT_EQ(std::count(s.types.begin(), s.types.end(), CurveType::Tip), 0);
        // The upper flank of tooth 0 ends on its centre line at the tip radius, below the aim.
        const Point tipPoint = s.outline[3].p3;
        EXPECT_NEAR(polarAngle(tipPoint), kPi / c.N, 1e-12);
        EXPECT_NEAR(length(tipPoint), s.ra, 1e-9);
        const double aimed = s.R + 10 * (2.25 - 1.6 / c.N) / 4 - 8.5 / 2;
        EXPECT_LT(s.ra, aimed);
    }
}

TEST(Sprocket, InputsThatMakeNoWheelGiveAnEmptyOutline) {
    struct Case {
        const char* name;
        double p, d1;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{"roller as wide as the pitch", 10, 10},
                          {"no pitch", 0, 3.3},
                          {"negative roller", 6.35, -1},
                          {"pitch not a number", nan, 3.3},
                          {"infinite roller", 6.35, std::numeric_limits<double>::infinity()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sprocket s = sprocketProfile(18, c.p, c.d1);
        EXPECT_TRUE(s.outline.empty());
        EXPECT_TRUE(s.types.empty());
        EXPECT_TRUE(s.loops.empty());
        EXPECT_EQ(s.stats.totalSegments, 0);
    }
    // The seat overlap still leaves a pitch circle for the chain path.
    EXPECT_NEAR(sprocketProfile(18, 10, 10).R, 10 / (2 * std::sin(kPi / 18)), 1e-12);
}

TEST(Sprocket, ToothCountsOutsideTheRangeAreBroughtIn) {
    struct Case {
        int asked, built;
    };
    for (const Case c : {Case{0, 6}, Case{3, 6}, Case{-7, 6}, Case{201, 200}, Case{100000, 200}}) {
        SCOPED_TRACE(c.asked);
        const Sprocket s = sprocketProfile(c.asked, 6.35, 3.3);
        EXPECT_EQ(s.N, c.built);
        EXPECT_EQ(s, sprocketProfile(c.built, 6.35, 3.3));
    }
}

// Every chain of the catalogue at tooth counts spread over the whole range: the loop is closed
// and simple, runs counter-clockwise, carries the right tags on the right circles, and a roller
// in any seat clears the whole wheel.
TEST(Sprocket, EveryChainAndToothCountGivesASoundWheel) {
    const int counts[] = {6,  7,  8,  9,  10, 11, 12, 13, 15,  17,  18,
                          21, 25, 32, 40, 50, 64, 81, 99, 128, 199, 200};
    const CurveType F = CurveType::Flank, O = CurveType::Root, T = CurveType::Tip;
    const CurveTypes pitchTags = {F, O, O, F, T};
    for (const catalogues::ChainSize& row : catalogues::chainCatalogue()) {
        for (const int N : counts) {
            SCOPED_TRACE(::testing::Message() << row.key << " with " << N << " teeth");
            const Sprocket s = sprocketProfile(N, row.p, row.d1);
            ASSERT_EQ(s.N, N);
            ASSERT_FALSE(s.pointed);
            ASSERT_EQ(s.stats.segmentsPerTooth, 5);
            ASSERT_EQ(s.outline.size(), 5u * N);
            ASSERT_EQ(s.types.size(), s.outline.size());
            ASSERT_TRUE(testing::closedAndContinuous(s.outline));
            const Polyline poly = flatten(s.outline, kFlat);
            ASSERT_TRUE(testing::simplePolygon(poly));
            EXPECT_GT(signedArea(poly), 0);

            // Seats lie on the roller seating circle of their own roller; tips on ra; flanks
            // climb from the seat's end to the tip.
            for (size_t i = 0; i < s.outline.size(); ++i) {
                const Segment& seg = s.outline[i];
                ASSERT_EQ(s.types[i], pitchTags[i % 5]) << "segment " << i;
                const double slack = kArcError * std::max(s.ri, s.ra);
                if (s.types[i] == O) {
                    const Point c = rollerCentre(s, pitchOf(s, i));
                    for (const Point q : {seg.p0, seg.p3})
                        ASSERT_NEAR(distance(q, c), s.ri, 1e-9) << "segment " << i;
                    ASSERT_NEAR(distance(bezierPoint(seg, 0.5), c), s.ri, slack);
                } else if (s.types[i] == T) {
                    for (const Point q : {seg.p0, seg.p3, bezierPoint(seg, 0.5)})
                        ASSERT_NEAR(length(q), s.ra, slack) << "segment " << i;
                } else {
                    const double lo = std::min(length(seg.p0), length(seg.p3));
                    const double hi = std::max(length(seg.p0), length(seg.p3));
                    ASSERT_NEAR(lo, s.rFlank, 1e-9) << "segment " << i;
                    ASSERT_NEAR(hi, s.ra, 1e-9) << "segment " << i;
                }
            }

            // The wheel reaches down to rf and out to ra, no further.
            double rMin = std::numeric_limits<double>::infinity(), rMax = 0;
            for (const Point q : poly) {
                rMin = std::min(rMin, length(q));
                rMax = std::max(rMax, length(q));
            }
            EXPECT_NEAR(rMin, s.rf, kArcError * s.ri + kFlat);
            EXPECT_NEAR(rMax, s.ra, kArcError * s.ra + kFlat);
            EXPECT_LT(s.rFlank, s.ra);
            EXPECT_GT(s.ra, s.R);

            // A roller of the chain sitting in seat 0 touches nothing but its seat.
            const Point roller{s.R, 0};
            double clearance = std::numeric_limits<double>::infinity();
            for (const Point q : poly) clearance = std::min(clearance, distance(q, roller));
            EXPECT_GE(clearance, row.d1 / 2);
            EXPECT_NEAR(clearance, s.ri, kArcError * s.ri + kFlat);
        }
    }
}

}  // namespace
}  // namespace dentara::geometry
