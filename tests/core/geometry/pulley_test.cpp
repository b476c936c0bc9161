// Belt pulleys: round and trapezoidal grooves (radii, pieces, wall angles, smooth joins), the
// fillet stop at the middle of the land, refused inputs, the flat wheel, and the whole toothed
// catalogue over the allowed groove counts.
#include "core/geometry/pulley.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/catalogues/belts.h"
#include "support/loop_checks.h"

namespace dentara::geometry {
namespace {

using catalogues::BeltGroove;
using catalogues::BeltProfile;

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// Flattening tolerance of the checks, mm.
constexpr double kFlat = 1e-3;
// A single cubic piece of at most 90° stays within 2.7e-4·r of its circle.
constexpr double kArcError = 3e-4;
// Turn (rad) below which a join counts as smooth: the pieces share their tangent to rounding.
constexpr double kSmooth = 1e-9;

const CurveType T = CurveType::Tip, F = CurveType::Flank, O = CurveType::Root;

double polarAngle(Point p) {
    return std::atan2(p.y, p.x);
}

double signedArea(const Polyline& poly) {
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) twice += cross(poly[i], poly[(i + 1) % poly.size()]);
    return twice / 2;
}

// Angle between the end tangent of `a` and the start tangent of `b`.
double turn(const Segment& a, const Segment& b) {
    const Point out = a.p3 - a.p2, in = b.p1 - b.p0;
    return std::abs(std::atan2(cross(out, in), dot(out, in)));
}

double distanceToEdge(Point q, Point a, Point b) {
    const Point d = b - a;
    const double t = std::clamp(dot(q - a, d) / dot(d, d), 0.0, 1.0);
    return distance(q, a + d * t);
}

// Segment i of a catalogue pulley carries its pitch's tag and lies where that piece belongs.
::testing::AssertionResult pieceOnItsCurve(const Pulley& w, const catalogues::BeltSize& row,
                                           const CurveTypes& pitch, size_t i) {
    const int n = int(pitch.size()), j = int(i) % n, k = int(i) / n;
    const Segment& seg = w.outline[i];
    if (w.types[i] != pitch[j]) return ::testing::AssertionFailure() << "wrong tag";
    // The piece's ends in the frame of its own groove, centred on +x.
    const Point a = rotatePoint(seg.p0, -2 * kPi * k / w.N);
    const Point b = rotatePoint(seg.p3, -2 * kPi * k / w.N);
    const auto off = [](double value, double expected, double tol) {
        return !(std::abs(value - expected) <= tol);
    };
    if (j == n - 1) {  // the land, counter-clockwise on the outer circle
        if (off(length(a), w.Ro, 1e-9) || off(length(b), w.Ro, 1e-9) ||
            off(length(bezierPoint(seg, 0.5)), w.Ro, kArcError * w.Ro))
            return ::testing::AssertionFailure() << "land off the outer circle";
        if (!(polarAngle(b) > polarAngle(a)))
            return ::testing::AssertionFailure() << "land reversed";
    } else if (pitch[j] == T) {  // a fillet, from inside onto the outer circle
        if (off(std::max(length(a), length(b)), w.Ro, 1e-9) ||
            !(std::min(length(a), length(b)) < w.Ro))
            return ::testing::AssertionFailure() << "fillet does not end on the outer circle";
    } else if (pitch[j] == F) {  // a wall, straight, inside the outer circle
        if (!isStraight(seg) || !(std::max(length(a), length(b)) < w.Ro))
            return ::testing::AssertionFailure() << "wall bent or outside the outer circle";
    } else if (row.profile == BeltProfile::Round) {  // the bottom, on the groove circle
        const double radius = row.groove->radius;
        const Point centre{w.rf + radius, 0};
        if (off(distance(a, centre), radius, 1e-9) || off(distance(b, centre), radius, 1e-9))
            return ::testing::AssertionFailure() << "bottom off the groove circle";
    } else {  // the flat bottom, the groove's width at rf
        if (!isStraight(seg) || off(a.x, w.rf, 1e-9) || off(b.x, w.rf, 1e-9) ||
            off(b.y - a.y, row.groove->w, 1e-9))
            return ::testing::AssertionFailure() << "flat bottom misplaced";
    }
    return ::testing::AssertionSuccess();
}

PulleyInput rowInput(std::string_view key, int N) {
    const auto row = catalogues::findBelt(key);
    EXPECT_TRUE(row) << key;
    return catalogues::pulleyInput(row.value_or(catalogues::BeltSize{}), N);
}

// Groove 0 of a pulley, one pitch of pieces in the order the loop runs.
TEST(Pulley, GroovesOfTwentyTeeth) {
    struct Case {
        const char* belt;
        double R, Ro, rf;
        CurveTypes pitch;
        int upperWall;             // index of the upper wall in the pitch
        double wallDeg;            // its lean from the groove's centre line
        std::vector<int> smooth;   // pieces that start with the tangent of the piece before
        std::vector<int> corners;  // pieces that start at a corner
    };
    const Case cases[] = {
        // The round wall flares by π/(2N) = 4.5° and leaves the bottom arc tangentially.
        {"HTD5M",
         15.9155,
         15.3440,
         13.2140,
         {T, F, O, O, F, T, T},
         4,
         4.5,
         {0, 1, 2, 3, 4, 5, 6},
         {}},
        // The trapezoid walls lean by half the included 40°, with corners at the flat bottom.
        {"T5", 15.9155, 15.4155, 14.0655, {T, F, O, F, T, T}, 3, 20, {0, 1, 4, 5}, {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.belt);
        const Pulley w = pulleyProfile(rowInput(c.belt, 20));
        EXPECT_EQ(w.N, 20);
        EXPECT_NEAR(w.R, c.R, 1e-4);
        EXPECT_NEAR(w.Ro, c.Ro, 1e-4);
        EXPECT_DOUBLE_EQ(w.ra, w.Ro);
        EXPECT_NEAR(w.rf, c.rf, 1e-4);
        const int n = int(c.pitch.size());
        ASSERT_EQ(w.stats.segmentsPerTooth, n);
        ASSERT_EQ(w.stats.totalSegments, 20 * n);
        ASSERT_EQ(w.outline.size(), size_t(20 * n));
        EXPECT_EQ(CurveTypes(w.types.begin(), w.types.begin() + n), c.pitch);
        ASSERT_EQ(w.loops.size(), 1u);
        EXPECT_EQ(w.loops[0].segments, w.outline);

        const Segment& wall = w.outline[c.upperWall];
        EXPECT_TRUE(isStraight(wall));
        EXPECT_NEAR(polarAngle(wall.p3 - wall.p0), c.wallDeg * kDeg, 1e-12);
        // Groove 0 is symmetric about +x: its lower wall is the mirror of the upper one.
        const Segment& lower = w.outline[1];
        EXPECT_NEAR(lower.p0.x, wall.p3.x, 1e-12);
        EXPECT_NEAR(lower.p0.y, -wall.p3.y, 1e-12);
        for (const int i : c.smooth) {
            SCOPED_TRACE(i);
            const size_t prev = i == 0 ? w.outline.size() - 1 : size_t(i - 1);
            EXPECT_LT(turn(w.outline[prev], w.outline[i]), kSmooth);
        }
        for (const int i : c.corners) {
            SCOPED_TRACE(i);
            EXPECT_GT(turn(w.outline[i - 1], w.outline[i]), 10 * kDeg);
        }
    }
}

TEST(Pulley, RoundBottomRunsThroughTheDeepestPoint) {
    const Pulley w = pulleyProfile(rowInput("HTD5M", 20));
    // The bottom's two arcs meet on the groove's centre line at the groove bottom radius, and
    // both lie on the circle of the groove radius 1.75 whose near side is that point.
    const Point centre{w.rf + 1.75, 0};
    EXPECT_NEAR(w.outline[2].p3.x, w.rf, 1e-12);
    EXPECT_NEAR(w.outline[2].p3.y, 0, 1e-12);
    for (const int i : {2, 3})
        for (const Point q : {w.outline[i].p0, w.outline[i].p3})
            EXPECT_NEAR(distance(q, centre), 1.75, 1e-12);
}

// The catalogue's reading: its angle is the included wall angle, 40° when 0 or not a
// number; each wall leans by half of it.
TEST(Pulley, TrapezoidAngleIsTheIncludedWallAngle) {
    struct Case {
        double angle, leanDeg;
    };
    const Case cases[] = {
        {40, 20}, {0, 20}, {std::numeric_limits<double>::quiet_NaN(), 20}, {60, 30}, {10, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        PulleyInput in = rowInput("T5", 20);
        in.groove.angle = c.angle;
        const Pulley w = pulleyProfile(in);
        ASSERT_EQ(w.stats.segmentsPerTooth, 6);
        const Segment& wall = w.outline[3];
        EXPECT_NEAR(polarAngle(wall.p3 - wall.p0), c.leanDeg * kDeg, 1e-12);
        EXPECT_TRUE(testing::closedAndContinuous(w.outline));
    }
}

// A fillet that would run past the middle of the land stops π/N − 1e-4 short of it; one longer
// than its wall takes the whole wall. Either way the land keeps a length and the loop stays
// simple.
TEST(Pulley, FilletNeverPassesTheMiddleOfTheLand) {
    struct Case {
        double fillet;
        bool stopped;  // the fillet reaches the stop short of the land's middle
        CurveTypes pitch;
    };
    // T5 at 20 grooves: the wall is 1.31 long and reaches the outer circle at 7.16°, 1.84°
    // short of the land's middle.
    const Case cases[] = {
        {0.3, false, {T, F, O, F, T, T}}, {0.6, true, {T, F, O, F, T, T}}, {2, true, {T, O, T, T}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fillet);
        PulleyInput in = rowInput("T5", 20);
        in.groove.fillet = c.fillet;
        const Pulley w = pulleyProfile(in);
        const int n = int(c.pitch.size());
        ASSERT_EQ(w.stats.segmentsPerTooth, n);
        EXPECT_EQ(CurveTypes(w.types.begin(), w.types.begin() + n), c.pitch);
        EXPECT_TRUE(testing::closedAndContinuous(w.outline));
        EXPECT_TRUE(testing::simplePolygon(flatten(w.outline, kFlat)));
        const Segment& land = w.outline[n - 1];
        const double start = polarAngle(land.p0), end = polarAngle(land.p3);
        if (c.stopped) {
            EXPECT_NEAR(start, kPi / 20 - 1e-4, 1e-12);
        } else {
            EXPECT_LT(start, kPi / 20 - 1e-3);
        }
        EXPECT_GT(end - start, 2e-4 - 1e-12);
        EXPECT_NEAR(length(land.p0), w.Ro, 1e-12);
        // The fillet leaves the wall tangentially (with no wall left it starts at the bottom's
        // corner) and arrives on the outer circle tangentially.
        if (c.pitch[1] == F) {
            EXPECT_LT(turn(w.outline[n - 3], w.outline[n - 2]), kSmooth);
        }
        EXPECT_LT(turn(w.outline[n - 2], land), kSmooth);
    }
}

TEST(Pulley, InputsThatMakeNoGrooveGiveAnEmptyOutline) {
    struct Case {
        const char* name;
        PulleyInput input;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const BeltGroove t10{.depth = 2.75, .w = 5.9, .angle = 40, .fillet = 0.6};
    const BeltGroove htd5{.depth = 2.13, .radius = 1.75, .fillet = 0.35};
    const Case cases[] = {
        {"flat profile", rowInput("FLAT", 20)},
        {"no pitch", {.N = 20, .p = 0, .a = 0.5, .profile = BeltProfile::Trapezoid, .groove = t10}},
        {"pitch not a number", {.N = 20, .p = nan, .profile = BeltProfile::Round, .groove = htd5}},
        {"groove wider than a pitch",
         {.N = 8, .p = 5, .a = 0.5, .profile = BeltProfile::Trapezoid, .groove = t10}},
        {"round groove wider than a pitch",
         {.N = 8, .p = 2, .a = 0.25, .profile = BeltProfile::Round, .groove = htd5}},
        {"groove through the centre",
         {.N = 8,
          .p = 2,
          .a = 0.25,
          .profile = BeltProfile::Round,
          .groove = {.depth = 5, .radius = 0.6, .fillet = 0.1}}},
        {"no groove radius",
         {.N = 20, .p = 5, .a = 0.5, .profile = BeltProfile::Round, .groove = {.depth = 2}}},
        {"walls flaring into the next groove",
         {.N = 20,
          .p = 5,
          .a = 0.5,
          .profile = BeltProfile::Trapezoid,
          .groove = {.depth = 1.35, .w = 2.95, .angle = 150, .fillet = 0.3}}},
        {"walls leaning past square",
         {.N = 20,
          .p = 5,
          .a = 0.5,
          .profile = BeltProfile::Trapezoid,
          .groove = {.depth = 1.35, .w = 2.95, .angle = 200, .fillet = 0.3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pulley w = pulleyProfile(c.input);
        EXPECT_TRUE(w.outline.empty());
        EXPECT_TRUE(w.types.empty());
        EXPECT_TRUE(w.loops.empty());
        EXPECT_EQ(w.stats.totalSegments, 0);
    }
}

TEST(Pulley, GrooveCountsOutsideTheRangeAreBroughtIn) {
    struct Case {
        int asked, built;
    };
    for (const Case c : {Case{0, 8}, Case{7, 8}, Case{-3, 8}, Case{301, 300}, Case{1 << 30, 300}}) {
        SCOPED_TRACE(c.asked);
        const Pulley w = pulleyProfile(rowInput("GT2_2", c.asked));
        EXPECT_EQ(w.N, c.built);
        EXPECT_EQ(w, pulleyProfile(rowInput("GT2_2", c.built)));
    }
}

TEST(Pulley, FlatWheelIsAPlainCircle) {
    const Pulley w = flatPulley(15);
    EXPECT_EQ(w.profile, BeltProfile::Flat);
    EXPECT_EQ(w.N, 0);
    for (const double r : {w.R, w.Ro, w.ra, w.rf}) EXPECT_EQ(r, 15);
    ASSERT_EQ(w.outline.size(), 4u);
    EXPECT_EQ(w.types, CurveTypes(4, T));
    EXPECT_EQ(w.stats.segmentsPerTooth, 4);
    EXPECT_EQ(w.stats.totalSegments, 4);
    EXPECT_EQ(w.outline.front().p0, (Point{15, 0}));
    EXPECT_TRUE(testing::closedAndContinuous(w.outline));
    for (const Segment& s : w.outline) {
        for (const Point q : {s.p0, s.p3}) EXPECT_NEAR(length(q), 15, 1e-12);
        EXPECT_NEAR(std::remainder(polarAngle(s.p3) - polarAngle(s.p0), 2 * kPi), kPi / 2, 1e-12);
        EXPECT_NEAR(length(bezierPoint(s, 0.5)), 15, kArcError * 15);
    }
    for (const double bad : {0.0, -4.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(flatPulley(bad).outline.empty());
    }
}

// Every toothed belt of the catalogue at groove counts spread over the whole range: the loop is
// closed and simple, runs counter-clockwise, its pieces carry the right tags on the right
// curves, and the wheel spans rf to Ro.
TEST(Pulley, EveryBeltAndGrooveCountGivesASoundWheel) {
    const int counts[] = {8,  9,  10, 11, 12, 13, 14,  16,  18,  20,
                          24, 30, 36, 45, 60, 90, 128, 200, 299, 300};
    for (const catalogues::BeltSize& row : catalogues::beltCatalogue()) {
        if (row.profile == BeltProfile::Flat) continue;
        const CurveTypes pitch = row.profile == BeltProfile::Round ? CurveTypes{T, F, O, O, F, T, T}
                                                                   : CurveTypes{T, F, O, F, T, T};
        const int n = int(pitch.size());
        for (const int N : counts) {
            SCOPED_TRACE(::testing::Message() << row.key << " with " << N << " grooves");
            const Pulley w = pulleyProfile(catalogues::pulleyInput(row, N));
            ASSERT_EQ(w.N, N);
            ASSERT_EQ(w.stats.segmentsPerTooth, n);
            ASSERT_EQ(w.outline.size(), size_t(n * N));
            ASSERT_EQ(w.types.size(), w.outline.size());
            ASSERT_TRUE(testing::closedAndContinuous(w.outline));
            const Polyline poly = flatten(w.outline, kFlat);
            ASSERT_TRUE(testing::simplePolygon(poly));
            EXPECT_GT(signedArea(poly), 0);
            EXPECT_NEAR(w.R - w.Ro, row.a, 1e-12);

            for (size_t i = 0; i < w.outline.size(); ++i)
                ASSERT_TRUE(pieceOnItsCurve(w, row, pitch, i)) << "segment " << i;

            // The wheel reaches in to rf and out to Ro (the fillets may bulge a hair past the
            // circle where their handles meet it, never more than the flattening tolerance).
            double rMin = std::numeric_limits<double>::infinity(), rMax = 0;
            for (size_t i = 0; i < poly.size(); ++i) {
                rMin = std::min(rMin, distanceToEdge({}, poly[i], poly[(i + 1) % poly.size()]));
                rMax = std::max(rMax, length(poly[i]));
            }
            EXPECT_NEAR(rMin, w.rf, kArcError * w.rf + kFlat);
            EXPECT_NEAR(rMax, w.Ro, kArcError * w.Ro + kFlat);
        }
    }
}

}  // namespace
}  // namespace dentara::geometry
