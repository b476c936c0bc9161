// Saved views: numbers cut to seven significant digits, and when a saved view can be shown.
#include "core/document/view_record.h"

#include <gtest/gtest.h>

#include <limits>

namespace dentara::document {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ViewRecord, RoundsToSevenSignificantDigits) {
    struct Case {
        double value, expected;
    };
    // Seven significant digits at any magnitude: 98765432.1 keeps 9876543 and becomes 98765430,
    // and 1.99999996 carries up to 2. 2.5e-300 has only two digits, so it stays as it is, and
    // infinity passes through.
    const Case cases[] = {
        {123.456789, 123.4568}, {-0.000123456789, -0.0001234568},
        {98765432.1, 98765430}, {0.1, 0.1},
        {1.99999996, 2},        {0, 0},
        {2.5e-300, 2.5e-300},   {kInf, kInf},
    };
    // EXPECT_EQ is exact here: the rounded result must be the very double that the decimal literal
    // denotes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(roundSignificant(c.value), c.expected);
    }
    // NaN never compares equal, even to itself, so it is checked with isnan and kept out of the
    // table.
    EXPECT_TRUE(std::isnan(roundSignificant(kNaN)));
}

TEST(ViewRecord, CaptureRoundsEveryNumber) {
    // Every number in both the 2D and 3D parts is rounded on capture; for example −1.0000000001
    // becomes −1 and 250.00004 becomes 250.
    const View view =
        capturedView(ViewMode::ThreeD, {12.3456789, -0.987654321}, 0.0123456789,
                     View3d{{1.23456789, 2, 3}, 0.123456789, -1.0000000001, 250.00004});
    EXPECT_EQ(view.mode, ViewMode::ThreeD);
    EXPECT_EQ(view.v2.c, (Point{12.34568, -0.9876543}));
    EXPECT_EQ(view.v2.k, 0.01234568);
    ASSERT_TRUE(view.v3);
    EXPECT_EQ(view.v3->t[0], 1.234568);
    EXPECT_EQ(view.v3->y, 0.1234568);
    EXPECT_EQ(view.v3->p, -1);
    EXPECT_EQ(view.v3->d, 250);
    // A 2D capture made without a 3D record leaves v3 empty.
    EXPECT_FALSE(capturedView(ViewMode::TwoD, {}, 1).v3);
}

TEST(ViewRecord, RestoresOnlyAPositiveScaleOnALaidOutStage) {
    struct Case {
        View2d view;
        double width, height;
        bool expected;
    };
    // Restoring needs a finite centre and a positive, finite scale. A stage 1 wide or 1 high is
    // refused, while 2 by 2 is accepted.
    const Case cases[] = {
        {{{0, 0}, 0.1}, 800, 600, true},   {{{0, 0}, 0}, 800, 600, false},
        {{{0, 0}, -1}, 800, 600, false},   {{{0, 0}, kNaN}, 800, 600, false},
        {{{kInf, 0}, 1}, 800, 600, false}, {{{0, 0}, 0.1}, 1, 600, false},
        {{{0, 0}, 0.1}, 800, 1, false},    {{{0, 0}, 0.1}, 2, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.view.k << " on " << c.width << "x" << c.height);
        EXPECT_EQ(canRestore(c.view, c.width, c.height), c.expected);
    }
}

}  // namespace
}  // namespace dentara::document
