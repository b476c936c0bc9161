/*
 * Tests the hole catalogue. holeShape turns a Hole record into closed Bézier loops, an extent (the
 * farthest reach from the centre) and optional key or nut data. holeSet joins that centre hole
 * with a ring of screw holes under HoleLimits, keeps or drops each part whole, and lists what it
 * dropped. The helpers sample the curves themselves to measure bounds, reach and gaps, so the
 * checks do not rely on the code under test. Shape tests compare each type against hand-worked
 * numbers, set tests check keep-or-drop decisions, and a seeded random sweep checks the invariants
 * over many records.
 */
#include "core/catalogues/holes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>

#include "support/loop_checks.h"

namespace dentara::catalogues {
namespace {

using dentara::testing::closedAndContinuous;
using dentara::testing::simplePolygon;
using document::Hole;
using document::HoleType;
using document::Screws;

constexpr double kPi = std::numbers::pi;
// A hexagon's circumradius is its across-flats width over √3, e.g. 5.9 / √3 ≈ 3.4064 for the
// default M3 nut trap.
const double kSqrt3 = std::sqrt(3.0);

// ---- Helpers -------------------------------------------------------------------------------

// Cubic quarter arcs stray outside their circle by up to 2.8e-4 of the radius.
double arcSlack(double r) {
    // 3e-4·r covers the 2.8e-4 overshoot with some margin, e.g. 1.5e-3 for r = 5; the 1e-9 keeps
    // the tolerance positive when r is 0.
    return 3e-4 * r + 1e-9;
}

::testing::AssertionResult closedAndSimple(const Loop& loop) {
    // A failed AssertionResult is returned as is, so its message reaches the test output;
    // simplicity is only checked once the loop is known to be closed.
    if (auto closed = closedAndContinuous(loop.segments); !closed) return closed;
    // Flattened to a polyline within 1e-4 so the polygon check works on straight edges.
    return simplePolygon(geometry::flatten(loop.segments, 1e-4));
}

struct Box {
    // Starts inverted, so the first sample sets both bounds of each axis; an empty list of loops
    // leaves it inverted.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
};

// Bounds of the loops, from dense samples of the curves themselves.
Box boxOf(const std::vector<Loop>& loops) {
    Box b;
    for (const Loop& loop : loops)
        for (const Segment& s : loop.segments)
            for (int i = 0; i <= 64; ++i) {
                // 65 samples per segment, both ends included. Bounds come from points on the
                // curve, not control points, which lie outside an arc. A 1e-12 comparison
                // therefore only holds where the extreme falls on a sampled parameter, such as a
                // segment end.
                const Point p = geometry::bezierPoint(s, i / 64.0);
                b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
                b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
            }
    return b;
}

// Largest distance from the origin over the same 65 samples per segment; 0 when there are no
// loops.
double reachOf(const std::vector<Loop>& loops) {
    double r = 0;
    for (const Loop& loop : loops)
        for (const Segment& s : loop.segments)
            for (int i = 0; i <= 64; ++i)
                r = std::max(r, length(geometry::bezierPoint(s, i / 64.0)));
    return r;
}

double pointToSegment(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double len2 = dot(ab, ab);
    // Projects p onto ab and clamps the parameter to the segment; a zero-length segment falls back
    // to a. For p (1, 1), a (0, 0), b (2, 0): t = 0.5, foot (1, 0), distance 1.
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0;
    return distance(p, a + ab * t);
}

// Least distance between two polygons' boundaries; 0 when one lies inside the other or they
// cross.
double gapBetween(const Polyline& a, const Polyline& b) {
    // Containment is tested from one vertex of each polygon; a partial overlap is caught by the
    // edge crossing test below.
    if (pointInPolygon(b, a.front()) || pointInPolygon(a, b.front())) return 0;
    double best = 1e300;
    for (size_t i = 0; i < a.size(); ++i) {
        // The modulo wraps the last vertex back to the first, so the closing edge is tested too.
        const Point a0 = a[i], a1 = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            const Point b0 = b[j], b1 = b[(j + 1) % b.size()];
            const double o1 = cross(a1 - a0, b0 - a0), o2 = cross(a1 - a0, b1 - a0);
            const double o3 = cross(b1 - b0, a0 - b0), o4 = cross(b1 - b0, a1 - b0);
            // Each pair of orientation signs differs when the edges cross. Signs are compared as
            // "> 0" against "not", so a zero counts with the negatives.
            if (((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0))) return 0;
            // For edges that do not cross, their distance is the least of the four
            // endpoint-to-edge distances.
            best = std::min({best, pointToSegment(a0, b0, b1), pointToSegment(a1, b0, b1),
                             pointToSegment(b0, a0, a1), pointToSegment(b1, a0, a1)});
        }
    }
    return best;
}

// Only the named fields are set; every other Hole field keeps its default.
Hole round(double d) {
    return {.type = HoleType::Round, .d = d};
}

Hole nutTrap(int count, double bcd, std::optional<double> bore = std::nullopt) {
    return {.type = HoleType::NutTrap, .count = count, .bcd = bcd, .bore = bore};
}

// ---- Hole shapes ---------------------------------------------------------------------------

TEST(HoleShape, EveryTypeGivesClosedSimpleLoopsThatReachTheirExtent) {
    struct Case {
        const char* name;
        Hole hole;
        size_t loops;
    };
    // Six nuts with a bore give seven loops, the bore plus the nuts. 99 asked yield 24 loops, so
    // holeShape caps the count. None asked still leaves one loop.
    const Case cases[] = {
        {"round", round(5), 1},
        {"round without a diameter", round(0), 1},
        {"dflat", {.type = HoleType::DFlat, .d = 10, .flat = 8.5, .angle = 0.3}, 1},
        {"dflat, flat past the rim", {.type = HoleType::DFlat, .d = 10, .flat = 20}, 1},
        {"dflat, flat past the centre", {.type = HoleType::DFlat, .d = 10, .flat = 0}, 1},
        {"doubleD", {.type = HoleType::DoubleD, .d = 8, .angle = -1}, 1},
        {"doubleD, flats together", {.type = HoleType::DoubleD, .d = 8, .flat = 0}, 1},
        {"keyway 20", {.type = HoleType::Keyway, .d = 20}, 1},
        {"keyway 5, turned", {.type = HoleType::Keyway, .d = 5, .angle = 2}, 1},
        {"keyway 150", {.type = HoleType::Keyway, .d = 150}, 1},
        {"keyway, tiny bore", {.type = HoleType::Keyway, .d = 0.5}, 1},
        {"hex", {.type = HoleType::Hex, .d = 5}, 1},
        {"hex, turned", {.type = HoleType::Hex, .af = 10, .angle = 0.2}, 1},
        {"square", {.type = HoleType::Square, .af = 8, .angle = 1}, 1},
        {"nut trap at the centre", {.type = HoleType::NutTrap}, 1},
        {"nut traps with bore", nutTrap(6, 40, 8), 7},
        {"nut traps, too many asked", nutTrap(99, 200), 24},
        {"nut traps, none asked", nutTrap(0, 20), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape(c.hole);
        ASSERT_EQ(shape.loops.size(), c.loops);
        for (const Loop& loop : shape.loops) EXPECT_TRUE(closedAndSimple(loop));
        // The extent must equal the true farthest sampled point, within the arcs' overshoot.
        EXPECT_NEAR(reachOf(shape.loops), shape.extent, arcSlack(shape.extent));
    }
}

TEST(HoleShape, NoneGivesNothing) {
    // A default Hole and an explicit None give the same empty shape; a diameter set on None is
    // ignored.
    EXPECT_EQ(holeShape(Hole{}), HoleShape{});
    EXPECT_EQ(holeShape({.type = HoleType::None, .d = 10}), HoleShape{});
}

TEST(HoleShape, RoundBoreHasItsDiameter) {
    struct Case {
        double d, radius;
    };
    // Zero, negative and NaN diameters all fall back to a 0.05 radius, a 0.1 mm bore.
    for (const Case c : {Case{5, 2.5}, Case{0, 0.05}, Case{-3, 0.05}, Case{NAN, 0.05}}) {
        SCOPED_TRACE(c.d);
        const HoleShape shape = holeShape(round(c.d));
        EXPECT_DOUBLE_EQ(shape.extent, c.radius);
        const Box b = boxOf(shape.loops);
        // Quarter arcs end on the axes, so the extremes are sampled exactly.
        EXPECT_NEAR(b.x1, c.radius, 1e-12);
        EXPECT_NEAR(b.y0, -c.radius, 1e-12);
    }
}

TEST(HoleShape, DFlatStandsAcrossTheD) {
    struct Case {
        const char* name;
        std::optional<double> flat;
        double x;
    };
    // The flat is measured from the far rim across the D: 8.5 on d 10 puts it at x = 8.5 − 5 =
    // 3.5, and the absent default 0.85·10 gives the same. Past the rim it stops at 0.999·5 =
    // 4.995. At 0 or below it stops 0.25 from the far rim, at −4.75.
    const Case cases[] = {
        {"8.5 across the D", 8.5, 3.5},
        {"absent: 0.85·d", std::nullopt, 3.5},
        {"past the rim: 99.9 % of the radius", 20, 4.995},
        {"past the centre: 95 % of the radius", 0, -4.75},
        {"negative", -3, -4.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape({.type = HoleType::DFlat, .d = 10, .flat = c.flat});
        const Box b = boxOf(shape.loops);
        EXPECT_NEAR(b.x1, c.x, 1e-12);  // the flat is the loop's right edge
        EXPECT_NEAR(b.x0, -5, arcSlack(5));
        EXPECT_DOUBLE_EQ(shape.extent, 5);
        // The flat is the loop's last segment, a straight line at x = c.x from end to end.
        const Segment& flat = shape.loops[0].segments.back();
        EXPECT_TRUE(geometry::isStraight(flat));
        EXPECT_NEAR(flat.p0.x, c.x, 1e-12);
        EXPECT_NEAR(flat.p3.x, c.x, 1e-12);
        // Turned a quarter, the flat faces +y.
        const HoleShape up =
            holeShape({.type = HoleType::DFlat, .d = 10, .flat = c.flat, .angle = kPi / 2});
        // Turning by π/2 maps +x to +y, so the flat becomes the top edge.
        EXPECT_NEAR(boxOf(up.loops).y1, c.x, 1e-12);
    }
}

TEST(HoleShape, DoubleDFlatsStandAcrossTheFlats) {
    struct Case {
        const char* name;
        std::optional<double> flat;
        double half;
    };
    // half is half the distance between the flats. The absent default 0.7·10 gives 3.5, a flat
    // wider than the bore stops at 0.999 of the radius, and 0 opens to 0.25. The arcs still reach
    // ±5 in y.
    const Case cases[] = {
        {"6 across", 6, 3},
        {"absent: 0.7·d", std::nullopt, 3.5},
        {"wider than the bore", 12, 4.995},
        {"nothing between the flats", 0, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape({.type = HoleType::DoubleD, .d = 10, .flat = c.flat});
        const Box b = boxOf(shape.loops);
        EXPECT_NEAR(b.x0, -c.half, 1e-12);
        EXPECT_NEAR(b.x1, c.half, 1e-12);
        EXPECT_NEAR(b.y1, 5, arcSlack(5));
        EXPECT_NEAR(b.y0, -5, arcSlack(5));
    }
}

TEST(HoleShape, KeywayCutsTheDin6885KeyIntoTheHub) {
    struct Case {
        const char* name;
        double d;
        std::optional<KeySize> key;
        double floor, halfWidth;
    };
    // The floor lies at d/2 + t2, e.g. 10 + 2.8 = 12.8 for 20 mm, and the half width is b/2. A key
    // wider than a 6 mm bore narrows to 0.95 of the radius, 2.85. A negative t2 leaves the floor
    // at the radius, 3.
    const Case cases[] = {
        {"20 mm: 6 × 6, t2 2.8", 20, std::nullopt, 12.8, 3},
        {"8 mm: still 2 × 2", 8, std::nullopt, 5, 1},
        {"5 mm: the first row", 5, std::nullopt, 3.5, 1},
        {"150 mm: the last row", 150, std::nullopt, 82.4, 16},
        {"an explicit key", 20, KeySize{.b = 4, .h = 4, .t1 = 2.5, .t2 = 2}, 12, 2},
        {"a key wider than the bore", 6, KeySize{.b = 10, .t2 = 1}, 4, 2.85},
        {"a keyway above the bore", 6, KeySize{.b = 2, .t2 = -3}, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape({.type = HoleType::Keyway, .d = c.d}, c.key);
        ASSERT_TRUE(shape.key.has_value());
        // Without an explicit key the bore's tabled key is used, the same one keyForBore returns.
        EXPECT_EQ(*shape.key, c.key.value_or(keyForBore(c.d)));
        const Box b = boxOf(shape.loops);
        EXPECT_NEAR(b.x1, c.floor, 1e-12);
        // The keyway's sides run at ±half the key width out to the floor.
        const auto& s = shape.loops[0].segments;
        // The floor is the second-to-last segment, running from −half width to +half width.
        const Segment& floor = s[s.size() - 2];
        EXPECT_NEAR(floor.p0.y, -c.halfWidth, 1e-12);
        EXPECT_NEAR(floor.p3.y, c.halfWidth, 1e-12);
        EXPECT_NEAR(floor.p0.x, c.floor, 1e-12);
        // The extent is the farthest point: the floor's corners.
        EXPECT_NEAR(shape.extent, std::hypot(c.floor, c.halfWidth), 1e-12);
    }
    // Turned, the keyway points along the angle.
    const HoleShape turned = holeShape({.type = HoleType::Keyway, .d = 20, .angle = kPi / 2});
    EXPECT_NEAR(boxOf(turned.loops).y1, 12.8, 1e-12);
}

TEST(HoleShape, HexAndSquareMeasureAcrossFlats) {
    struct Case {
        const char* name;
        Hole hole;
        double halfX, halfY;
    };
    // For the hex, halfX is half the across-flats width and halfY the circumradius, so flats face
    // ±x. Turned 30°, the two swap. The square turned 45° puts its corners at 4√2. An af of 0
    // falls back to 0.1.
    const Case cases[] = {
        // Without `af` both measure 6 across flats, whatever the bore diameter.
        {"hex, af absent", {.type = HoleType::Hex, .d = 10}, 3, 6 / kSqrt3},
        {"hex, af 10", {.type = HoleType::Hex, .af = 10}, 5, 10 / kSqrt3},
        {"hex turned 30°", {.type = HoleType::Hex, .af = 10, .angle = kPi / 6}, 10 / kSqrt3, 5},
        {"square, af absent", {.type = HoleType::Square, .d = 10}, 3, 3},
        {"square, af 8", {.type = HoleType::Square, .af = 8}, 4, 4},
        {"square turned 45°",
         {.type = HoleType::Square, .af = 8, .angle = kPi / 4},
         4 * std::sqrt(2.0),
         4 * std::sqrt(2.0)},
        {"hex, af 0", {.type = HoleType::Hex, .af = 0}, 0.05, 0.1 / kSqrt3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape(c.hole);
        const Box b = boxOf(shape.loops);
        EXPECT_NEAR(b.x1, c.halfX, 1e-12);
        EXPECT_NEAR(-b.x0, c.halfX, 1e-12);
        EXPECT_NEAR(b.y1, c.halfY, 1e-12);
        EXPECT_NEAR(-b.y0, c.halfY, 1e-12);
        // Hexes and squares are built only from straight segments.
        for (const Segment& s : shape.loops[0].segments) EXPECT_TRUE(geometry::isStraight(s));
    }
}

TEST(HoleShape, NutTrapAtTheCentre) {
    // M3 with 0.2 mm clearance: 5.9 across flats, circumradius 3.4064.
    const HoleShape m3 = holeShape({.type = HoleType::NutTrap, .angle = 0.5});
    ASSERT_EQ(m3.loops.size(), 1u);
    EXPECT_NEAR(m3.extent, 3.4064, 1e-4);
    EXPECT_EQ(m3.nut->key, "M3");
    ASSERT_EQ(m3.loops[0].segments.size(), 6u);
    // The first segment's start is the first corner; it lies on the hole's angle, one circumradius
    // out.
    const Point corner = m3.loops[0].segments[0].p0;  // the first corner points along the angle
    EXPECT_NEAR(std::atan2(corner.y, corner.x), 0.5, 1e-12);
    EXPECT_NEAR(length(corner), 5.9 / kSqrt3, 1e-12);

    struct Case {
        const char* name;
        Hole hole;
        const char* nut;
        double across;
    };
    // Each width is the nut's across-flats plus twice the clearance, e.g. 13 + 2·0.5 = 14 for M8.
    // An unknown size falls back to the M3 default. With a bolt circle diameter of 0 the bore is
    // left out and a single nut remains.
    const Case cases[] = {
        {"M5 without clearance",
         {.type = HoleType::NutTrap, .size = "M5", .clearance = 0},
         "M5",
         8},
        {"M8, clearance 0.5",
         {.type = HoleType::NutTrap, .size = "M8", .clearance = 0.5},
         "M8",
         14},
        {"unknown size", {.type = HoleType::NutTrap, .size = "M7"}, "M3", 5.9},
        {"press fit", {.type = HoleType::NutTrap, .size = "M4", .clearance = -0.1}, "M4", 6.8},
        {"bore ignored without a bolt circle", nutTrap(1, 0, 10), "M3", 5.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleShape shape = holeShape(c.hole);
        ASSERT_EQ(shape.loops.size(), 1u);
        EXPECT_EQ(shape.nut->key, c.nut);
        // Corners at 0° and 180°: the flats stand c.across apart in y.
        const Box b = boxOf(shape.loops);
        // At angle 0 the corners lie on the x axis and the flats are horizontal, so the y span is
        // the across-flats width.
        EXPECT_NEAR(b.y1 - b.y0, c.across, 1e-12);
        EXPECT_NEAR(shape.extent, c.across / kSqrt3, 1e-12);
    }
}

TEST(HoleShape, NutTrapsOnABoltCircle) {
    // Four nuts on a 40 mm bolt circle, so each centre is 20 from the hole centre, around a 10 mm
    // bore.
    Hole hole = nutTrap(4, 40, 10);
    hole.angle = 0.25;
    const HoleShape shape = holeShape(hole);
    ASSERT_EQ(shape.loops.size(), 5u);
    const double h = 5.9 / kSqrt3;
    EXPECT_NEAR(reachOf({shape.loops[0]}), 5, arcSlack(5));  // the centre bore comes first
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Nut i sits at the hole's angle plus i quarter turns.
        const double theta = 0.25 + i * kPi / 2;
        const Point centre{20 * std::cos(theta), 20 * std::sin(theta)};
        const auto& s = shape.loops[1 + i].segments;
        ASSERT_EQ(s.size(), 6u);
        for (const Segment& side : s) EXPECT_NEAR(distance(side.p0, centre), h, 1e-12);
        // Each nut points its first corner outwards along its own radius.
        EXPECT_NEAR(distance(s[0].p0, centre + Point{std::cos(theta), std::sin(theta)} * h), 0,
                    1e-12);
    }
    // The extent is the bolt circle radius plus one nut's circumradius.
    EXPECT_NEAR(shape.extent, 20 + h, 1e-12);
}

TEST(HoleTypeLabel, PanelWordsForEveryType) {
    EXPECT_EQ(holeTypeLabel(HoleType::DFlat), "D-flat");
    EXPECT_EQ(holeTypeLabel(HoleType::Keyway), "Keyway (DIN 6885)");
    EXPECT_EQ(holeTypeLabel(HoleType::NutTrap), "Nut traps (ISO 4032)");
    std::set<std::string_view> labels;
    // Every enumerator gets a label, and insert().second turns false on any repeated label.
    for (const auto& [type, word] : document::EnumText<HoleType>::names) {
        SCOPED_TRACE(std::string(word));
        EXPECT_FALSE(holeTypeLabel(type).empty());
        EXPECT_TRUE(labels.insert(holeTypeLabel(type)).second);
    }
}

// ---- Hole sets -----------------------------------------------------------------------------

// The limits a gear offers: margin 0.8·m below the root, wall max(0.8, 0.4·m).
HoleLimits gearLimits(double rootRadius, double module) {
    // Root 12.5 at module 2 gives rMax 10.9 and wall max(0.8, 0.8) = 0.8.
    return {.rMax = rootRadius - 0.8 * module, .wall = std::max(0.8, 0.4 * module)};
}

TEST(HoleSet, DefaultGearKeepsItsBore) {
    const HoleSet set = holeSet(round(5), Screws{}, gearLimits(12.5, 2));
    ASSERT_EQ(set.loops.size(), 1u);
    // A 5 mm round bore reaches 2.5, inside the 10.9 limit.
    EXPECT_DOUBLE_EQ(set.centre, 2.5);
    EXPECT_DOUBLE_EQ(set.extent, 2.5);
    EXPECT_FALSE(set.screwBand.has_value());
    EXPECT_FALSE(set.key.has_value());
    EXPECT_TRUE(set.dropped.empty());
}

TEST(HoleSet, BoreWiderThanTheLimitIsLeftOutAndScrewsThenKeepOnlyTheWall) {
    // Root radius 12.5 at module 2 leaves room out to 10.9; a 22 mm bore reaches 11.
    const Screws screws{.count = 4, .r = 3, .d = 2};
    const HoleSet set = holeSet(round(22), screws, gearLimits(12.5, 2));
    EXPECT_EQ(set.dropped, std::vector<Dropped>{Dropped::CentreHole});
    EXPECT_EQ(set.centre, 0);
    ASSERT_EQ(set.loops.size(), 4u);  // the screws alone
    // With the bore dropped, the screws only keep the wall from the centre: r 3 ± 1 gives a band
    // of 2 to 4, and 2 ≥ 0 + 0.8.
    EXPECT_EQ(set.screwBand, (ScrewBand{.rIn = 2, .rOut = 4}));
    EXPECT_DOUBLE_EQ(set.extent, 4);
    // With the bore kept, the same screws would cut into it.
    EXPECT_EQ(holeSet(round(3), screws, gearLimits(12.5, 2)).dropped,
              std::vector<Dropped>{Dropped::Screws});
}

TEST(HoleSet, BoltCircleIsKeptOrLeftOutWhole) {
    const HoleLimits gear = gearLimits(12.5, 2);
    const HoleLimits rim = {.rMax = 30, .rMin = 20, .wall = 0.8};
    struct Case {
        const char* name;
        Hole hole;
        Screws screws;
        HoleLimits limits;
        bool kept;
    };
    // Neighbours on r 8 stand 2·8·sin(π/24) ≈ 2.09 apart, less than d 3 plus the wall. At r 9 the
    // outer edge 10.5 equals rMax and is kept, so the limit is inclusive. Six on r 3.7 stand 3.7
    // apart, leaving 0.7 between holes: too little for a wall of 0.8, enough for 0.5. Rim holes
    // need their inner edge rMin + wall = 20.8 clear and their outer edge at most 30.
    const Case cases[] = {
        {"four on r 8", round(5), {.count = 4, .r = 8, .d = 3}, gear, true},
        {"24 on r 8: chord 2.09", round(5), {.count = 24, .r = 8, .d = 3}, gear, false},
        {"past the limit", round(5), {.count = 4, .r = 10, .d = 3}, gear, false},
        {"exactly at the limit", round(5), {.count = 4, .r = 9, .d = 3}, {.rMax = 10.5}, true},
        {"into the bore's wall", round(5), {.count = 4, .r = 4, .d = 3}, gear, false},
        {"one hole needs no spacing", round(5), {.count = 1, .r = 6, .d = 3}, gear, true},
        {"six on r 3.7, wall 0.8", Hole{}, {.count = 6, .r = 3.7, .d = 3}, {.wall = 0.8}, false},
        {"six on r 3.7, wall 0.5", Hole{}, {.count = 6, .r = 3.7, .d = 3}, {.wall = 0.5}, true},
        {"six on r 3.7, wall 0 counts as 0.8",
         Hole{},
         {.count = 6, .r = 3.7, .d = 3},
         {.wall = 0},
         false},
        {"rim holes", Hole{}, {.count = 6, .r = 25, .d = 3}, rim, true},
        {"rim holes into the teeth", Hole{}, {.count = 6, .r = 21, .d = 3}, rim, false},
        {"rim holes past the rim", Hole{}, {.count = 6, .r = 29, .d = 3}, rim, false},
        {"no limit at all", Hole{}, {.count = 3, .r = 500, .d = 3}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleSet set = holeSet(c.hole, c.screws, c.limits);
        // The centre hole's own loop count separates its loops from the screw holes that follow.
        const size_t centreLoops = holeShape(c.hole).loops.size();
        EXPECT_EQ(set.screwBand.has_value(), c.kept);
        if (c.kept) {
            EXPECT_TRUE(set.dropped.empty());
            ASSERT_EQ(set.loops.size(), centreLoops + c.screws.count);
            EXPECT_DOUBLE_EQ(set.extent, c.screws.r + c.screws.d / 2);
            // Hole i stands at polar angle angle + i·2π/n.
            const Box first = boxOf({set.loops[centreLoops]});
            // Hole 0 lies on +x, so its box is centred on x = r.
            EXPECT_NEAR((first.x0 + first.x1) / 2, c.screws.r, arcSlack(c.screws.r));
        } else {
            EXPECT_EQ(set.dropped, std::vector<Dropped>{Dropped::Screws});
            EXPECT_EQ(set.loops.size(), centreLoops);
            // Without screws the extent is just the centre hole's reach.
            EXPECT_DOUBLE_EQ(set.extent, set.centre);
        }
    }
}

TEST(HoleSet, NothingAskedIsNothingDropped) {
    // A count of 0 or less, a zero radius or a zero diameter each ask for no screws, so nothing is
    // reported dropped even under a limit of −1.
    for (const Screws screws : {Screws{}, Screws{.count = 3, .r = 0, .d = 3},
                                Screws{.count = 3, .r = 5, .d = 0}, Screws{.count = -2, .r = 5}}) {
        const HoleSet set = holeSet(Hole{}, screws, {.rMax = -1});
        EXPECT_TRUE(set.loops.empty());
        EXPECT_TRUE(set.dropped.empty());
        EXPECT_EQ(set.extent, 0);
    }
}

// A limit that works out to zero or less used to read as "no limit", so a tiny gear kept a
// bore wider than its own root circle.
TEST(HoleSet, LimitOfZeroOrLessFitsNothing) {
    struct Case {
        const char* name;
        double rMax;
    };
    // The 4-tooth case works out to 2·(2 − 1.25) − 1.6 = −0.1. NaN must also fit nothing.
    const Case cases[] = {{"zero", 0},
                          {"4-tooth gear, module 2", 2 * (4 / 2.0 - 1.25) - 1.6},
                          {"far below", -20},
                          {"not a number", NAN}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleSet set = holeSet(round(5), {.count = 3, .r = 4, .d = 1}, {.rMax = c.rMax});
        EXPECT_TRUE(set.loops.empty());
        EXPECT_EQ(set.dropped, (std::vector<Dropped>{Dropped::CentreHole, Dropped::Screws}));
        EXPECT_EQ(set.extent, 0);
        EXPECT_EQ(set.centre, 0);
        EXPECT_FALSE(set.screwBand.has_value());
        // Even the smallest bore there is does not fit.
        EXPECT_EQ(holeSet(round(0), Screws{}, {.rMax = c.rMax}).dropped,
                  std::vector<Dropped>{Dropped::CentreHole});
    }
    // Only an absent limit means no limit.
    EXPECT_TRUE(holeSet(round(5), {.count = 3, .r = 4, .d = 1}, {}).dropped.empty());
}

// Nut traps used to be kept whatever their spacing: six M3 traps on a 10 mm bolt circle
// overlapped each other and the centre bore.
TEST(HoleSet, NutTrapsKeepTheWallLikeScrewHoles) {
    struct Case {
        const char* name;
        Hole hole;
        std::optional<double> rMax;
        bool kept;
    };
    // Six on bcd 10 stand 5 apart, less than the 5.9 across-flats. Two on bcd 7 have inward
    // corners 7 − 2·3.4064 ≈ 0.19 apart. Three on bcd 20 reach in to about 6.59, leaving 2.59 to
    // an 8 mm bore's edge but only 0.59 to a 12 mm bore's. On bcd 30 the nuts reach about 18.41,
    // past 17 but within 19.
    const Case cases[] = {
        {"six M3 on bcd 10 overlap", nutTrap(6, 10), std::nullopt, false},
        {"six M3 on bcd 10 around a bore", nutTrap(6, 10, 3), std::nullopt, false},
        {"six M3 on bcd 30", nutTrap(6, 30), std::nullopt, true},
        {"two M3 nearly touching", nutTrap(2, 7), std::nullopt, false},
        {"three M3 clear of an 8 mm bore", nutTrap(3, 20, 8), std::nullopt, true},
        {"three M3 cutting a 12 mm bore's wall", nutTrap(3, 20, 12), std::nullopt, false},
        {"one M3 over a 4 mm bore", nutTrap(1, 8, 4), std::nullopt, false},
        {"one M3 off centre, no bore", nutTrap(1, 8), std::nullopt, true},
        {"one M3 at the centre", nutTrap(1, 0, 10), std::nullopt, true},
        {"six M3 on bcd 30 past the limit", nutTrap(6, 30), 17, false},
        {"six M3 on bcd 30 within it", nutTrap(6, 30), 19, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HoleSet set = holeSet(c.hole, Screws{}, {.rMax = c.rMax});
        if (c.kept) {
            EXPECT_TRUE(set.dropped.empty());
            EXPECT_EQ(set.loops, holeShape(c.hole).loops);
            EXPECT_DOUBLE_EQ(set.centre, holeShape(c.hole).extent);
        } else {
            // Nut traps and their bore belong to the centre hole, so any clash drops the whole
            // centre hole.
            EXPECT_EQ(set.dropped, std::vector<Dropped>{Dropped::CentreHole});
            EXPECT_TRUE(set.loops.empty());  // none of the nuts, nor the bore
            EXPECT_EQ(set.centre, 0);
        }
    }
    // Screw holes keep the wall from the whole ring of nuts.
    const HoleSet both = holeSet(nutTrap(6, 30), {.count = 6, .r = 16, .d = 3}, {});
    EXPECT_EQ(both.dropped, std::vector<Dropped>{Dropped::Screws});
    EXPECT_EQ(both.loops.size(), 6u);
}

TEST(HoleSet, KeywayReportsItsKeyOnlyWhenKept) {
    const Hole keyed{.type = HoleType::Keyway, .d = 20};
    EXPECT_EQ(holeSet(keyed, Screws{}, {.rMax = 20}).key, keyForBore(20));
    // The corners of the keyway reach 13.15, past its floor at 12.8.
    const HoleSet tight = holeSet(keyed, Screws{}, {.rMax = 13});
    EXPECT_FALSE(tight.key.has_value());
    EXPECT_EQ(tight.dropped, std::vector<Dropped>{Dropped::CentreHole});
    const KeySize explicitKey{.b = 5, .h = 5, .t1 = 3, .t2 = 2.3};
    // An explicit key passed to holeSet is the one reported back.
    EXPECT_EQ(holeSet(keyed, Screws{}, {}, explicitKey).key, explicitKey);
}

TEST(HoleSet, DroppedNames) {
    EXPECT_EQ(droppedName(Dropped::CentreHole), "hole");
    EXPECT_EQ(droppedName(Dropped::Screws), "screws");
}

// Whatever is asked for, what is kept lies within the limits and keeps the wall from every
// other kept hole; loops that would overlap never reach the outline.
TEST(HoleSet, KeptHolesStayInsideTheLimitsAndApartAcrossRandomRecords) {
    // A fixed seed makes every run of the sweep the same, so a failing run number can be replayed.
    std::mt19937 rng(20240605);
    const auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    const auto integer = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // M7 is included as a size the catalogue does not know.
    const char* sizes[] = {"M2", "M3", "M4", "M6", "M8", "M12", "M7"};
    int keptCentre = 0, keptNutRings = 0, keptScrews = 0, droppedAny = 0;

    for (int run = 0; run < 200; ++run) {
        SCOPED_TRACE(run);
        Hole hole{.type = static_cast<HoleType>(integer(0, 7)), .d = uniform(0, 30)};
        if (integer(0, 1)) hole.flat = uniform(-5, 30);
        if (integer(0, 1)) hole.af = uniform(0, 20);
        if (integer(0, 1)) hole.angle = uniform(-7, 7);
        if (hole.type == HoleType::NutTrap) {
            hole.size = sizes[integer(0, 6)];
            hole.count = integer(0, 12);
            // A quarter of nut-trap records get a bolt circle diameter of 0.
            hole.bcd = integer(0, 3) ? uniform(0, 60) : 0;
            if (integer(0, 1)) hole.bore = uniform(0, 20);
            if (integer(0, 1)) hole.clearance = uniform(0, 0.5);
        }
        const Screws screws{.count = integer(0, 12),
                            .r = uniform(0, 40),
                            .d = uniform(0.5, 8),
                            .angle = uniform(-7, 7)};
        // rMin is 0 in about two thirds of runs, and rMax is set in nine runs out of ten.
        HoleLimits limits{.rMin = integer(0, 2) ? 0 : uniform(0, 15), .wall = uniform(0.8, 2)};
        if (integer(0, 9)) limits.rMax = uniform(-2, 40);

        const HoleSet set = holeSet(hole, screws, limits);
        // Flattening cuts corners by up to 2e-3; cubic arcs stray outside their circles.
        const double slack = 2e-3 + 2 * arcSlack(set.extent);
        // When a screw band exists, the screw holes are exactly screws.count loops placed after
        // the centre hole's loops.
        const size_t screwLoops = set.screwBand ? size_t(screws.count) : 0;
        ASSERT_GE(set.loops.size(), screwLoops);
        const size_t centreLoops = set.loops.size() - screwLoops;
        keptCentre += centreLoops > 0;
        // Among the cases above, only nut traps give more than one centre loop.
        keptNutRings += centreLoops > 1;
        keptScrews += screwLoops > 0;
        droppedAny += !set.dropped.empty();

        // A set limit of zero or less must leave nothing.
        if (limits.rMax && *limits.rMax <= 0) {
            EXPECT_TRUE(set.loops.empty());
        }
        std::vector<Polyline> polygons;
        for (size_t i = 0; i < set.loops.size(); ++i) {
            const Loop& loop = set.loops[i];
            ASSERT_TRUE(closedAndContinuous(loop.segments)) << "loop " << i;
            polygons.push_back(geometry::flatten(loop.segments, 2e-3));
            ASSERT_TRUE(simplePolygon(polygons.back())) << "loop " << i;
            const double reach = reachOf({loop});
            EXPECT_LE(reach, set.extent + arcSlack(set.extent)) << "loop " << i;
            if (limits.rMax) {
                EXPECT_LE(reach, *limits.rMax + arcSlack(reach)) << "loop " << i;
            }
            // Screw holes must keep the wall from the larger of rMin and the centre hole's reach.
            if (i >= centreLoops) {
                double nearest = 1e300;
                for (const Point p : polygons.back()) nearest = std::min(nearest, length(p));
                EXPECT_GE(nearest, std::max(limits.rMin, set.centre) + limits.wall - slack)
                    << "screw hole " << i;
            }
        }
        // Every two kept loops keep the wall between them (bounding boxes first: most pairs
        // stand far apart).
        std::vector<Box> boxes;
        for (const Loop& loop : set.loops) boxes.push_back(boxOf({loop}));
        for (size_t i = 0; i < polygons.size(); ++i)
            for (size_t j = i + 1; j < polygons.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                // The largest axis gap between the two boxes is a lower bound on the distance
                // between the polygons, so a pair whose boxes stand a wall apart needs no exact
                // check.
                const double apart = std::max({a.x0 - b.x1, b.x0 - a.x1, a.y0 - b.y1, b.y0 - a.y1});
                if (apart >= limits.wall) continue;
                EXPECT_GE(gapBetween(polygons[i], polygons[j]), limits.wall - slack)
                    << "loops " << i << " and " << j;
            }
    }
    // The sweep reached every branch.
    EXPECT_GT(keptCentre, 40);
    EXPECT_GT(keptNutRings, 3);
    EXPECT_GT(keptScrews, 10);
    EXPECT_GT(droppedAny, 40);
}

}  // namespace
}  // namespace dentara::catalogues
