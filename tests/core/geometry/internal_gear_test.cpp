// Ring gear outlines: the worked cases, the cutter simulation's results, loop validity over the
// range of rings and cutters, and inputs the panel would never send.
#include "core/geometry/internal_gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "support/loop_checks.h"

namespace dentara::geometry {
namespace {

constexpr double kDeg = std::numbers::pi / 180;

InternalGearInput ring(int N, double alphaDeg, double x = 0,
                       std::vector<Cutter> cutters = {{15, 0}}) {
    return {.N = N, .m = 2, .alpha = alphaDeg * kDeg, .x = x, .tol = 0.002, .cutters = cutters};
}

int countType(const InternalGear& g, CurveType type, size_t first, size_t count) {
    int n = 0;
    for (size_t i = first; i < first + count; ++i) n += g.types[i] == type;
    return n;
}

// Every loop closed exactly, finite, and simple once flattened.
void expectValidLoops(const InternalGear& g) {
    ASSERT_EQ(g.loops.size(), 2u);
    for (const Loop& loop : g.loops) {
        EXPECT_TRUE(testing::closedAndContinuous(loop));
        const Polyline poly = testing::flattenLoop(loop, 0.005 * g.m);
        EXPECT_TRUE(testing::simplePolygon(poly));
    }
    EXPECT_EQ(g.outline.size(), g.types.size());
    EXPECT_EQ(g.loops[0].segments.size() + g.loops[1].segments.size(), g.outline.size());
    // The rim lies outside every space bottom.
    EXPECT_GT(g.rOut, g.rf);
}

TEST(InternalGear, TipRaisedOffTheBaseCircle) {
    const InternalGear g = internalGear(ring(30, 20));
    EXPECT_NEAR(g.rb, 28.1908, 1e-4);  // 30·cos 20°
    EXPECT_NEAR(g.ra, 28.2049, 1e-4);  // raised to 1.0005·rb
    EXPECT_TRUE(g.tipTrimmed);
    EXPECT_FALSE(g.pointed);
    EXPECT_DOUBLE_EQ(g.rf, 32.5);
    EXPECT_EQ(g.stats.flank.involute, 3);  // regression value
    EXPECT_EQ(g.stats.flank.trochoid, 0);
    // Tip, 3 involutes and the fillet, the root arc, the fillet and 3 involutes back.
    ASSERT_EQ(g.stats.segmentsPerTooth, 10);
    const CurveType expected[] = {CurveType::Tip,      CurveType::Involute, CurveType::Involute,
                                  CurveType::Involute, CurveType::Root,     CurveType::Root,
                                  CurveType::Root,     CurveType::Involute, CurveType::Involute,
                                  CurveType::Involute};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(g.types[i], expected[i]) << i;
    EXPECT_EQ(g.stats.totalSegments, 30 * 10 + 4);
    EXPECT_LE(g.stats.maxFitError, 0.002);
}

TEST(InternalGear, NominalTipOutsideTheBaseCircleStays) {
    const InternalGear g = internalGear(ring(36, 20));
    EXPECT_DOUBLE_EQ(g.ra, 34);
    EXPECT_FALSE(g.tipTrimmed);
    EXPECT_FALSE(g.pointed);
}

TEST(InternalGear, NarrowSpaceFinishedAlongTheCutterEnvelope) {
    const InternalGear g = internalGear(ring(30, 30));
    EXPECT_TRUE(g.pointed);
    // The space would close at about 32.459 mm.
    EXPECT_NEAR(involuteFlankAngle(g.psi, g.alpha, g.rb, 32.459), 0, 2e-4);
    // Regression values: the segment counts and where the envelope takes over from the involute.
    EXPECT_EQ(g.stats.flank.involute, 1);
    EXPECT_EQ(g.stats.flank.trochoid, 6);
    const Segment& lastInvolute = g.outline[1];
    EXPECT_EQ(g.types[1], CurveType::Involute);
    EXPECT_NEAR(length(lastInvolute.p3), 31.568, 2e-3);
    EXPECT_NEAR(g.rf, 32.5, 1e-3);
    // No root arc: the two flanks of a space meet on its centre line.
    const int perTooth = g.stats.segmentsPerTooth;
    EXPECT_EQ(perTooth, 1 + 2 * (1 + 6));
    EXPECT_EQ(countType(g, CurveType::Root, 0, perTooth), 0);
    const Point bottom = g.outline[1 + 7 - 1].p3;
    EXPECT_NEAR(std::atan2(bottom.y, bottom.x), 2 * std::numbers::pi / 30, 1e-12);
    EXPECT_LE(g.stats.maxFitError, 0.002);
}

TEST(InternalGear, EnvelopeThatMissesTheFlankLeavesTheInvoluteWhole) {
    const InternalGear g = internalGear(ring(30, 20, 1));
    EXPECT_TRUE(g.pointed);
    EXPECT_EQ(g.stats.flank.trochoid, 0);
    EXPECT_DOUBLE_EQ(g.rf, 34.5);
    // The root arc spans ±u(34.5) about the space centre line.
    const double b = involuteFlankAngle(g.psi, g.alpha, g.rb, 34.5);
    ASSERT_GT(b, 0);
    const int perTooth = g.stats.segmentsPerTooth;
    const int flank = g.stats.flank.involute;
    ASSERT_EQ(countType(g, CurveType::Root, 0, perTooth), perTooth - 1 - 2 * flank);
    const Segment& root = g.outline[1 + flank];
    const double f = 2 * std::numbers::pi / 30;
    EXPECT_NEAR(std::atan2(root.p0.y, root.p0.x), f - b, 1e-9);
}

TEST(InternalGear, RimIsFourClockwiseQuarterArcs) {
    InternalGearInput in = ring(30, 20);
    in.rim = 3;
    const InternalGear g = internalGear(in);
    EXPECT_DOUBLE_EQ(g.rOut, 38.5);
    const Loop& rim = g.loops[1];
    ASSERT_EQ(rim.segments.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const double a0 = -std::numbers::pi / 2 * double(i);
        EXPECT_NEAR(rim.segments[i].p0.x, 38.5 * std::cos(a0), 1e-9);
        EXPECT_NEAR(rim.segments[i].p0.y, 38.5 * std::sin(a0), 1e-9);
        EXPECT_EQ(g.types[g.types.size() - 4 + i], CurveType::Rim);
    }
    EXPECT_LT(rim.segments[0].p3.y, 0);  // clockwise
}

TEST(InternalGear, DefaultCutterTeeth) {
    EXPECT_EQ(defaultCutter(30).N, 12);
    EXPECT_EQ(defaultCutter(12).N, 4);
    EXPECT_EQ(defaultCutter(400).N, 160);
    // A default cutter must still cut: the same outline as that cutter given explicitly.
    const InternalGear byDefault = internalGear(ring(30, 30, 0, {}));
    const InternalGear explicitCutter = internalGear(ring(30, 30, 0, {{12, 0}}));
    EXPECT_EQ(byDefault.outline, explicitCutter.outline);
}

TEST(InternalGear, CuttersThatCannotRunInsideAreIgnored) {
    struct Case {
        int N;
        std::vector<Cutter> cutters;
        int ignored;
    };
    const Case cases[] = {
        {30, {{30, 0}}, 1}, {30, {{31, 0.5}}, 1}, {30, {{200, 0}}, 1},
        {30, {{0, 0}}, 1},  {30, {{-5, 0}}, 1},   {12, {{11, 0}, {12, 0}, {4, 0}}, 1},
        {12, {{2, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N " << c.N << ", first cutter " << c.cutters[0].N);
        for (const double alpha : {20.0, 35.0}) {
            const InternalGear g = internalGear(ring(c.N, alpha, 0.5, c.cutters));
            EXPECT_EQ(g.ignoredCutters, c.ignored);
            expectValidLoops(g);
        }
    }
}

// Rings across the whole panel range, each with cutters from 4 teeth up to N − 1, at pressure
// angles and shifts that make the spaces narrow enough for the cutters to shape them.
TEST(InternalGear, LoopsStayClosedAndSimpleAcrossRingsAndCutters) {
    for (const int N : {12, 13, 30, 57, 100, 223, 400}) {
        for (const int Nc : {4, N / 2, N - 1}) {
            for (const auto& [alpha, x] : {std::pair{35.0, 0.0}, {30.0, 1.0}, {20.0, 2.0}}) {
                SCOPED_TRACE(::testing::Message() << "N " << N << ", cutter " << Nc << ", alpha "
                                                  << alpha << ", x " << x);
                const InternalGear g = internalGear(ring(N, alpha, x, {{Nc, 0}}));
                expectValidLoops(g);
                // A cutter within a few teeth of the ring (which no pinion can be: the checks
                // flag it) cuts a sharp corner into the space bottom that the fit only
                // approaches; every real mesh keeps the tolerance.
                if (N - Nc >= 8) {
                    EXPECT_LE(g.stats.maxFitError, 0.002 * 1.001);
                }
            }
        }
    }
}

// Random rings within the ranges the panel accepts, with random meshing gears as cutters.
TEST(InternalGear, AnyPanelInputGivesValidLoops) {
    std::mt19937 rng(20240613);
    std::uniform_int_distribution<int> teeth(12, 400);
    std::uniform_real_distribution<double> module(0.05, 100), angle(10, 35), shift(-1, 2),
        backlash(0, 5), rim(0.5, 20), cutterShift(-1, 2);
    for (int i = 0; i < 40; ++i) {
        const int N = teeth(rng);
        const double m = module(rng);
        std::vector<Cutter> cutters;
        std::uniform_int_distribution<int> cutterTeeth(4, N + 3);
        for (int k = i % 3; k > 0; --k) cutters.push_back({cutterTeeth(rng), cutterShift(rng)});
        const InternalGearInput in{.N = N,
                                   .m = m,
                                   .alpha = angle(rng) * kDeg,
                                   .x = shift(rng),
                                   .tol = 0.002,
                                   .backlash = backlash(rng) / m,
                                   .rim = rim(rng) / m,
                                   .cutters = cutters};
        SCOPED_TRACE(::testing::Message()
                     << "N " << N << ", m " << m << ", alpha " << in.alpha / kDeg << ", x " << in.x
                     << ", backlash " << in.backlash * m << ", cutters " << cutters.size());
        const InternalGear g = internalGear(in);
        expectValidLoops(g);
        EXPECT_GE(g.ra, g.rb);
        EXPECT_LE(g.ra, g.rf);
    }
}

TEST(InternalGear, BacklashWidensEachSpaceFlank) {
    InternalGearInput in = ring(40, 20);
    in.backlash = 0.1;
    const InternalGear g = internalGear(in);
    EXPECT_DOUBLE_EQ(g.dPsi, 0.1 * 2 / (2 * 40));
    EXPECT_DOUBLE_EQ(g.psi, std::numbers::pi / 2 / 40 + g.dPsi);
}

TEST(InternalGear, InputsWithNoSpacesGiveAFlaggedPlainRing) {
    // So much backlash that the ring teeth vanish everywhere.
    InternalGearInput wide = ring(12, 20);
    wide.backlash = 100;
    const InternalGear g = internalGear(wide);
    EXPECT_TRUE(g.noSpaces);
    expectValidLoops(g);

    InternalGearInput broken = ring(30, 20);
    broken.m = 0;
    EXPECT_TRUE(internalGear(broken).noSpaces);
    broken.m = NAN;
    EXPECT_TRUE(internalGear(broken).noSpaces);
}

}  // namespace
}  // namespace dentara::geometry
