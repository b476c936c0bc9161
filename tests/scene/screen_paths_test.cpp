// Screen-space paths: circles and polylines drawn only where they cross the stage, every piece
// starting on a multiple of 180 pixels so that dashes stay on the geometry while the view pans.
#include "scene/screen_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace dentara::scene {
namespace {

constexpr double kPi = std::numbers::pi;

// World mm to pixels at `px` mm per pixel, the world point `origin` at the stage's top left.
ScreenTransform stageTransform(double px, Point origin) {
    return {1 / px, 0, 0, -1 / px, -origin.x / px, origin.y / px};
}

double angleOf(Point p) {
    const double a = std::atan2(p.y, p.x);
    return a < 0 ? a + 2 * kPi : a;
}

TEST(CirclePieces, WholeCircleInsideIsFourQuarters) {
    const auto pieces = circlePieces(10, stageTransform(0.1, {-50, 50}), 1000, 1000);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].size(), 4u);
    EXPECT_TRUE(circlePieces(10, stageTransform(0.1, {500, 50}), 100, 100).empty());  // outside
    EXPECT_TRUE(circlePieces(1e-12, stageTransform(1, {}), 100, 100).empty());
}

TEST(CirclePieces, StageInsideAHugeCircleDrawsNothing) {
    // A 1000 mm circle about the origin; the stage shows 10 × 10 mm near its centre.
    EXPECT_TRUE(circlePieces(1000, stageTransform(0.01, {-5, 5}), 1000, 1000).empty());
}

TEST(CirclePieces, HugeCircleIsAShortArcAnchoredOnTheGeometry) {
    // A guide of 1000 mm at 0.01 mm per pixel: only the stretch crossing the stage, as an arc
    // that starts on a multiple of 180 pixels of arc; panning along it keeps that anchor.
    const double r = 1000, px = 0.01;
    const double omega = 180 * px / r;
    for (const double shift : {0.0, 0.37, 1.91}) {
        SCOPED_TRACE(shift);
        const auto t = stageTransform(px, {-5 + shift, r + 5});
        const auto pieces = circlePieces(r, t, 1000, 1000);
        ASSERT_EQ(pieces.size(), 1u);
        const double start = angleOf(pieces[0].front().p0);
        EXPECT_NEAR(std::remainder(start, omega), 0, 1e-9);
        const double end = angleOf(pieces[0].back().p3);
        // The arc ends where the circle leaves the stage grown by 24 pixels, a few mm away.
        EXPECT_LT(std::abs(end - start) * r, 10 + 2 * 24 * px + 180 * px + 1e-6);
        for (const auto& s : pieces[0]) EXPECT_NEAR(length(s.p0), r, 1e-9);
    }
}

TEST(CirclePieces, ABandOfTheStageGetsWhatCrossesItAnchoredAsOnTheWholeStage) {
    // A 100-pixel circle about the stage's centre (500, 500); the band is the stage's top half,
    // which shows the circle's upper half (local angles 0 … π: the y axis points up).
    const auto t = stageTransform(0.1, {-50, 50});
    const double omega = 180.0 / 100;
    const auto pieces = circlePieces(10, t, 0, 0, 1000, 500);
    ASSERT_EQ(pieces.size(), 1u);
    const double start = angleOf(pieces[0].front().p0);
    EXPECT_NEAR(std::remainder(start, omega), 0, 1e-9);
    // The band grown by the 24-pixel margin ends at row 524, which the circle crosses at local
    // angles −a (right) and π + a (left): the piece runs from the last anchor before the right
    // crossing round the top to the left one.
    const double a = std::asin(0.24);
    EXPECT_LE(start, 2 * kPi - a + 1e-9);
    EXPECT_GT(start, 2 * kPi - a - omega);
    EXPECT_NEAR(angleOf(pieces[0].back().p3), kPi + a, 1e-9);
    // A band the circle does not reach, even with the margin, gets nothing.
    EXPECT_TRUE(circlePieces(10, t, 0, 800, 1000, 200).empty());
    // The whole stage as a band is the whole stage.
    EXPECT_EQ(circlePieces(10, t, 0, 0, 1000, 1000).size(), circlePieces(10, t, 1000, 1000).size());
}

TEST(PolylinePieces, ClipsToTheStageAndAnchorsEachPiece) {
    // A 100 mm straight line, 1 px per mm, the stage covering x 30 … 60 (plus the margin).
    const PolylineShape line = polylineShape({{0, 0}, {100, 0}}, false);
    const auto pieces = polylinePieces(line, stageTransform(1, {30, 10}), 30, 20);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].front(), (Point{0, 0}));  // 30 − 24 = 6 rounds down to 0 (180 px)
    EXPECT_NEAR(pieces[0].back().x, 60 + 24, 1e-9);

    // At 0.1 mm per pixel a 180-pixel step is 18 mm: the piece starts on a multiple of it.
    const auto fine = polylinePieces(line, stageTransform(0.1, {50, 1}), 100, 20);
    ASSERT_EQ(fine.size(), 1u);
    EXPECT_NEAR(fine[0].front().x, 36, 1e-9);  // 50 − 2.4 = 47.6 → 2 × 18
    EXPECT_NEAR(fine[0].back().x, 60 + 2.4, 1e-9);
}

TEST(PolylinePieces, ClosedShapeJoinsAcrossItsClosingPoint) {
    // A 100 mm square whose closing corner (0, 0) lies on the stage (x and y −29 … 29 with the
    // margin): one piece from the left edge down through the corner and along the bottom edge,
    // starting at 360 mm round the square, the last multiple of 180 before it shows.
    const PolylineShape square = polylineShape({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    EXPECT_DOUBLE_EQ(square.at.back(), 400);
    const auto pieces = polylinePieces(square, stageTransform(1, {-5, 5}), 10, 10);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].size(), 3u);
    const Polyline expected = {{0, 40}, {0, 0}, {29, 0}};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(distance(pieces[0][i], expected[i]), 0, 1e-9);
}

TEST(FlattenPitchLoop, StraightSegmentsKeepOnePointCurvesMore) {
    const Loop loop{
        {geometry::lineSegment({0, 0}, {10, 0}), geometry::lineSegment({10, 0}, {0, 0})}};
    EXPECT_EQ(flattenPitchLoop(loop), (Polyline{{0, 0}, {10, 0}}));
    const Loop circle{geometry::arcSegments(50, 0, 2 * kPi)};
    const Polyline flat = flattenPitchLoop(circle);
    EXPECT_GT(flat.size(), 40u);
    // On the Bézier quarter arcs, which stay within 3e-4 of the radius.
    for (const Point p : flat) EXPECT_NEAR(length(p), 50, 50 * 3e-4);
}

}  // namespace
}  // namespace dentara::scene
