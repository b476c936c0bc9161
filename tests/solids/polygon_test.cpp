#include "solids/polygon.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::exports {
namespace {

const Polyline kSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};  // counter-clockwise, area 4

TEST(Polygon, SignedAreaFollowsOrientation) {
    EXPECT_DOUBLE_EQ(signedArea(kSquare), 4);
    EXPECT_DOUBLE_EQ(signedArea(reversedPolygon(kSquare)), -4);
    EXPECT_EQ(reversedPolygon(kSquare).front(), kSquare.front());
    EXPECT_DOUBLE_EQ(signedArea({{0, 0}, {1, 1}}), 0);
}

TEST(Polygon, CornersSkipDoubledPointsAndGentleTurns) {
    // A square with a doubled corner point and a point in the middle of an edge.
    const Polyline square = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}};
    const std::vector<int> corners = cornerIndices(square, 20 * std::numbers::pi / 180);
    // Both copies of the doubled corner see the true turn; the mid-edge point turns by 0.
    EXPECT_EQ(corners, (std::vector<int>{0, 2, 3, 4, 5}));
    // A regular 36-gon turns by 10° at each point: no corner above 20°, every one above 5°.
    Polyline round;
    for (int i = 0; i < 36; ++i)
        round.push_back({std::cos(i * std::numbers::pi / 18), std::sin(i * std::numbers::pi / 18)});
    EXPECT_TRUE(cornerIndices(round, 20 * std::numbers::pi / 180).empty());
    EXPECT_EQ(cornerIndices(round, 5 * std::numbers::pi / 180).size(), 36u);
}

TEST(Polygon, HorizontalCrossingsAreInsertedOnlyWhereEdgesCross) {
    const Polyline cut = insertHorizontalCrossings(kSquare, 1);
    EXPECT_EQ(cut, (Polyline{{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}));
    // A line through a vertex or along an edge adds nothing.
    EXPECT_EQ(insertHorizontalCrossings(kSquare, 0), kSquare);
    EXPECT_EQ(insertHorizontalCrossings(kSquare, 2), kSquare);
}

TEST(Polygon, ContiguousRunStartsAfterAFailingPoint) {
    const Polyline cut = insertHorizontalCrossings(kSquare, 1);
    const auto below = contiguousRun(cut, [](Point p) { return p.y <= 1; });
    const auto above = contiguousRun(cut, [](Point p) { return p.y >= 1; });
    EXPECT_EQ(below, (std::vector<int>{5, 0, 1, 2}));
    EXPECT_EQ(above, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(contiguousRun(kSquare, [](Point) { return true; }), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(contiguousRun(kSquare, [](Point) { return false; }).empty());
}

}  // namespace
}  // namespace dentara::exports
