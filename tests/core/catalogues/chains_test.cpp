#include "core/catalogues/chains.h"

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

TEST(ChainCatalogue, RowsStandInPanelOrderWithTheirSizes) {
    std::vector<std::string> keys;
    for (const ChainSize& row : chainCatalogue()) keys.emplace_back(row.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"04C", "05B", "06B", "06C", "08A", "08B", "10A",
                                              "12A", "16A"}));

    const ChainSize c04 = *findChain("04C");
    EXPECT_EQ(c04.name, "04C / ANSI 25");
    EXPECT_EQ(c04, (ChainSize{"04C", "04C / ANSI 25", 6.35, 3.3, 6, 5.2, 2.31, 3.1, 0.76}));
    const ChainSize c08 = *findChain("08A");
    EXPECT_EQ(c08.name, "08A / ANSI 40");
    EXPECT_DOUBLE_EQ(c08.p, 12.7);
    EXPECT_DOUBLE_EQ(c08.hOuter, 12.07);
    EXPECT_DOUBLE_EQ(c08.b1, 7.85);
    const ChainSize c16 = *findChain("16A");
    EXPECT_DOUBLE_EQ(c16.d1, 15.88);
    EXPECT_DOUBLE_EQ(c16.t, 3.25);
    EXPECT_EQ(findChain("05B")->name, "05B");
}

TEST(ChainCatalogue, EveryRowIsAPlausibleChain) {
    std::set<std::string_view> keys;
    for (const ChainSize& row : chainCatalogue()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(keys.insert(row.key).second) << "key listed twice";
        EXPECT_EQ(row.name.substr(0, row.key.size()), row.key);
        for (double v : {row.p, row.d1, row.hOuter, row.hInner, row.pin, row.b1, row.t})
            EXPECT_GT(v, 0);
        EXPECT_LT(row.pin, row.d1);  // the pin passes through the roller
        EXPECT_LT(row.d1, row.p);    // neighbouring rollers do not touch
        EXPECT_LT(row.d1, std::min(row.hInner, row.hOuter));
        EXPECT_LE(row.hInner, row.hOuter);
        EXPECT_EQ(findChain(row.key), row);
    }
}

TEST(ChainCatalogue, UnknownKeysFindNothingAndFallBackAsTheCallerChooses) {
    EXPECT_FALSE(findChain("04c").has_value());  // keys are exact
    EXPECT_FALSE(findChain("").has_value());
    EXPECT_EQ(chainOr("99Z", "08A").key, "08A");
    EXPECT_EQ(chainOr("99Z", "04C").key, "04C");
    EXPECT_EQ(chainOr("12A", "08A").key, "12A");
    EXPECT_EQ(chainOr("99Z", "also unknown").key, "04C");
}

TEST(ChainDimensions, SprocketToothWidthNarrowsByPitch) {
    struct Case {
        const char* key;
        double width;
    };
    const Case cases[] = {
        {"04C", 2.883}, {"08A", 7.3005}, {"08B", 7.2075}, {"10A", 8.93}, {"16A", 14.9625}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_NEAR(sprocketToothWidth(*findChain(c.key)), c.width, 1e-12);
    }
}

TEST(ChainDimensions, HubRadiusLimit) {
    const ChainSize c04 = *findChain("04C");
    // (p·cot(π/18) − 1 − h₂)/2 with the 6 mm plate depth: (36.013 − 7)/2.
    EXPECT_NEAR(hubRadiusLimit(c04, 18), 14.506, 5e-4);
    // The limit grows with the tooth count.
    EXPECT_LT(hubRadiusLimit(c04, 18), hubRadiusLimit(c04, 19));
    // Three teeth or fewer all use the angle π/3; no catalogue row has room that far down, so
    // a made-up chain with shallow plates shows it.
    const ChainSize shallow{.key = "X", .name = "X", .p = 20, .hOuter = 2, .hInner = 1.5};
    const double three = (20 / std::tan(kPi / 3) - 1 - 2) / 2;
    for (int N : {3, 2, 1, 0, -5}) {
        SCOPED_TRACE(N);
        EXPECT_NEAR(hubRadiusLimit(shallow, N), three, 1e-12);
    }
    // Never negative: 16A plates are deeper than a 3-tooth sprocket leaves room for.
    EXPECT_EQ(hubRadiusLimit(*findChain("16A"), 3), 0);
}

TEST(ChainDimensions, WidthOverPlatesAndPlateSpecs) {
    EXPECT_NEAR(widthOverPlates(*findChain("16A")), 28.75, 1e-12);
    EXPECT_NEAR(widthOverPlates(*findChain("04C")), 6.14, 1e-12);

    const ChainSize c = *findChain("08A");
    const PlateSpec outer = plateSpec(c, Plate::Outer);
    EXPECT_DOUBLE_EQ(outer.depth, 12.07);
    EXPECT_DOUBLE_EQ(outer.waistRatio, std::sqrt(3.0) / 2);
    EXPECT_FALSE(outer.roller.has_value());
    EXPECT_DOUBLE_EQ(outer.pin, 3.96);
    const PlateSpec inner = plateSpec(c, Plate::Inner);
    EXPECT_DOUBLE_EQ(inner.depth, 10.4);
    EXPECT_DOUBLE_EQ(inner.waistRatio, 3);
    EXPECT_EQ(inner.roller, 7.92);
    EXPECT_DOUBLE_EQ(inner.pin, 3.96);
}

