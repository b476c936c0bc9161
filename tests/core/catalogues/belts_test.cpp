/*
 * Checks the belt catalogue and the tooth outlines built from it. The catalogue tests read rows
 * through beltCatalogue, findBelt and beltOr, and compare their sizes against the rules each
 * profile keeps. The outline tests build loops with beltToothSection, roundBeltTooth and
 * trapezoidBeltTooth. They measure them with the shared loop checks, with a bounding box of the
 * flattened curve, and with points sampled along single segments.
 */
#include "core/catalogues/belts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

#include "support/loop_checks.h"

namespace dentara::catalogues {
namespace {

using dentara::testing::closedAndContinuous;
using dentara::testing::simplePolygon;

constexpr double kPi = std::numbers::pi;

// Pins the rows' order and a sample of exact sizes. The flat belt is the one row with zero pitch
// and zero a, and with no tooth and no groove.
TEST(BeltCatalogue, RowsStandInPanelOrderWithTheirSizes) {
    std::vector<std::string> keys;
    for (const BeltSize& row : beltCatalogue()) keys.emplace_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"GT2_2", "GT2_3", "HTD3M", "HTD5M", "HTD8M", "T5",
                                              "T10", "FLAT"}));

    const BeltSize htd5 = *findBelt("HTD5M");
    EXPECT_EQ(htd5.name, "HTD 5M");
    EXPECT_DOUBLE_EQ(htd5.p, 5);
    EXPECT_DOUBLE_EQ(htd5.a, 0.5715);
    EXPECT_EQ(htd5.profile, BeltProfile::Round);
    EXPECT_EQ(htd5.tooth, (BeltTooth{.h = 2.06, .r = 1.45, .fillet = 0.4}));
    EXPECT_DOUBLE_EQ(htd5.back, 1.74);
    EXPECT_EQ(htd5.groove, (BeltGroove{.depth = 2.13, .radius = 1.75, .fillet = 0.35}));

    const BeltSize t10 = *findBelt("T10");
    EXPECT_EQ(t10.profile, BeltProfile::Trapezoid);
    EXPECT_EQ(t10.tooth, (BeltTooth{.h = 2.5, .w = 5.3, .angle = 40, .fillet = 0.6}));
    EXPECT_EQ(t10.groove, (BeltGroove{.depth = 2.75, .w = 5.9, .angle = 40, .fillet = 0.6}));

    EXPECT_EQ(findBelt("GT2_2")->name, "GT2 2 mm");
    EXPECT_DOUBLE_EQ(findBelt("GT2_2")->a, 0.254);
    EXPECT_DOUBLE_EQ(findBelt("HTD8M")->groove->radius, 2.7);

    const BeltSize flat = *findBelt("FLAT");
    EXPECT_EQ(flat.name, "Flat belt");
    EXPECT_EQ(flat.profile, BeltProfile::Flat);
    EXPECT_EQ(flat.p, 0);
    EXPECT_EQ(flat.a, 0);
    EXPECT_DOUBLE_EQ(flat.back, 2);
    EXPECT_FALSE(flat.tooth.has_value());
    EXPECT_FALSE(flat.groove.has_value());
}

TEST(BeltCatalogue, EveryToothedRowIsConsistentWithItsProfile) {
    std::set<std::string_view> keys;
    for (const BeltSize& row : beltCatalogue()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second) << "key listed twice";
        EXPECT_FALSE(row.name.empty());
        EXPECT_GT(row.back, 0);
        // Looking each key up again must return the same row, so the lookup and the listed rows
        // agree.
        EXPECT_EQ(findBelt(row.key), row);
        if (row.profile == BeltProfile::Flat) continue;
        ASSERT_TRUE(row.tooth && row.groove);
        const BeltTooth& t = *row.tooth;
        const BeltGroove& g = *row.groove;
        EXPECT_GT(row.p, 0);
        EXPECT_GT(row.a, 0);
        EXPECT_GT(t.h, 0);
        EXPECT_GT(t.fillet, 0);
        EXPECT_GT(g.depth, 0);
        EXPECT_GT(g.fillet, 0);
        EXPECT_GE(g.depth, t.h);  // the groove takes the whole tooth
        // A round tooth is described by r alone and a trapezoid tooth by w and angle; the other
        // profile's fields stay zero. HTD 5M, for instance, has h = 2.06 ≥ r + fillet = 1.45 + 0.4
        // = 1.85.
        if (row.profile == BeltProfile::Round) {
            EXPECT_GT(t.r, 0);
            EXPECT_GT(g.radius, t.r);
            EXPECT_GE(t.h, t.r + t.fillet);  // room for the fillet below the round top
            EXPECT_EQ(t.w, 0);
            EXPECT_EQ(t.angle, 0);
        } else {
            EXPECT_GT(t.w, 0);
            EXPECT_GT(g.w, t.w);
            EXPECT_GT(t.angle, 0);
            EXPECT_EQ(t.r, 0);
            EXPECT_EQ(g.radius, 0);
        }
        // With HTD 5M, 2·(1.45 + 0.4) = 3.7 < 5. With T10, 2·(5.3/2 + 0.6) = 6.5 < 10.
        EXPECT_LT(2 * (std::max(t.r, t.w / 2) + t.fillet), row.p);  // teeth leave a gap
    }
}

