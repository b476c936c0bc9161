// The basic rack: its record, the outline of a run of teeth (with the steep-angle flank clamp),
// the window of faded and finite racks, the teeth to build and the wrapped travel.
#include "core/geometry/rack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "support/loop_checks.h"

namespace dentara::geometry {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kPitch2 = 2 * std::numbers::pi;  // pitch at module 2

TEST(Rack, RecordAtModuleTwo) {
    const Rack r = rackProfile(2, 20 * kDeg, 3);
    EXPECT_NEAR(r.p, 6.2832, 1e-4);  // 2π
    EXPECT_DOUBLE_EQ(r.ha, 2);
    EXPECT_DOUBLE_EQ(r.hf, 2.5);
    EXPECT_NEAR(r.wt, 0.8429, 1e-4);  // p/4 − 2·tan 20°
    EXPECT_NEAR(r.wr, 2.4807, 1e-4);  // p/4 + 2.5·tan 20°
    EXPECT_DOUBLE_EQ(r.body, 6);
    EXPECT_FALSE(r.flanksClamped);
    EXPECT_DOUBLE_EQ(r.hr, r.hf);
    EXPECT_DOUBLE_EQ(rackProfile(2, 20 * kDeg, 0).body, 6);  // no body given: 3·m
}

TEST(Rack, OutlineOfTwoTeeth) {
    const Rack r = rackProfile(2, 20 * kDeg, 3);
    const RackOutline out = rackOutline(r, -1, 0);
    ASSERT_EQ(out.loop.segments.size(), 12u);
    const CurveType R = CurveType::Rim, O = CurveType::Root, L = CurveType::Line,
                    T = CurveType::Tip;
    const CurveTypes expected = {R, O, L, T, L, O, L, T, L, O, R, R};
    EXPECT_EQ(out.types, expected);
    EXPECT_TRUE(testing::closedAndContinuous(out.loop));
    EXPECT_DOUBLE_EQ(out.loop.segments.front().p0.x, -r.p);
    EXPECT_DOUBLE_EQ(out.loop.segments[10].p0.x, r.p);
    EXPECT_DOUBLE_EQ(out.loop.segments.front().p0.y, -2.5 - 6);
    for (const Segment& s : out.loop.segments) EXPECT_TRUE(isStraight(s));
    // Tooth −1 is centred at −p/2: its tip runs from −p/2 − wt to −p/2 + wt on the tip line.
    EXPECT_NEAR(out.loop.segments[3].p0.x, -r.p / 2 - r.wt, 1e-12);
    EXPECT_NEAR(out.loop.segments[3].p3.x, -r.p / 2 + r.wt, 1e-12);
    EXPECT_DOUBLE_EQ(out.loop.segments[3].p0.y, 2);
}

// Above about 32° the flanks of neighbouring teeth would cross above the root line.
TEST(Rack, OutlineStaysSimpleUpToThirtyFiveDegrees) {
    for (const double alpha : {10.0, 20.0, 30.0, 31.8, 32.1, 33.0, 35.0}) {
        SCOPED_TRACE(alpha);
        const Rack r = rackProfile(2, alpha * kDeg, 3);
        const RackOutline out = rackOutline(r, -3, 3);
        EXPECT_TRUE(testing::simplePolygon(testing::flattenLoop(out.loop, 1e-3)));
        EXPECT_EQ(out.loop.segments.size(), 4u * 7 + 4);
        // The root land keeps at least its minimum width, and the flanks keep their slope.
        EXPECT_GE(r.p - 2 * r.wf, kMinRootLand * r.m - 1e-12);
        EXPECT_NEAR((r.wf - r.wt) / (r.hr + r.ha), std::tan(alpha * kDeg), 1e-12);
        EXPECT_EQ(r.flanksClamped, alpha > 31.8 + 0.05);
    }
}

TEST(Rack, OutlineRunIsCapped) {
    const Rack r = rackProfile(2, 20 * kDeg, 3);
    const RackOutline out = rackOutline(r, 0, std::numeric_limits<int>::max());
    EXPECT_EQ(out.loop.segments.size(), 4u * kMaxRackTeeth + 4);
    EXPECT_EQ(rackOutline(r, 5, 2).loop.segments.size(), 8u);  // last before first: one tooth
}

TEST(RackWindow, LengthModeCentresTheTeethOnTheContacts) {
    const RackWindow w =
        rackWindow({.mode = RackMode::Length, .p = kPitch2, .teeth = 16, .parentTip = 17});
    EXPECT_EQ(w.k0, -8);
    EXPECT_DOUBLE_EQ(w.x0, -8 * kPitch2);
    EXPECT_DOUBLE_EQ(w.x1, 8 * kPitch2);
    EXPECT_EQ(rackToothRange(w, kPitch2, 123.4), (ToothRange{-8, 7}));
}

TEST(RackWindow, FadeModeUsesTheAutomaticMargin) {
    const RackWindow w = rackWindow({.mode = RackMode::Fade, .p = kPitch2, .parentTip = 17});
    EXPECT_NEAR(w.margin, 23.2832, 1e-4);
    EXPECT_DOUBLE_EQ(w.autoMargin, w.margin);
    EXPECT_NEAR(w.x0, -23.2832, 1e-4);
    EXPECT_NEAR(w.x1, 23.2832, 1e-4);
    EXPECT_EQ(w.teeth, 7);
    EXPECT_FALSE(w.capped);
}

TEST(RackWindow, ContactsAndMarginWidenTheWindow) {
    const RackWindow w =
        rackWindow({.mode = RackMode::Cut,
                    .p = kPitch2,
                    .endMargin = -4,  // never below 0
                    .parentTip = 17,
                    .children = {{.position = 30, .tip = 22}, {.position = -12, .tip = 5}}});
    EXPECT_DOUBLE_EQ(w.lo, -12);
    EXPECT_DOUBLE_EQ(w.hi, 30);
    EXPECT_DOUBLE_EQ(w.autoMargin, 22 + kPitch2);
    EXPECT_DOUBLE_EQ(w.margin, 0);
    EXPECT_EQ(w.teeth, int(std::floor(42 / kPitch2)));
}

TEST(RackWindow, ToothCountIsCapped) {
    struct Case {
        const char* name;
        std::optional<double> margin;
        double contact;
    };
    const Case cases[] = {
        {"huge margin", 1e9, 0},
        {"huge contact distance", std::nullopt, 1e12},
        {"infinite margin", std::numeric_limits<double>::infinity(), 0},
        {"NaN margin", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RackWindow w = rackWindow({.mode = RackMode::Fade,
                                         .p = kPitch2,
                                         .endMargin = c.margin,
                                         .parentTip = 17,
                                         .children = {{.position = c.contact, .tip = 17}}});
        EXPECT_GE(w.teeth, 1);
        EXPECT_LE(w.teeth, kMaxRackTeeth);
        const ToothRange range = rackToothRange(w, kPitch2, 1e15);
        EXPECT_LE(range.last - range.first + 1, kMaxRackTeeth);
    }
    const RackWindow length =
        rackWindow({.mode = RackMode::Length, .p = kPitch2, .teeth = 1 << 30});
    EXPECT_TRUE(length.capped);
    EXPECT_EQ(length.teeth, kMaxRackTeeth);
}

TEST(RackWindow, FadedTeethFollowTheTravel) {
    const RackWindow w = rackWindow({.mode = RackMode::Fade, .p = kPitch2, .parentTip = 17});
    const ToothRange at0 = rackToothRange(w, kPitch2, 0);
    EXPECT_EQ(at0.last - at0.first + 1, 7);
    for (int k = 1; k <= 3; ++k) {
        const ToothRange moved = rackToothRange(w, kPitch2, k * kPitch2);
        EXPECT_EQ(moved.first, at0.first - k);
        EXPECT_EQ(moved.last, at0.last - k);
    }
    EXPECT_DOUBLE_EQ(rackShift(w, kPitch2, 1234.5), 1234.5);
}

TEST(RackWindow, FiniteRackWrapsByWholePeriods) {
    struct Case {
        int teeth;
        double contact;
    };
    // 16 teeth leave 14 − 0 whole teeth of free travel; 2 teeth leave none, so the period is
    // the whole rack.
    for (const Case c : {Case{16, 0}, Case{16, 20}, Case{2, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.teeth << " teeth");
        const RackWindow w = rackWindow({.mode = RackMode::Length,
                                         .p = kPitch2,
                                         .teeth = c.teeth,
                                         .children = {{.position = c.contact, .tip = 17}}});
        const double a = w.hi + kPitch2 - w.x1, b = w.lo - kPitch2 - w.x0;
        const double free = std::floor((b - a) / kPitch2 + 1e-9);
        const double period = free >= 1 ? free * kPitch2 : c.teeth * kPitch2;
        for (const double travel : {0.0, 3.7, -50.0, 1e4}) {
            const double s = rackShift(w, kPitch2, travel);
            EXPECT_NEAR(rackShift(w, kPitch2, travel + period), s, 1e-9);
            EXPECT_NEAR(rackShift(w, kPitch2, travel - 3 * period), s, 1e-9);
            // The shift differs from the travel by whole periods and stays within one period
            // about the middle of the allowed range.
            const double periods = (travel - s) / period;
            EXPECT_NEAR(periods, std::round(periods), 1e-9);
            EXPECT_LE(std::abs(s - (a + b) / 2), period / 2 + 1e-9);
        }
    }
}

}  // namespace
}  // namespace dentara::geometry
