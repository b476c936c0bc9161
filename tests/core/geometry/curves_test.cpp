/*
 * Exercises the curve toolkit used for gear outlines: involute and its inverse, arcs as
 * quarter-bounded cubic pieces, adaptive cubic fitting of parametric curves, straightness tests,
 * flattening to polylines, segment reversal and mapping, Bézier derivatives and projection,
 * bisection, and rotation of one tooth into a closed ring. Several tests compare against
 * independent computations, such as dense sampling in distanceToCurve or finite differences,
 * rather than against the fitter's own reported error.
 */
#include "core/geometry/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace dentara::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(Involute, MatchesTabulatedValues) {
    struct Case {
        double degrees, expected;
    };
    const Case cases[] = {{14.5, 0.0055448428}, {20, 0.0149043839}, {25, 0.0299753452}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Angles are converted from degrees, and the results must match the tabulated values to
        // ten decimal places.
        EXPECT_NEAR(involute(c.degrees * kPi / 180), c.expected, 1e-10);
    }
}

TEST(InverseInvolute, InvertsInvoluteAcrossPressureAngles) {
    for (double degrees : {0.5, 5.0, 14.5, 20.0, 25.0, 35.0, 45.0, 60.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * kPi / 180;
        // The round trip must land within 1e-12 rad from 0.5° all the way up to 60°.
        EXPECT_NEAR(inverseInvolute(involute(a)), a, 1e-12);
    }
}

TEST(InverseInvolute, LargeValuesStayOnTheFirstBranch) {
    for (double v : {1.0, 2.0, 5.0, 100.0, 1e6}) {
        SCOPED_TRACE(v);
        const double a = inverseInvolute(v);
        EXPECT_GT(a, 0);
        EXPECT_LT(a, kPi / 2);
        // The tolerance is relative, 1e-9·v, because involute grows without bound as the angle
        // nears π/2. At v = 1e6 that still allows only 1e-3.
        EXPECT_NEAR(involute(a), v, 1e-9 * v);
    }
}

TEST(InverseInvolute, ZeroGivesZeroNotNaN) {
    EXPECT_EQ(inverseInvolute(0.0), 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so this checks only that neither input yields NaN.
    EXPECT_EQ(inverseInvolute(-0.0), 0.0);
}

TEST(ArcSegments, PieceCountsFollowTheQuarterRule) {
    // No piece spans more than a quarter turn. A full turn gives 4 pieces, and 91° needs 2 pieces
    // of 45.5° each, so the first piece ends at 45.5°.
    EXPECT_EQ(arcSegments(5, 0, 2 * kPi).size(), 4u);
    const Segments a91 = arcSegments(1, 0, 91 * kPi / 180);
    ASSERT_EQ(a91.size(), 2u);
    EXPECT_NEAR(std::atan2(a91[0].p3.y, a91[0].p3.x), 45.5 * kPi / 180, 1e-12);
    // A zero sweep still gives one segment, with every control point on the start point.
    const Segments none = arcSegments(3, 1, 1);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].p0, none[0].p3);
    EXPECT_EQ(none[0].p1, none[0].p0);
    EXPECT_EQ(none[0].p2, none[0].p0);
}

TEST(ArcSegments, QuarterCircleStaysOnTheCircle) {
    const Segments q = arcSegments(1, 0, kPi / 2);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(length(bezierPoint(q[0], 0)), 1, 1e-15);
    EXPECT_NEAR(length(bezierPoint(q[0], 0.5)), 1, 1e-15);
    EXPECT_NEAR(length(bezierPoint(q[0], 1)), 1, 1e-15);
    double worst = 0;
    for (int i = 0; i <= 1000; ++i)
        worst = std::max(worst, std::abs(length(bezierPoint(q[0], i / 1000.0)) - 1));
    // A cubic quarter arc strays from the unit circle by less than 0.0003 at any of 1001 samples.
    EXPECT_LT(worst, 0.0003);
    EXPECT_GT(worst, 0.0);  // a cubic is not a circle
}

TEST(ArcSegments, ClockwiseWhenEndIsBelowStartAndTranslatedByCentre) {
    // The centre is (10, -2) and the radius 3, going from π/2 to 0. The arc starts at (10, 1),
    // ends at (13, -2), and must pass π/4 midway, so it runs clockwise.
    const Segments cw = arcSegmentsAt(10, -2, 3, kPi / 2, 0);
    ASSERT_EQ(cw.size(), 1u);
    EXPECT_NEAR(cw[0].p0.x, 10, 1e-12);
    EXPECT_NEAR(cw[0].p0.y, 1, 1e-12);
    EXPECT_NEAR(cw[0].p3.x, 13, 1e-12);
    EXPECT_NEAR(cw[0].p3.y, -2, 1e-12);
    const Point mid = bezierPoint(cw[0], 0.5) - Point{10, -2};
    EXPECT_NEAR(std::atan2(mid.y, mid.x), kPi / 4, 1e-12);
}