// Keys are matched exactly, so the lower-case spelling is unknown. beltOr returns HTD5M for any
// key that findBelt does not know.
TEST(BeltCatalogue, UnknownKeysFallBackToHtd5m) {
    EXPECT_FALSE(findBelt("htd5m").has_value());
    EXPECT_EQ(beltOr("XL").key, "HTD5M");
    EXPECT_EQ(beltOr("T5").key, "T5");
    EXPECT_EQ(beltOr("FLAT").key, "FLAT");
}

// The bounds start inverted so that the first flattened point sets all four. A loop with no points
// leaves them inverted.
struct Box {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
};
Box boxOf(const Loop& loop) {
    Box b;
    for (const Point p : geometry::flatten(loop.segments, 1e-5)) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

TEST(BeltToothSection, EveryCatalogueToothIsClosedSimpleAndStandsOnItsBaseLine) {
    for (const BeltSize& row : beltCatalogue()) {
        SCOPED_TRACE(std::string(row.key));
        const Loop loop = beltToothSection(row);
        // A row without a tooth, such as FLAT, gives an empty section.
        if (!row.tooth) {
            EXPECT_TRUE(loop.segments.empty());
            continue;
        }
        EXPECT_TRUE(closedAndContinuous(loop.segments));
        EXPECT_TRUE(simplePolygon(geometry::flatten(loop.segments, 1e-4)));
        const Box b = boxOf(loop);
        // The bottom sits 0.35 below a and the top at a + h. For HTD 5M the half-width is r +
        // fillet = 1.45 + 0.4 = 1.85.
        EXPECT_NEAR(b.y0, row.a - 0.35, 1e-12);
        EXPECT_NEAR(b.y1, row.a + row.tooth->h, 1e-4);
        EXPECT_NEAR(b.x0, -b.x1, 1e-12);  // symmetric about the tooth's centre line
        const double foot = row.profile == BeltProfile::Round ? row.tooth->r : row.tooth->w / 2;
        EXPECT_NEAR(b.x1, foot + row.tooth->fillet, 1e-12);
    }
}

TEST(RoundBeltTooth, Htd5mHasNineSegmentsAndAHalfCircleTop) {
    const double a = 0.5715, h = 2.06, r = 1.45, f = 0.4;
    const Loop loop = roundBeltTooth(a, h, r, f);
    ASSERT_EQ(loop.segments.size(), 9u);
    // q is the height of the top circle's centre: 0.5715 + 2.06 − 1.45 = 1.1815. Sampled points on
    // both top arcs must lie r from (0, q) and never below it.
    const double q = a + h - r;
    // Segments 3 and 4 are the two quarter arcs over the top.
    for (const size_t i : {3u, 4u})
        for (int k = 0; k <= 10; ++k) {
            const Point p = geometry::bezierPoint(loop.segments[i], k / 10.0);
            EXPECT_NEAR(distance(p, {0, q}), r, 1e-3);
            EXPECT_GE(p.y, q - 1e-12);
        }
    EXPECT_EQ(loop.segments[2].p3, (Point{-r, q}));  // the straight side ends where the top starts
    EXPECT_NEAR(loop.segments[3].p3.y, a + h, 1e-12);
    // The straight sides are vertical, from the fillet up to the top's centre height.
    EXPECT_TRUE(geometry::isStraight(loop.segments[2]));
    EXPECT_EQ(loop.segments[2].p0, (Point{-r, a + f}));
    // The fillets leave the base line level and meet the sides upright.
    const Segment& fillet = loop.segments[1];
    // The fillet's first handle is horizontal and its last handle vertical, which is how level and
    // upright show in a cubic.
    EXPECT_EQ(fillet.p1.y, fillet.p0.y);
    EXPECT_NEAR(fillet.p2.x, fillet.p3.x, 1e-15);
}

TEST(TrapezoidBeltTooth, FlanksLeanByHalfTheIncludedAngle) {
    const double a = 0.5, h = 1.2, w = 2.65, f = 0.3;
    struct Case {
        const char* name;
        double angle, lean;
    };
    // An angle of 0 or NaN is taken as 40°, so three of the four cases expect a 20° lean.
    const Case cases[] = {{"T5 at 40°", 40, 20},
                          {"0 means 40°", 0, 20},
                          {"50°", 50, 25},
                          {"not a number means 40°", NAN, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Loop loop = trapezoidBeltTooth(a, h, w, c.angle, f);
        ASSERT_EQ(loop.segments.size(), 8u);
        EXPECT_TRUE(closedAndContinuous(loop.segments));
        EXPECT_TRUE(simplePolygon(geometry::flatten(loop.segments, 1e-4)));
        const double lean = c.lean * kPi / 180;
        // c2 is the top's half-width after both flanks lean in over the height. With the 20° lean
        // it is 1.325 − 1.2·tan 20° ≈ 1.325 − 0.437 = 0.888.
        const double c2 = w / 2 - h * std::tan(lean);
        // The top runs at a + h between ±c2.
        const Segment& top = loop.segments[3];
        EXPECT_NEAR(top.p0.x, -c2, 1e-12);
        EXPECT_NEAR(top.p3.x, c2, 1e-12);
        EXPECT_DOUBLE_EQ(top.p0.y, a + h);
        // Each flank leans inwards by half the included angle from the upright.
        for (const size_t i : {2u, 4u}) {
            const Point d = loop.segments[i].p3 - loop.segments[i].p0;
            // atan2 of |dx| over |dy| measures the flank's angle from the vertical.
            EXPECT_NEAR(std::atan2(std::abs(d.x), std::abs(d.y)), lean, 1e-9);
        }
        // The fillets end on the flank line, tangent to it.
        const Segment& fillet = loop.segments[1];
        const Point flank = normalize(loop.segments[2].p3 - loop.segments[2].p0);
        // A dot product of 1 means the fillet leaves along the flank's own direction. Its end also
        // lies f from the flank's base corner (−w/2, a).
        EXPECT_NEAR(dot(normalize(fillet.p3 - fillet.p2), flank), 1, 1e-12);
        EXPECT_NEAR(distance(fillet.p3, {-w / 2, a}), f, 1e-12);
    }
}

// A height, width or radius of zero or less yields no segments. Every other odd combination must
// still give a closed, simple outline.
TEST(BeltTeeth, OddSizesStillGiveClosedSimpleLoopsOrNone) {
    struct Case {
        const char* name;
        Loop loop;
        bool empty;
    };
    const Case cases[] = {
        {"trapezoid too narrow: pointed", trapezoidBeltTooth(0.5, 3, 1, 40, 0.2), false},
        {"trapezoid fillet longer than the flank", trapezoidBeltTooth(0.5, 1, 3, 40, 5), false},
        {"trapezoid without fillet", trapezoidBeltTooth(0.5, 1.2, 2.65, 40, 0), false},
        {"round radius above the height", roundBeltTooth(0.5, 1, 2, 0.3), false},
        {"round fillet too long", roundBeltTooth(0.5, 2, 1.5, 4), false},
        {"round without fillet", roundBeltTooth(0.5, 2, 1.5, 0), false},
        {"trapezoid without height", trapezoidBeltTooth(0.5, 0, 2, 40, 0.2), true},
        {"trapezoid without width", trapezoidBeltTooth(0.5, 1, -1, 40, 0.2), true},
        {"round without radius", roundBeltTooth(0.5, 2, 0, 0.2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.empty) {
            EXPECT_TRUE(c.loop.segments.empty());
            continue;
        }
        EXPECT_TRUE(closedAndContinuous(c.loop.segments));
        EXPECT_TRUE(simplePolygon(geometry::flatten(c.loop.segments, 1e-4)));
    }
}

}  // namespace
}  // namespace dentara::catalogues
