// Checkers shared by the outline and mesh tests: loops closed exactly and continuous, simple
// polygons, the material of loops and distances between polylines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/common/point.h"
#include "core/geometry/curves.h"

namespace dentara::testing {

// Every segment starts exactly where the previous one ends, the last ends at the first's start,
// and every coordinate is finite.
inline ::testing::AssertionResult closedAndContinuous(const std::vector<Segment>& loop) {
    if (loop.empty()) return ::testing::AssertionFailure() << "empty loop";
    for (size_t i = 0; i < loop.size(); ++i) {
        const Segment& s = loop[i];
        for (const Point p : {s.p0, s.p1, s.p2, s.p3})
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return ::testing::AssertionFailure() << "segment " << i << " is not finite";
        const Segment& prev = loop[i == 0 ? loop.size() - 1 : i - 1];
        if (!(prev.p3 == s.p0))
            return ::testing::AssertionFailure()
                   << "gap before segment " << i << ": " << distance(prev.p3, s.p0) << " mm";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult closedAndContinuous(const Loop& loop) {
    return closedAndContinuous(loop.segments);
}

inline Polyline flattenLoop(const Loop& loop, double tolerance) {
    return geometry::flatten(loop.segments, tolerance);
}

namespace detail {

inline double orient(Point a, Point b, Point c) {
    return cross(b - a, c - a);
}

// Whether the closed segments ab and cd share a point: they cross, or one touches the other.
inline bool segmentsMeet(Point a, Point b, Point c, Point d) {
    const double d1 = orient(c, d, a), d2 = orient(c, d, b);
    const double d3 = orient(a, b, c), d4 = orient(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    const auto onSegment = [](Point p, Point q, Point r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

inline double pointSegmentDistance(Point p, Point a, Point b) {
    const Point ab = b - a;
    const double len2 = dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return distance(p, a + ab * t);
}

}  // namespace detail

// A simple polygon: at least three vertices, and no two edges that are not neighbours share a
// point, whether they cross or only touch. The closing edge runs from the last vertex to the
// first. A sweep over the edges sorted by their left ends keeps this near n·log n for outlines.
inline ::testing::AssertionResult simplePolygon(const Polyline& poly) {
    const size_t n = poly.size();
    if (n < 3) return ::testing::AssertionFailure() << "fewer than 3 vertices";
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    const auto lo = [&](size_t i) { return std::min(poly[i].x, poly[(i + 1) % n].x); };
    const auto hi = [&](size_t i) { return std::max(poly[i].x, poly[(i + 1) % n].x); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
    for (size_t k = 0; k < n; ++k) {
        const size_t i = order[k];
        const Point a = poly[i], b = poly[(i + 1) % n];
        for (size_t l = k + 1; l < n && lo(order[l]) <= hi(i); ++l) {
            const size_t j = order[l];
            if (j == (i + 1) % n || i == (j + 1) % n) continue;
            const Point c = poly[j], d = poly[(j + 1) % n];
            if (std::max(c.y, d.y) < std::min(a.y, b.y) || std::max(a.y, b.y) < std::min(c.y, d.y))
                continue;
            if (detail::segmentsMeet(a, b, c, d))
                return ::testing::AssertionFailure() << "edges " << std::min(i, j) << " and "
                                                     << std::max(i, j) << " of " << n << " meet";
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether p lies in the material of `loops` (an outline with its holes), even-odd over all.
inline bool insideLoops(const std::vector<Loop>& loops, Point p, double tolerance = 0.01) {
    bool inside = false;
    for (const Loop& loop : loops)
        if (pointInPolygon(flattenLoop(loop, tolerance), p)) inside = !inside;
    return inside;
}

// Distance from p to the closed polygon's boundary.
inline double distanceToBoundary(const Polyline& poly, Point p) {
    double best = INFINITY;
    for (size_t i = 0; i < poly.size(); ++i)
        best =
            std::min(best, detail::pointSegmentDistance(p, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// Distance between the segments ab and cd; 0 when they meet.
inline double segmentGap(Point a, Point b, Point c, Point d) {
    if (detail::segmentsMeet(a, b, c, d)) return 0;
    return std::min({detail::pointSegmentDistance(a, c, d), detail::pointSegmentDistance(b, c, d),
                     detail::pointSegmentDistance(c, a, b), detail::pointSegmentDistance(d, a, b)});
}

}  // namespace dentara::testing
