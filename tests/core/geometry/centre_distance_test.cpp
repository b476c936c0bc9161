// Centre distance and working pressure angle of shifted pairs, including shifts that ask for
// an impossible working angle and rings with too few teeth.
#include "core/geometry/centre_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"

namespace dentara::geometry {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

// inv a = v by plain bisection: independent of the code under test.
double angleWithInvolute(double v) {
    double lo = 0, hi = std::numbers::pi / 2 - 1e-12;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (std::tan(mid) - mid < v ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

TEST(CentreDistance, ShiftedExternalPairsFollowTheWorkingAngle) {
    struct Case {
        int z1, z2;
        double m, alphaDeg, x1, x2;
    };
    const Case cases[] = {
        {15, 30, 2, 20, 0.5, 0},       {15, 30, 2, 20, 0.3, 0.2},  {12, 40, 1.5, 20, 0.6, -0.2},
        {8, 9, 3, 25, 1.0, 1.0},       {4, 4, 2, 35, 2, 2},        {20, 60, 0.05, 14.5, -0.4, 0.1},
        {17, 23, 100, 30, -0.3, -0.2}, {25, 25, 2, 20, -0.5, 0.2}, {40, 400, 5, 10, 2, -1},
        {30, 31, 4, 22.5, 1.5, 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.z1 << "/" << c.z2 << " x " << c.x1 << "/" << c.x2);
        const double alpha = c.alphaDeg * kDeg;
        const double inv = std::tan(alpha) - alpha;
        const double alphaW =
            angleWithInvolute(inv + 2 * std::tan(alpha) * (c.x1 + c.x2) / (c.z1 + c.z2));
        const double expected = (c.z1 + c.z2) * c.m / 2 * std::cos(alpha) / std::cos(alphaW);
        const CentreDistance cd = centreDistance(c.z1, c.z2, c.m, alpha, c.x1, c.x2, false);
        EXPECT_NEAR(cd.a, expected, 1e-9);
        EXPECT_NEAR(cd.alphaW, alphaW, 1e-12);
        EXPECT_FALSE(cd.clamped);
        EXPECT_NEAR(cd.y, (cd.a - cd.a0) / c.m, 1e-12);
        EXPECT_NEAR(cd.k, std::max(0.0, c.x1 + c.x2 - cd.y), 1e-12);
        EXPECT_GE(cd.k, 0);
    }
}

TEST(CentreDistance, UnshiftedPairsSitExactlyAtTheReferenceDistance) {
    for (const auto& [z1, z2, x1] : {std::tuple{15, 30, 0.0}, {7, 91, 0.4}, {33, 34, -0.7}}) {
        const CentreDistance cd = centreDistance(z1, z2, 1.25, 20 * kDeg, x1, -x1, false);
        EXPECT_EQ(cd.a, (z1 + z2) * 1.25 / 2);
        EXPECT_EQ(cd.alphaW, 20 * kDeg);
        EXPECT_EQ(cd.k, 0);
    }
    const CentreDistance internal = centreDistance(18, 60, 2, 20 * kDeg, 0.3, 0.3, true);
    EXPECT_EQ(internal.a, 2 * (60 - 18) / 2.0);
    EXPECT_EQ(internal.alphaW, 20 * kDeg);
}

TEST(CentreDistance, ShiftedInternalPairFollowsTheDifference) {
    const double alpha = 20 * kDeg;
    const double alphaW =
        angleWithInvolute(std::tan(alpha) - alpha + 2 * std::tan(alpha) * (0.5 - 0.1) / 42);
    const CentreDistance cd = centreDistance(18, 60, 2, alpha, 0.1, 0.5, true);
    EXPECT_NEAR(cd.a, 42 * std::cos(alpha) / std::cos(alphaW), 1e-9);
    EXPECT_EQ(cd.k, 0);
}

// Two 15-tooth gears at −0.5 each ask for inv αw < 0 (about −17°).
TEST(CentreDistance, ImpossibleWorkingAngleIsClampedAndReportsPlay) {
    const CentreDistance cd = centreDistance(15, 15, 2, 20 * kDeg, -0.5, -0.5, false);
    EXPECT_TRUE(cd.clamped);
    EXPECT_DOUBLE_EQ(cd.alphaW, kMinWorkingAngle);
    EXPECT_NEAR(cd.a, 30 * std::cos(20 * kDeg) / std::cos(kMinWorkingAngle), 1e-12);
    // Play along the line of action: the base-circle thicknesses fit a tight mesh only at the
    // (impossible) angle the shifts ask for.
    const double inv20 = involute(20 * kDeg);
    const double asked = inv20 + 2 * std::tan(20 * kDeg) * -1.0 / 30;
    EXPECT_LT(asked, 0);
    EXPECT_NEAR(cd.linePlay, 2 * std::cos(20 * kDeg) * 30 * (involute(kMinWorkingAngle) - asked),
                1e-12);

    // Internal pair whose ring spaces are too narrow: clamped too, with overlap.
    const CentreDistance ring = centreDistance(20, 24, 2, 20 * kDeg, 1.5, -1, true);
    EXPECT_TRUE(ring.clamped);
    EXPECT_LT(ring.linePlay, 0);
}

TEST(CentreDistance, NoMeshWhenTheRingHasTooFewTeeth) {
    for (const int ringTeeth : {30, 29, 0, -4}) {
        const CentreDistance cd = centreDistance(30, ringTeeth, 2, 20 * kDeg, 0.2, 0, true);
        EXPECT_TRUE(cd.noMesh);
        EXPECT_EQ(cd.a, 0);
        EXPECT_TRUE(std::isfinite(cd.alphaW));
    }
}

// One tooth more in the ring and a large shift difference ask for inv αw far above 1.
TEST(CentreDistance, VeryLargeWorkingAnglesStayFinite) {
    const CentreDistance cd = centreDistance(11, 12, 2, 35 * kDeg, -1, 2, true);
    EXPECT_FALSE(cd.clamped);
    EXPECT_LT(cd.alphaW, std::numbers::pi / 2);
    EXPECT_NEAR(involute(cd.alphaW), involute(35 * kDeg) + 2 * std::tan(35 * kDeg) * 3, 1e-9);
    EXPECT_TRUE(std::isfinite(cd.a));
    EXPECT_DOUBLE_EQ(workingAngleFromInvolute(0), 0);
    EXPECT_DOUBLE_EQ(workingAngleFromInvolute(-1), 0);
}

}  // namespace
}  // namespace dentara::geometry