// The y reached by the outline at x (largest |y| among sampled points near x).
double halfHeightAt(const Loop& loop, double x) {
    double best = 0, bestDx = 1e9;
    for (const Segment& s : loop.segments)
        for (int i = 0; i <= 400; ++i) {
            const Point p = geometry::bezierPoint(s, i / 400.0);
            if (std::abs(p.x - x) < bestDx) bestDx = std::abs(p.x - x), best = std::abs(p.y);
        }
    return best;
}

struct Box {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
};
Box boxOf(const Loop& loop) {
    Box b;
    for (const Point p : geometry::flatten(loop.segments, 1e-4)) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// Every join is smooth: the handles on both sides of it are parallel.
::testing::AssertionResult smoothJoins(const Loop& loop) {
    const auto& s = loop.segments;
    for (size_t i = 0; i < s.size(); ++i) {
        const Segment& a = s[i == 0 ? s.size() - 1 : i - 1];
        const Point in = normalize(a.p3 - a.p2), out = normalize(s[i].p1 - s[i].p0);
        if (dot(in, out) < 1 - 1e-9)
            return ::testing::AssertionFailure() << "corner before segment " << i;
    }
    return ::testing::AssertionSuccess();
}

TEST(LinkPlateOutline, EveryPlateOfEveryChainIsASmoothClosedOutline) {
    for (const ChainSize& row : chainCatalogue())
        for (const Plate plate : {Plate::Inner, Plate::Outer}) {
            SCOPED_TRACE(std::string(row.key) + (plate == Plate::Inner ? " inner" : " outer"));
            const PlateSpec dims = plateSpec(row, plate);
            const Loop loop = linkPlateOutline(row.p, dims.depth, dims.waistRatio);
            EXPECT_TRUE(closedAndContinuous(loop.segments));
            EXPECT_TRUE(simplePolygon(geometry::flatten(loop.segments, 1e-3)));
            EXPECT_TRUE(smoothJoins(loop));
            const double e = dims.depth / 2;
            const Box b = boxOf(loop);
            EXPECT_NEAR(b.x0, -e, 1e-3);
            EXPECT_NEAR(b.x1, row.p + e, 1e-3);
            EXPECT_NEAR(b.y1, e, 1e-3);
            EXPECT_NEAR(b.y0, -e, 1e-3);
            // The waist is pulled in, but never as far as the pin holes.
            const double waist = halfHeightAt(loop, row.p / 2);
            EXPECT_LT(waist, e);
            EXPECT_GT(waist, dims.pin / 2);
        }
}

TEST(LinkPlateOutline, OuterPlateOf04CHasItsEndAndWaistRadii) {
    // End radius 3; the waist circle about (3.175, ±5.4993) has radius 6.35 − 3 = 3.35, so the
    // waist stands 5.4993 − 3.35 from the pin line.
    const Loop loop = linkPlateOutline(6.35, 6, kOuterWaistRatio);
    EXPECT_NEAR(halfHeightAt(loop, 3.175), 6.35 * kOuterWaistRatio - 3.35, 2e-3);
    for (const Segment& s : loop.segments)
        for (int i = 0; i <= 20; ++i) {
            const Point p = geometry::bezierPoint(s, i / 20.0);
            const double toPins = std::min(length(p), distance(p, {6.35, 0}));
            const double toWaists =
                std::min(distance(p, {3.175, 5.4993}), distance(p, {3.175, -5.4993}));
            // On an end arc or on a waist arc (cubic arcs stray by a few parts in 10⁴).
            EXPECT_TRUE(std::abs(toPins - 3) < 2e-3 || std::abs(toWaists - 3.35) < 2e-3)
                << p.x << ", " << p.y;
        }
}

TEST(LinkPlateOutline, DegenerateInputs) {
    EXPECT_TRUE(linkPlateOutline(0, 6, 1).segments.empty());
    EXPECT_TRUE(linkPlateOutline(6.35, 0, 1).segments.empty());
    EXPECT_TRUE(linkPlateOutline(-1, 6, 1).segments.empty());
    EXPECT_TRUE(linkPlateOutline(NAN, 6, 1).segments.empty());
    // No waist circle fits (ratio 0, or end circles reaching the waist centres): straight edges.
    for (const double ratio : {0.0, 0.1}) {
        SCOPED_TRACE(ratio);
        const Loop loop = linkPlateOutline(6.35, 8, ratio);
        EXPECT_TRUE(closedAndContinuous(loop.segments));
        EXPECT_TRUE(simplePolygon(geometry::flatten(loop.segments, 1e-3)));
        EXPECT_NEAR(halfHeightAt(loop, 3.175), 4, 1e-9);
    }
}

}  // namespace
}  // namespace dentara::catalogues