TEST(FitCurve, StraightLineIsOneStraightSegment) {
    const auto line = [](double t) { return Point{1 + 2 * t, -3 + 0.5 * t}; };
    const FitResult fit = fitCurve(line, 0, 4, 0.002);
    ASSERT_EQ(fit.segments.size(), 1u);
    // A linear curve needs only one segment, and its end points must equal the curve's end values
    // exactly.
    EXPECT_TRUE(isStraight(fit.segments[0]));
    EXPECT_EQ(fit.segments[0].p0, line(0));
    EXPECT_EQ(fit.segments[0].p3, line(4));
    EXPECT_LT(fit.maxErr, 1e-9);
}

// Nearest distance from p to the exact curve, by dense sampling and local refinement.
double distanceToCurve(const CurveFunction& f, double t0, double t1, Point p) {
    // Coarse pass: the nearest of 2001 evenly spaced samples selects the bracket to refine.
    const int n = 2000;
    int best = 0;
    double bestD = 1e300;
    for (int i = 0; i <= n; ++i) {
        const double d = distance(f(t0 + (t1 - t0) * i / n), p);
        if (d < bestD) bestD = d, best = i;
    }
    // The bracket spans the neighbouring samples on each side, clamped to the ends of the
    // parameter range.
    double lo = t0 + (t1 - t0) * std::max(0, best - 1) / n,
           hi = t0 + (t1 - t0) * std::min(n, best + 1) / n;
    // Ternary search assumes the distance has one minimum inside the bracket. 100 rounds shrink it
    // by (2/3)^100.
    for (int i = 0; i < 100; ++i) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (distance(f(a), p) < distance(f(b), p))
            hi = b;
        else
            lo = a;
    }
    return distance(f((lo + hi) / 2), p);
}

