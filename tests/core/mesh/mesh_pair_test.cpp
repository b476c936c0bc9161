// Pair records: distances, working angles, tip reduction, contact ratio and play of the five
// kinds of mesh, and what the engines do with shifts that ask for the impossible.
#include "core/mesh/mesh_pair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace dentara::solver {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kAlpha = 20 * kDeg;

geometry::ExternalGear gear(int N, double x = 0, double k = 0, double backlash = 0) {
    return geometry::externalGear({.N = N,
                                   .m = 2,
                                   .alpha = kAlpha,
                                   .x = x,
                                   .tipReduction = k,
                                   .backlash = backlash,
                                   .tol = 0.002});
}

geometry::InternalGear ring(int N, double x = 0, double backlash = 0) {
    return geometry::internalGear(
        {.N = N, .m = 2, .alpha = kAlpha, .x = x, .tol = 0.002, .backlash = backlash});
}

TEST(MeshPair, UnshiftedPairAtTheReferenceDistance) {
    const MeshPair p = externalPair(gear(15), gear(30), 2, kAlpha);
    EXPECT_EQ(p.kind, PairKind::External);
    EXPECT_EQ(p.a, 45);
    EXPECT_EQ(p.alphaW, kAlpha);
    EXPECT_EQ(p.tipReduction, 0);
    ASSERT_TRUE(p.lag);
    EXPECT_EQ(*p.lag, 0);
    EXPECT_FALSE(p.clamped);
}

TEST(MeshPair, PositiveShiftMovesGearsApartAndShortensTips) {
    const MeshPair p = externalPair(gear(15, 0.5), gear(30), 2, kAlpha);
    EXPECT_GT(p.a, 45);
    EXPECT_GT(p.alphaW, kAlpha);
    EXPECT_GT(p.tipReduction, 0);
    // The tips shortened by k·m keep the root clearance of an unshifted pair: 0.25·m.
    const double k = p.tipReduction;
    const geometry::ExternalGear g1 = gear(15, 0.5, k), g2 = gear(30, 0, k);
    EXPECT_NEAR(p.a - g1.ra - g2.rf, 0.5, 1e-9);
    EXPECT_NEAR(p.a - g2.ra - g1.rf, 0.5, 1e-9);
}

// Tips limit contact on both ends for 20 and 40 teeth, so the textbook ratio applies:
// (√(ra1² − rb1²) + √(ra2² − rb2²) − a·sin αw) / (π·m·cos α).
TEST(MeshPair, ContactRatioMatchesTheTextbookForTipLimitedContact) {
    struct Case {
        int z1, z2;
        double x1, x2;
    };
    for (const Case c : {Case{20, 40, 0, 0}, Case{24, 37, 0.3, 0.1}, Case{30, 90, -0.2, 0.4}}) {
        SCOPED_TRACE(::testing::Message() << c.z1 << "/" << c.z2);
        const CentreDistance cd = centreDistance(c.z1, c.z2, 2, kAlpha, c.x1, c.x2, false);
        const geometry::ExternalGear g1 = gear(c.z1, c.x1, cd.k), g2 = gear(c.z2, c.x2, cd.k);
        const MeshPair p = externalPair(g1, g2, 2, kAlpha);
        const double textbook =
            (std::sqrt(g1.ra * g1.ra - g1.rb * g1.rb) + std::sqrt(g2.ra * g2.ra - g2.rb * g2.rb) -
             p.a * std::sin(p.alphaW)) /
            (std::numbers::pi * 2 * std::cos(kAlpha));
        EXPECT_NEAR(p.contactRatio, textbook, 1e-9);
        EXPECT_GT(p.contactRatio, 1.2);
    }
}

TEST(MeshPair, InternalPairWithEqualShiftsKeepsTheReferenceAngle) {
    const MeshPair p = ringChildPair(gear(18, 0.3), ring(60, 0.3), 2, kAlpha);
    EXPECT_EQ(p.kind, PairKind::RingChild);
    EXPECT_EQ(p.alphaW, kAlpha);
    EXPECT_EQ(p.a, 2 * (60 - 18) / 2.0);
    EXPECT_EQ(p.tipReduction, 0);
    EXPECT_GT(p.contactRatio, 1);
}

TEST(MeshPair, LagIsHalfThePlayAsAnAngleOfTheDrivenMember) {
    // Backlash 0.2 mm on the 15-tooth gear and 0.1 mm on the 30-tooth one: (b1 + b2)/(2·r2).
    const MeshPair ext = externalPair(gear(15, 0, 0, 0.1), gear(30, 0, 0, 0.05), 2, kAlpha);
    ASSERT_TRUE(ext.lag);
    EXPECT_NEAR(*ext.lag, (0.2 + 0.1) / (2 * 30), 1e-12);
    // Ring meshes: the ring's lag when the ring follows, the pinion's when the pinion follows.
    const geometry::ExternalGear pinion = gear(18, 0, 0, 0.1);
    const geometry::InternalGear r = ring(60, 0, 0.05);
    const MeshPair ringFollows = ringChildPair(pinion, r, 2, kAlpha);
    const MeshPair pinionFollows = ringParentPair(r, pinion, 2, kAlpha);
    EXPECT_NEAR(*ringFollows.lag, 0.3 / (2 * 60), 1e-12);
    EXPECT_NEAR(*pinionFollows.lag, 0.3 / (2 * 18), 1e-12);
    EXPECT_EQ(pinionFollows.kind, PairKind::RingParent);
}

