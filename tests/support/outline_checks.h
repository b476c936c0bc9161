// Checkers shared by the outline tests: closed and continuous loops, and simple polygons.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

namespace detail {
inline double orient(Point a, Point b, Point c) { return cross(b - a, c - a); }
inline bool properlyCross(Point a, Point b, Point c, Point d) {
    const double o1 = orient(a, b, c), o2 = orient(a, b, d);
    const double o3 = orient(c, d, a), o4 = orient(c, d, b);
    return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}
}  // namespace detail

// The closed polygon has no two non-adjacent edges that cross. Sorted sweep over x, so large
// polygons stay affordable.
inline ::testing::AssertionResult simplePolygon(const Polyline& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return ::testing::AssertionFailure() << "fewer than 3 vertices";
    struct Edge {
        double minX, maxX;
        size_t i;
    };
    std::vector<Edge> edges;
    edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n];
        edges.push_back({std::min(a.x, b.x), std::max(a.x, b.x), i});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.minX < b.minX; });
    for (size_t e = 0; e < n; ++e) {
        for (size_t f = e + 1; f < n && edges[f].minX <= edges[e].maxX; ++f) {
            const size_t i = edges[e].i, j = edges[f].i;
            if ((i + 1) % n == j || (j + 1) % n == i) continue;
            if (detail::properlyCross(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n]))
                return ::testing::AssertionFailure() << "edges " << i << " and " << j << " cross";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace dentara::testing