TEST(FitCurve, StaysWithinToleranceOfCurvedShapes) {
    struct Case {
        const char* name;
        CurveFunction f;
        double t0, t1, tol;
    };
    const Case cases[] = {
        {"unit circle half",
         [](double t) {
             return Point{std::cos(t), std::sin(t)};
         },
         0, kPi, 1e-4},
        {"involute of r=20",
         [](double u) {
             // u is the roll parameter. The point sits at polar angle u − atan u and radius
             // 20·√(1+u²), so u = 0 lies on the base circle.
             const double a = u - std::atan(u);
             const double rho = 20 * std::sqrt(1 + u * u);
             return Point{rho * std::cos(a), rho * std::sin(a)};
         },
         0, 0.8, 0.002},
        {"parabola",
         [](double t) {
             return Point{t, t * t};
         },
         -2, 3, 0.0002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FitResult fit = fitCurve(c.f, c.t0, c.t1, c.tol);
        ASSERT_FALSE(fit.segments.empty());
        EXPECT_EQ(fit.segments.front().p0, c.f(c.t0));
        EXPECT_EQ(fit.segments.back().p3, c.f(c.t1));
        // The fitter's own maxErr must respect tol. The loop below re-measures the error
        // independently and allows 5% slack for the sampled distance.
        EXPECT_LE(fit.maxErr, c.tol);
        double worst = 0;
        for (size_t i = 0; i < fit.segments.size(); ++i) {
            if (i > 0) {
                EXPECT_EQ(fit.segments[i - 1].p3, fit.segments[i].p0);
                // Joins are smooth: the handles on both sides are parallel.
                const Point a = normalize(fit.segments[i - 1].p3 - fit.segments[i - 1].p2);
                const Point b = normalize(fit.segments[i].p1 - fit.segments[i].p0);
                // A dot product of 1 between the unit handles means the tangent direction carries
                // on through the join.
                EXPECT_NEAR(dot(a, b), 1, 1e-9);
            }
            for (int k = 0; k <= 40; ++k)
                worst = std::max(worst, distanceToCurve(c.f, c.t0, c.t1,
                                                        bezierPoint(fit.segments[i], k / 40.0)));
        }
        EXPECT_LE(worst, c.tol * 1.05);
    }
}

TEST(FitCurve, DepthLimitCapsTheSegmentCount) {
    // A tolerance no cubic can meet on a wiggly curve: the fitter stops at 2^8 pieces.
    const auto wiggle = [](double t) { return Point{t, std::sin(200 * t)}; };
    const FitResult fit = fitCurve(wiggle, 0, 10, 1e-12);
    // Each split doubles the count, so a depth of 8 caps it at 2^8 = 256 segments.
    EXPECT_EQ(fit.segments.size(), 256u);
}

TEST(FitCubic, FallsBackToThirdHandlesWhenTangentsAreUseless) {
    const std::vector<Point> samples = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const CubicFit fit = fitCubic(samples, {0, 0}, {0, 0});
    EXPECT_EQ(fit.segment.p1, (Point{0, 0}));  // zero tangent: handle collapses onto the end
    EXPECT_EQ(fit.segment.p0, (Point{0, 0}));
    EXPECT_EQ(fit.segment.p3, (Point{3, 0}));
    // Even with zero tangents the error is a number, so the collapse causes no division by zero.
    EXPECT_TRUE(std::isfinite(fit.error));
}

TEST(IsStraight, LinesYesCurvesAndOvershootsNo) {
    EXPECT_TRUE(isStraight(lineSegment({1, 1}, {4, 5})));
    // Half a radian of arc is visibly curved, so it must not count as straight.
    EXPECT_FALSE(isStraight(arcSegments(1, 0, 0.5)[0]));
    // Controls on the chord line but beyond its end.
    EXPECT_FALSE(isStraight({{0, 0}, {2, 0}, {1.5, 0}, {1, 0}}));
    // A handle slightly behind the start also falls outside the chord, even though it is
    // collinear.
    EXPECT_FALSE(isStraight({{0, 0}, {-0.01, 0}, {0.5, 0}, {1, 0}}));
    // Collapsed: straight only if everything coincides.
    EXPECT_TRUE(isStraight({{2, 2}, {2, 2}, {2, 2}, {2, 2}}));
    EXPECT_FALSE(isStraight({{2, 2}, {2, 3}, {2, 2}, {2, 2}}));
}

TEST(Flatten, FullCircleIsAClosedPolygonWithinTolerance) {
    const Segments circle = arcSegments(10, 0, 2 * kPi);
    const Polyline poly = flatten(circle, 0.002);
    // The circle comes from 4 cubic pieces, so at tolerance 0.002 and radius 10 it needs more than
    // 20 points.
    ASSERT_GT(poly.size(), 20u);
    EXPECT_NEAR(poly.back().x, 10, 1e-12);
    EXPECT_NEAR(poly.back().y, 0, 1e-12);
    // The closing point (10, 0) is stored last and not repeated at the front.
    EXPECT_NE(poly.front(), circle.front().p0);
    for (size_t i = 0; i < poly.size(); ++i) {
        // The modulo wraps to the first point, so the closing vertex must not duplicate poly[0].
        EXPECT_GT(distance(poly[i], poly[(i + 1) % poly.size()]), 1e-9);
        // The 0.003 allowance covers the cubic arc's own deviation from the true circle, not the
        // flattening.
        EXPECT_NEAR(length(poly[i]), 10, 0.003);
        // Chord midpoints stay within the tolerance of the circle (plus the arc's own error).
        const Point mid = (poly[i] + poly[(i + 1) % poly.size()]) * 0.5;
        EXPECT_GT(length(mid), 10 - 0.002 - 0.003);
    }
}

TEST(Flatten, ToleranceOfZeroOrLessHalvesToTheDepthLimit) {
    const Segments quarter = arcSegments(10, 0, kPi / 2);
    ASSERT_EQ(quarter.size(), 1u);
    const Segments line = {lineSegment({0, 0}, {10, 0})};
    // 8192 is the depth limit reached by halving. At tolerance 0 a straight segment still yields
    // only its end point, but a negative or NaN tolerance subdivides even a line.
    EXPECT_EQ(flatten(quarter, 0).size(), 8192u);
    EXPECT_EQ(flatten(line, 0).size(), 1u);
    EXPECT_EQ(flatten(line, -1).size(), 8192u);
    EXPECT_EQ(flatten(line, std::numeric_limits<double>::quiet_NaN()).size(), 8192u);
}

TEST(Flatten, OpenPathOmitsItsStartAndDropsDuplicates) {
    const Segments path = {lineSegment({0, 0}, {1, 0}), lineSegment({1, 0}, {1, 0}),
                           lineSegment({1, 0}, {1, 1})};
    // The zero-length middle segment contributes no point, and the path's start (0, 0) is left
    // out.
    const Polyline poly = flatten(path, 0.01);
    ASSERT_EQ(poly.size(), 2u);
    EXPECT_EQ(poly[0], (Point{1, 0}));
    EXPECT_EQ(poly[1], (Point{1, 1}));
}

TEST(SegmentTransforms, ReverseTwiceIsIdentityAndReverseFlipsDirection) {
    const Segments arc = arcSegments(2, 0.3, 4);
    // Reversing twice must reproduce every control point exactly, not just approximately.
    EXPECT_EQ(reverseSegments(reverseSegments(arc)), arc);
    const Segments rev = reverseSegments(arc);
    EXPECT_EQ(rev.front().p0, arc.back().p3);
    EXPECT_EQ(rev.back().p3, arc.front().p0);
    const Segments moved = mapSegments(arc, [](Point p) { return p + Point{1, 2}; });
    const Point shifted = arc[1].p2 + Point{1, 2};
    // The map applies to the control points too, so the handles shift along with the end points.
    EXPECT_EQ(moved[1].p2, shifted);
}

TEST(BezierDerivatives, MatchFiniteDifferences) {
    const Segment s{{0, 0}, {1, 2}, {3, -1}, {4, 1}};
    for (double t : {0.0, 0.3, 0.77, 1.0}) {
        SCOPED_TRACE(t);
        const double h = 1e-6;
        // The difference is clamped to [0, 1] at the ends and divided by the actual width, so t =
        // 0 and t = 1 use one-sided differences.
        const Point fd =
            (bezierPoint(s, std::min(1.0, t + h)) - bezierPoint(s, std::max(0.0, t - h))) *
            (1 / (std::min(1.0, t + h) - std::max(0.0, t - h)));
        EXPECT_NEAR(bezierDerivative(s, t).x, fd.x, 1e-4);
        EXPECT_NEAR(bezierDerivative(s, t).y, fd.y, 1e-4);
        const Point d2 = (bezierDerivative(s, std::min(1.0, t + h)) -
                          bezierDerivative(s, std::max(0.0, t - h))) *
                         (1 / (std::min(1.0, t + h) - std::max(0.0, t - h)));
        // Differencing the derivative loses more precision, hence the looser 1e-3 bound.
        EXPECT_NEAR(bezierSecondDerivative(s, t).x, d2.x, 1e-3);
        EXPECT_NEAR(bezierSecondDerivative(s, t).y, d2.y, 1e-3);
    }
}

TEST(RefineParameter, ProjectsAPointOntoTheCurve) {
    const Segment s = arcSegments(5, 0, kPi / 2)[0];
    // The target sits 1% outside the arc's radius, so projecting it from t = 0.5 should come back
    // near 0.63.
    const Point target = bezierPoint(s, 0.63) * 1.01;  // slightly off the curve, radially
    const double t = refineParameter(s, target, 0.5);
    EXPECT_NEAR(t, 0.63, 1e-3);
    // The arc starts at (5, 0), and a target at (4, 0) lies before the start, so the parameter
    // stops at 0.
    EXPECT_EQ(refineParameter(s, s.p0 - Point{1, 0}, 0.1), 0.0);  // clamped at the start
}

TEST(BisectRoot, FindsTheSignChange) {
    EXPECT_NEAR(bisectRoot([](double v) { return v * v - 2; }, 0, 2), std::sqrt(2.0), 1e-12);
    // 40 halvings of a width of 3 leave about 3/2^40 ≈ 2.7e-12, inside the 1e-10 bound.
    EXPECT_NEAR(bisectRoot([](double v) { return std::cos(v); }, 0, 3, 40), kPi / 2, 1e-10);
}

TEST(BisectRoot, WithoutASignChangeRunsToTheRightEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NEAR(bisectRoot([](double v) { return v + 1; }, 0, 1), 1, 1e-15);
    EXPECT_NEAR(bisectRoot([](double) { return -1.0; }, 2, 3), 3, 1e-15);
    EXPECT_NEAR(bisectRoot([&](double) { return nan; }, 2, 3), 3, 1e-15);
    // With no sign change the bracket keeps moving right. After 3 halvings of [0, 1] it is [7/8,
    // 1], and the midpoint returned is 15/16.
    EXPECT_NEAR(bisectRoot([](double v) { return v + 1; }, 0, 1, 3), 1 - 1.0 / 16, 1e-15);
}

TEST(ReplicateTooth, CopiesAreTurnedAndJoinExactly) {
    const Segments tooth = arcSegments(4, 0, 2 * kPi / 6);
    const CurveTypes tags(tooth.size(), CurveType::Tip);
    // A 60° arc on radius 4, repeated 6 times, fills a whole circle.
    const Replicated all = replicateTooth(tooth, tags, 6);
    ASSERT_EQ(all.outline.size(), 6 * tooth.size());
    ASSERT_EQ(all.types.size(), all.outline.size());
    EXPECT_EQ(all.outline[0], tooth[0]);
    // Copy 2 is tooth 0 turned by 2·60°.
    const Point turned = rotatePoint(tooth[0].p1, 2 * 2 * kPi / 6);
    EXPECT_NEAR(all.outline[2 * tooth.size()].p1.x, turned.x, 1e-12);
    EXPECT_NEAR(all.outline[2 * tooth.size()].p1.y, turned.y, 1e-12);
    for (size_t i = 0; i < all.outline.size(); ++i)
        EXPECT_EQ(all.outline[i].p0, all.outline[i == 0 ? all.outline.size() - 1 : i - 1].p3);
}

}  // namespace
}  // namespace dentara::geometry