TEST(MeshPair, RackLiesOutAtTheShiftedReferenceLine) {
    const MeshPair plain = rackChildPair(gear(20), 2, kAlpha);
    const MeshPair shifted = rackChildPair(gear(20, 0.4), 2, kAlpha);
    EXPECT_DOUBLE_EQ(plain.a, 20);
    EXPECT_NEAR(shifted.a - plain.a, 0.4 * 2, 1e-12);
    EXPECT_EQ(shifted.alphaW, kAlpha);
    EXPECT_FALSE(shifted.lag);
    EXPECT_EQ(rackParentPair(gear(20, 0.4), 2, kAlpha).a, shifted.a);
    // Textbook rack contact ratio for an unshifted gear without undercut:
    // (√(ra² − rb²) − r·sin α + m/sin α) / (π·m·cos α).
    const geometry::ExternalGear g = gear(20);
    const double textbook =
        (std::sqrt(g.ra * g.ra - g.rb * g.rb) - g.r * std::sin(kAlpha) + 2 / std::sin(kAlpha)) /
        (std::numbers::pi * 2 * std::cos(kAlpha));
    EXPECT_NEAR(plain.contactRatio, textbook, 1e-9);
}

// Two 15-tooth gears at −0.5 each ask for αw ≈ −17°.
TEST(MeshPair, ImpossibleShiftsRunAtTheMinimumAngleWithPlay) {
    const MeshPair p = externalPair(gear(15, -0.5), gear(15, -0.5), 2, kAlpha);
    EXPECT_TRUE(p.clamped);
    EXPECT_DOUBLE_EQ(p.alphaW, geometry::kMinWorkingAngle);
    EXPECT_TRUE(std::isfinite(p.contactRatio));
    EXPECT_GE(p.contactRatio, 0);
    ASSERT_TRUE(p.lag);
    EXPECT_GT(*p.lag, 0);  // no backlash was given: all of it is the clamp's play
    const CentreDistance cd = centreDistance(15, 15, 2, kAlpha, -0.5, -0.5, false);
    EXPECT_NEAR(p.engine.halfPlay, cd.linePlay / 2, 1e-12);
}

TEST(MeshPair, RingWithTooFewTeethGivesAnEmptyFlaggedPair) {
    const MeshPair p = ringChildPair(gear(30), ring(24), 2, kAlpha);
    EXPECT_TRUE(p.noMesh);
    EXPECT_EQ(p.a, 0);
    EXPECT_EQ(p.contactRatio, 0);
    EXPECT_TRUE(contactPoints(p.engine, 0.3).size() <= 1);
}

TEST(MeshPair, ContactPointWithinSlackOfTheRangeEndIsReported) {
    const ToothValues g = toothValues(gear(20));
    const double sLo = 3, sHi = 5;  // shorter than a base pitch: one tooth at a time
    // Rotation that puts tooth 0's flank at s on the line of action.
    const auto rotationFor = [&](double s) {
        return s / g.rb - g.psi - geometry::involute(g.alpha) - kAlpha;
    };
    EXPECT_EQ(contactPoints(g, rotationFor(sHi + 0.5e-9), kAlpha, sLo, sHi).size(), 1u);
    EXPECT_EQ(contactPoints(g, rotationFor(sLo - 0.5e-9), kAlpha, sLo, sHi).size(), 1u);
    EXPECT_TRUE(contactPoints(g, rotationFor(sHi + 1e-6), kAlpha, sLo, sHi).empty());
    // The point lies on the line of action at distance s from T1.
    const Point p = contactPoints(g, rotationFor(4), kAlpha, sLo, sHi).at(0);
    const Point T1{g.rb * std::cos(kAlpha), -g.rb * std::sin(kAlpha)};
    EXPECT_NEAR(distance(p, T1), 4, 1e-9);
}

// Random pairs within the panel ranges: no NaN, no negative contact ratio, ever.
TEST(MeshPair, EnginesStayFiniteOverThePanelRanges) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> teeth(4, 400), ringTeeth(12, 400);
    std::uniform_real_distribution<double> module(0.05, 100), angle(10, 35), shift(-1, 2),
        lash(0, 5);
    for (int i = 0; i < 60; ++i) {
        const double m = module(rng), alpha = angle(rng) * kDeg;
        const auto make = [&](int N, double x, double k) {
            return geometry::externalGear({.N = N,
                                           .m = m,
                                           .alpha = alpha,
                                           .x = x,
                                           .tipReduction = k,
                                           .backlash = lash(rng) / m,
                                           .tol = 0.01 * m});
        };
        const int z1 = teeth(rng), z2 = teeth(rng);
        const double x1 = shift(rng), x2 = shift(rng);
        const CentreDistance cd = centreDistance(z1, z2, m, alpha, x1, x2, false);
        const geometry::ExternalGear g1 = make(z1, x1, cd.k), g2 = make(z2, x2, cd.k);
        const geometry::InternalGear r = geometry::internalGear({.N = ringTeeth(rng),
                                                                 .m = m,
                                                                 .alpha = alpha,
                                                                 .x = shift(rng),
                                                                 .tol = 0.01 * m,
                                                                 .backlash = lash(rng) / m,
                                                                 .cutters = {{g1.N, x1}}});
        for (const MeshPair& p : {externalPair(g1, g2, m, alpha), ringChildPair(g1, r, m, alpha),
                                  ringParentPair(r, g1, m, alpha), rackChildPair(g1, m, alpha)}) {
            SCOPED_TRACE(::testing::Message() << "case " << i << ", kind " << int(p.kind));
            for (const double v : {p.a, p.alphaW, p.contactRatio, p.lag.value_or(0), p.engine.sLo,
                                   p.engine.sHi, p.engine.halfPlay})
                EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(p.contactRatio, 0);
            EXPECT_GE(p.lag.value_or(0), 0);
            EXPECT_GT(p.alphaW, 0);
            EXPECT_LT(p.alphaW, std::numbers::pi / 2);
        }
    }
}

}  // namespace
}  // namespace dentara::solver
