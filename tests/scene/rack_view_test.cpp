// An endless rack seen through its window: the body polygon follows the teeth exactly and is
// cut off at the window's ends; the fade ramp and the construction's teeth.
#include "scene/rack_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace dentara::scene {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

// The polygon's top edge at x: between the two end verticals, along its vertices.
double topAt(const Polyline& poly, double x) {
    for (std::size_t i = 1; i + 2 < poly.size(); ++i) {
        const Point a = poly[i], b = poly[i + 1];
        if (x >= a.x && x <= b.x && b.x > a.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return NAN;
}

TEST(RackWindowPolygon, FollowsTheTeethAndStopsAtTheWindow) {
    struct Case {
        double alpha;  // degrees; 35 cuts the flanks off above the root line
        double s;
    };
    for (const Case c : {Case{20, 0}, Case{20, 1.3}, Case{14.5, 5.9}, Case{35, 2.2}}) {
        SCOPED_TRACE(::testing::Message() << c.alpha << "° slide " << c.s);
        const geometry::Rack rack = geometry::rackProfile(2, c.alpha * kDeg, 3);
        const double x0 = -13.7, x1 = 21.1;
        const Polyline poly = rackWindowPolygon(rack, x0, x1, c.s);
        const double bottom = -rack.hf - rack.body;
        EXPECT_EQ(poly.front(), (Point{x0, bottom}));
        EXPECT_EQ(poly.back(), (Point{x1, bottom}));
        for (const Point p : poly) {
            EXPECT_GE(p.x, x0);
            EXPECT_LE(p.x, x1);
        }
        for (double x = x0; x <= x1; x += 0.173)
            EXPECT_NEAR(topAt(poly, x), rackToothHeight(rack, x - c.s), 1e-9) << x;
    }
}

TEST(RackToothHeight, TipOnTheToothRootBetween) {
    const geometry::Rack rack = geometry::rackProfile(2, 20 * kDeg, 3);
    EXPECT_DOUBLE_EQ(rackToothHeight(rack, rack.p / 2), rack.ha);
    EXPECT_NEAR(rackToothHeight(rack, rack.p * 3 / 2 + rack.wt * 0.99), rack.ha, 1e-12);
    EXPECT_DOUBLE_EQ(rackToothHeight(rack, 0), -rack.hf);
    EXPECT_NEAR(rackToothHeight(rack, rack.p / 2 - (rack.wt + rack.wr) / 2),
                (rack.ha - rack.hf) / 2, 1e-12);
}

TEST(RackSlide, WrapsIntoOnePitch) {
    EXPECT_DOUBLE_EQ(rackSlide(7, 3), 1);
    EXPECT_DOUBLE_EQ(rackSlide(-1, 3), 2);
    EXPECT_DOUBLE_EQ(rackSlide(-6, 3), 0);
    EXPECT_EQ(rackSlide(NAN, 3), 0);
}

TEST(FadeFraction, RampsOverTheMarginLimitedToHalf) {
    geometry::RackWindow w;
    w.x0 = -50;
    w.x1 = 50;
    w.margin = 30;
    EXPECT_DOUBLE_EQ(fadeFraction(w, 6), 15.0 / 100);   // min(30, max(12, 15))
    EXPECT_DOUBLE_EQ(fadeFraction(w, 10), 20.0 / 100);  // min(30, max(20, 15))
    w.margin = 400;
    EXPECT_DOUBLE_EQ(fadeFraction(w, 6), 0.5);
}

TEST(RackConstruction, CoversTheWindowWithSpareTeeth) {
    const geometry::Rack rack = geometry::rackProfile(2, 20 * kDeg, 3);
    geometry::RackWindow w;
    w.x0 = -10;
    w.x1 = 20;
    const RackConstruction c = rackConstruction(rack, w);
    EXPECT_EQ(c.teeth.first, static_cast<int>(std::floor(-10 / rack.p)) - 2);
    EXPECT_EQ(c.teeth.last, static_cast<int>(std::ceil(20 / rack.p)) + 1);
    EXPECT_DOUBLE_EQ(c.y0, -rack.hf - rack.body - 2);
    EXPECT_DOUBLE_EQ(c.y1, rack.ha + 2);
}

}  // namespace
}  // namespace dentara::scene
