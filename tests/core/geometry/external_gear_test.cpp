#include "core/geometry/external_gear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "support/loop_checks.h"

namespace dentara::geometry {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

ExternalGearInput gear(int N, double x = 0, double alphaDeg = 20, double tol = 0.002) {
    return {.N = N, .m = 2, .alpha = alphaDeg * kDeg, .x = x, .tol = tol};
}

TEST(ExternalGear, DefaultGearFigures) {
    const ExternalGear g = externalGear(gear(15));
    EXPECT_DOUBLE_EQ(g.r, 15);
    EXPECT_NEAR(g.rb, 14.0954, 1e-4);  // 15·cos 20°
    EXPECT_DOUBLE_EQ(g.rf, 12.5);
    EXPECT_DOUBLE_EQ(g.ra, 17);
    // Regression values, as this code fitted them when the checks of the tests below passed:
    // segment counts, the fitting error and the undercut junction.
    EXPECT_EQ(g.stats.segmentsPerTooth, 12);
    EXPECT_EQ(g.stats.flank.trochoid, 2);
    EXPECT_EQ(g.stats.flank.involute, 3);
    EXPECT_EQ(g.stats.totalSegments, 15 * 12);
    EXPECT_NEAR(g.stats.maxFitError, 0.00083, 0.00001);
    EXPECT_TRUE(g.undercut);
    EXPECT_NEAR(g.rStar, 14.128, 0.001);
    EXPECT_LT(g.rStar, 1.02 * g.rb);
    ASSERT_EQ(g.loops.size(), 1u);
    EXPECT_EQ(g.loops[0].segments, g.outline);
    EXPECT_EQ(g.types.size(), g.outline.size());
}

TEST(ExternalGear, SmallGearUndercutPointedTipAndNoUndercutFigures) {
    const ExternalGear n8 = externalGear(gear(8));
    EXPECT_TRUE(n8.undercut);
    EXPECT_NEAR(n8.rStar, 7.69, 0.005);  // regression value
    EXPECT_GT(n8.rStar, 1.02 * n8.rb);
    EXPECT_NEAR(n8.rb, 7.5175, 1e-4);  // 8·cos 20°

    const ExternalGear pointed = externalGear(gear(8, 0.53));
    EXPECT_NEAR(pointed.r + 2 * (1 + 0.53), 11.06, 1e-12);  // the nominal tip it starts from
    EXPECT_NEAR(pointed.ra, 11.0056, 0.0001);               // regression value, checked just below
    // What is left at the lowered tip is exactly the minimum half-thickness 0.05·m.
    EXPECT_NEAR(involuteFlankAngle(pointed.psi, pointed.alpha, pointed.rb, pointed.ra) * pointed.ra,
                0.1, 1e-9);

    const ExternalGear n60 = externalGear(gear(60));
    EXPECT_DOUBLE_EQ(n60.rf, 57.5);
    EXPECT_GT(n60.rf, n60.rb);
    EXPECT_FALSE(n60.undercut);
    EXPECT_EQ(n60.stats.flank.trochoid, 1);  // regression value
    // Without undercut the involute starts where the line of action meets the rack's root
    // corner line: √(rb² + (r·sin α − 1.25·m / sin α)²) = √(56.382² + 13.211²) = 57.909.
    EXPECT_NEAR(n60.rStar, 57.91, 0.005);
}

TEST(ExternalGear, TeethAreRotatedCopiesInCounterClockwiseOrder) {
    const ExternalGear g = externalGear(gear(7, 0.2));
    const size_t perTooth = g.stats.segmentsPerTooth;
    ASSERT_EQ(g.outline.size(), 7 * perTooth);
    for (size_t k = 0; k < perTooth; ++k) {
        const Point turned = rotatePoint(g.outline[k].p2, 3 * 2 * kPi / 7);
        EXPECT_NEAR(distance(g.outline[3 * perTooth + k].p2, turned), 0, 1e-12);
        EXPECT_EQ(g.types[3 * perTooth + k], g.types[k]);
    }
    // Tooth 0 is centred on +x: its tip arc's midpoint lies on the axis at ra.
    double area = 0;  // shoelace over the end points: positive for a counter-clockwise loop
    for (const Segment& s : g.outline) area += cross(s.p0, s.p3);
    EXPECT_GT(area, 0);
    const size_t tip = std::find(g.types.begin(), g.types.end(), CurveType::Tip) - g.types.begin();
    const Point top = g.outline[tip].p0,
                end = g.outline[tip + g.stats.segmentsPerTooth -
                                2 * (g.stats.flank.trochoid + g.stats.flank.involute) - 2]
                          .p3;
    EXPECT_NEAR(top.y, -end.y, 1e-12);
}

TEST(ExternalGear, BacklashThinsEachFlankByHalf) {
    ExternalGearInput in{.N = 15, .m = 2, .alpha = 20 * kDeg, .backlash = 0.4 / 2, .tol = 0.002};
    const ExternalGear thin = externalGear(in);
    EXPECT_DOUBLE_EQ(thin.dPsi, 0.4 / 30);
    const ExternalGear full = externalGear(gear(15));
    EXPECT_NEAR(2 * full.r * (full.psi - thin.psi), 0.4, 1e-12);
}

// Distance from p to the rack-corner trochoid of the generating rack, derived from rolling:
// the rack's pitch line rolls on the reference circle; its tip line sits at the root radius and
// the corner of the tooth cutting tooth 0's positive flank is `c` along the line from the tooth
// centre line. In the gear's frame, the corner is R(τ)·(rf, c − r·τ).
double distanceToTrochoid(Point p, double r, double rf, double c) {
    const auto corner = [&](double tau) {
        const Point q{rf, c - r * tau};
        return rotatePoint(q, tau);
    };
    // The corner's radius grows with its travel, so the point's own radius gives a start;
    // the nearest point is then found by a local ternary search.
    const double rho = length(p);
    const double start = (c + std::sqrt(std::max(0.0, rho * rho - rf * rf))) / r;
    const double span = 0.05 + 0.2 * std::abs(start - c / r);
    double a = start - span, b = start + span;
    for (int i = 0; i < 80; ++i) {
        const double t1 = a + (b - a) / 3, t2 = b - (b - a) / 3;
        if (distance(corner(t1), p) < distance(corner(t2), p))
            b = t2;
        else
            a = t1;
    }
    return distance(corner((a + b) / 2), p);
}

// Arc thickness of tooth 0 where its flanks cross the circle of radius rho (NaN if they don't).
double arcThicknessAt(const ExternalGear& g, double rho) {
    std::vector<double> angles;
    const size_t perTooth = g.stats.segmentsPerTooth;
    for (size_t i = 0; i < perTooth; ++i) {
        const Segment& s = g.outline[i];
        const auto f = [&](double t) { return length(bezierPoint(s, t)) - rho; };
        const int n = 64;
        for (int k = 0; k < n; ++k) {
            const double a = double(k) / n, b = double(k + 1) / n;
            if ((f(a) < 0) != (f(b) < 0)) {
                const Point p = bezierPoint(s, bisectRoot(f, a, b));
                angles.push_back(std::atan2(p.y, p.x));
            }
        }
    }
    if (angles.size() != 2) return std::nan("");
    return rho * std::abs(angles[1] - angles[0]);
}

// True when tooth 0's mirrored fillet reaches the positive side of its centre line.
bool fillletsCrossCentreLine(const ExternalGear& g) {
    for (int k = 0; k < g.stats.flank.trochoid; ++k)
        for (int q = 0; q <= 32; ++q)
            if (bezierPoint(g.outline[k], q / 32.0).y > 1e-9) return true;
    return false;
}

TEST(ExternalGearProperty, GridOfGearsIsExactClosedAndHasTheRightThickness) {
    const int teeth[] = {4, 5, 6, 8, 10, 13, 17, 25, 40, 60, 100, 200, 400};
    const double shifts[] = {-0.5, -0.2, 0, 0.35, 0.7, 1};
    const double alphas[] = {14.5, 20, 25};
    const double tolerances[] = {0.002, 0.0002};
    int thicknessChecks = 0, caseNo = 0;
    for (int N : teeth)
        for (double x : shifts)
            for (double alphaDeg : alphas)
                for (double tol : tolerances) {
                    const double m = (caseNo % 3 == 0) ? 0.5 : 2;
                    const double backlashMm = (caseNo++ % 2) ? 0.1 * m : 0;
                    std::ostringstream name;
                    name << "N=" << N << " x=" << x << " alpha=" << alphaDeg << " tol=" << tol
                         << " m=" << m << " backlash=" << backlashMm;
                    SCOPED_TRACE(name.str());
                    const ExternalGear g = externalGear({.N = N,
                                                         .m = m,
                                                         .alpha = alphaDeg * kDeg,
                                                         .x = x,
                                                         .backlash = backlashMm / m,
                                                         .tol = tol});
                    ASSERT_TRUE(dentara::testing::closedAndContinuous(g.outline));
                    ASSERT_EQ(int(g.outline.size()), N * g.stats.segmentsPerTooth);
                    ASSERT_LE(g.stats.maxFitError, tol);
                    // Simple, unless the generating rack cuts the tooth off: both fillets of
                    // one tooth then cross its centre line (only very small, undercut gears).
                    if (fillletsCrossCentreLine(g)) {
                        EXPECT_TRUE(g.undercut);
                        EXPECT_LE(N, 8);
                    } else if (N <= 25) {
                        ASSERT_TRUE(dentara::testing::simplePolygon(flatten(g.outline, tol)));
                    }

                    // Every fitted segment of teeth 0 and N/2, sampled densely, lies within tol
                    // of the exact curve it stands for.
                    const double c = g.r * g.psi + (1.25 - x) * m * std::tan(g.alpha);
                    double worstInvolute = 0, worstTrochoid = 0;
                    for (size_t tooth : {size_t(0), size_t(N / 2)}) {
                        for (int k = 0; k < g.stats.segmentsPerTooth; ++k) {
                            const size_t i = tooth * g.stats.segmentsPerTooth + k;
                            if (g.types[i] != CurveType::Involute &&
                                g.types[i] != CurveType::Trochoid)
                                continue;
                            // Back onto tooth 0, and the mirrored flank onto the positive side.
                            const bool mirrored = k < g.stats.segmentsPerTooth / 2;
                            for (int q = 0; q <= 16; ++q) {
                                Point p = rotatePoint(bezierPoint(g.outline[i], q / 16.0),
                                                      -double(tooth) * 2 * kPi / N);
                                if (mirrored) p = mirrorPoint(p);
                                const double rho = length(p);
                                const double phi = std::atan2(p.y, p.x);
                                if (g.types[i] == CurveType::Involute) {
                                    // Two involutes of one base circle turned by Δ are rb·Δ apart.
                                    const double exact =
                                        g.psi + std::tan(g.alpha) - g.alpha -
                                        (std::tan(std::acos(std::min(1.0, g.rb / rho))) -
                                         std::acos(std::min(1.0, g.rb / rho)));
                                    worstInvolute =
                                        std::max(worstInvolute, g.rb * std::abs(phi - exact));
                                } else {
                                    const Point folded{rho * std::cos(phi), rho * std::sin(phi)};
                                    worstTrochoid = std::max(
                                        worstTrochoid, distanceToTrochoid(folded, g.r, g.rf, c));
                                }
                            }
                        }
                    }
                    EXPECT_LE(worstInvolute, tol * 1.001);
                    EXPECT_LE(worstTrochoid, tol * 1.001);

                    // Thickness on the reference circle, where it lies on the involute.
                    if (g.rStar < g.r && g.ra > g.r) {
                        const double expected =
                            m * (kPi / 2 + 2 * x * std::tan(g.alpha)) - backlashMm;
                        // Each flank may lie tol off along its normal, which meets the
                        // reference circle at the pressure angle: tol/cos α along the arc.
                        EXPECT_NEAR(arcThicknessAt(g, g.r), expected, 2 * tol / std::cos(g.alpha));
                        ++thicknessChecks;
                    } else {
                        EXPECT_TRUE(g.undercut)
                            << "reference circle off the involute without undercut";
                    }
                }
    EXPECT_GT(thicknessChecks, 350);
}

TEST(ExternalGear, DeepNegativeShiftKeepsARootCircleAndOneSimpleLoop) {
    for (double x : {-0.75, -0.8, -1.0}) {
        SCOPED_TRACE(x);
        const ExternalGear g =
            externalGear({.N = 4, .m = 1, .alpha = 20 * kDeg, .x = x, .tol = 0.002});
        EXPECT_TRUE(g.rootClamped);
        EXPECT_NEAR(g.rf, 0.1, 1e-12);
        EXPECT_GT(g.ra, g.rf);
        EXPECT_TRUE(dentara::testing::closedAndContinuous(g.outline));
        for (const Segment& s : g.outline)
            EXPECT_GT(distance(s.p0, s.p3), 0);  // no zero-length fit
    }
    EXPECT_FALSE(
        externalGear({.N = 4, .m = 1, .alpha = 20 * kDeg, .x = -0.6, .tol = {}}).rootClamped);
}

TEST(ExternalGear, FlankCutAwayByTheFilletStillClosesTheTooth) {
    // Few teeth and a deep negative shift: the fillet reaches past the tip, no involute is left.
    const ExternalGear g =
        externalGear({.N = 4, .m = 1, .alpha = 20 * kDeg, .x = -1, .tol = 0.002});
    EXPECT_TRUE(g.undercut);
    EXPECT_DOUBLE_EQ(g.rStar, g.ra);
    EXPECT_EQ(g.stats.flank.involute, 0);
    EXPECT_GT(g.stats.flank.trochoid, 0);
    EXPECT_TRUE(dentara::testing::closedAndContinuous(g.outline));
}

TEST(ExternalGear, SteepPressureAngleHoldsTheRackCornerInTheSpace) {
    // At 35° the generating rack's tooth is pointed above its tip line: without holding the
    // corner in the middle of the space, neighbouring fillets cross.
    for (double x : {0.0, 0.7}) {
        SCOPED_TRACE(x);
        const ExternalGear g =
            externalGear({.N = 17, .m = 1, .alpha = 35 * kDeg, .x = x, .tol = 0.002});
        EXPECT_TRUE(g.cornerClamped);
        EXPECT_TRUE(dentara::testing::simplePolygon(flatten(g.outline, 0.002)));
    }
    EXPECT_FALSE(externalGear(gear(17, 0, 25)).cornerClamped);
}

TEST(ExternalGear, TipReductionLowersTheTip) {
    ExternalGearInput in = gear(20);
    in.tipReduction = 0.25;
    const ExternalGear g = externalGear(in);
    EXPECT_DOUBLE_EQ(g.ra, 20 + 2 * 0.75);
    EXPECT_TRUE(dentara::testing::closedAndContinuous(g.outline));
    for (size_t i = 0; i < g.outline.size(); ++i)
        if (g.types[i] == CurveType::Tip) {
            EXPECT_NEAR(length(bezierPoint(g.outline[i], 0.5)), g.ra, 1e-3);
        }
}

// Inputs that make no gear once gave thousands of non-finite or inverted segments.
TEST(ExternalGear, InputsThatMakeNoGearGiveAFlaggedEmptyRecord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        ExternalGearInput input;
    };
    const Case cases[] = {
        {"m = 0", {.N = 15, .m = 0, .alpha = 20 * kDeg, .tol = 0.002}},
        {"m = -1", {.N = 15, .m = -1, .alpha = 20 * kDeg, .tol = 0.002}},
        {"m = NaN", {.N = 15, .m = nan, .alpha = 20 * kDeg, .tol = 0.002}},
        {"m = inf", {.N = 15, .m = inf, .alpha = 20 * kDeg, .tol = 0.002}},
        {"m = 0, tolerance absent", {.N = 15, .m = 0, .alpha = 20 * kDeg, .tol = {}}},
        {"tolerance 0", {.N = 15, .m = 2, .alpha = 20 * kDeg, .tol = 0}},
        {"tolerance -0.002", {.N = 15, .m = 2, .alpha = 20 * kDeg, .tol = -0.002}},
        {"tolerance NaN", {.N = 15, .m = 2, .alpha = 20 * kDeg, .tol = nan}},
        {"alpha 0", {.N = 15, .m = 2, .alpha = 0, .tol = 0.002}},
        {"alpha 90°", {.N = 15, .m = 2, .alpha = 90 * kDeg, .tol = 0.002}},
        {"alpha -20°", {.N = 15, .m = 2, .alpha = -20 * kDeg, .tol = 0.002}},
        {"alpha NaN", {.N = 15, .m = 2, .alpha = nan, .tol = 0.002}},
        {"shift NaN", {.N = 15, .m = 2, .alpha = 20 * kDeg, .x = nan, .tol = 0.002}},
        {"tip reduction inf",
         {.N = 15, .m = 2, .alpha = 20 * kDeg, .tipReduction = inf, .tol = {}}},
        {"backlash NaN", {.N = 15, .m = 2, .alpha = 20 * kDeg, .backlash = nan, .tol = {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExternalGear g = externalGear(c.input);
        EXPECT_TRUE(g.refused);
        EXPECT_TRUE(g.outline.empty());
        EXPECT_TRUE(g.types.empty());
        EXPECT_TRUE(g.loops.empty());
        EXPECT_EQ(g.stats, ExternalGearStats{});
        EXPECT_EQ(g.r, 0);
        EXPECT_EQ(g.ra, 0);
        EXPECT_EQ(g.rf, 0);
        EXPECT_EQ(g.N, 15);
    }
    // The edges of the accepted inputs still make gears.
    for (const ExternalGearInput& in : {gear(15, 0, 10), gear(15, 0, 35), gear(15, 0, 20, 1e-4)}) {
        const ExternalGear g = externalGear(in);
        EXPECT_FALSE(g.refused);
        EXPECT_TRUE(dentara::testing::closedAndContinuous(g.outline));
    }
}

}  // namespace
}  // namespace dentara::geometry
