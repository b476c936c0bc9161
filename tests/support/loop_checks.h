// Checkers shared by the outline and mesh tests: exact closure of loops, self-intersection of
// flattened loops, point-in-polygon and distances between polylines.
#pragma once

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/common/point.h"
#include "core/geometry/curves.h"

namespace dentara::testing {

// Empty when every segment starts exactly where the previous one ends (the first where the last
// ends) and every coordinate is finite; otherwise says where it breaks.
inline std::string loopBreak(const Loop& loop) {
    const auto& s = loop.segments;
    if (s.empty()) return "empty loop";
    for (size_t i = 0; i < s.size(); ++i) {
        for (const Point p : {s[i].p0, s[i].p1, s[i].p2, s[i].p3})
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return "non-finite point in segment " + std::to_string(i);
        const Point& end = s[i == 0 ? s.size() - 1 : i - 1].p3;
        if (!(s[i].p0 == end))
            return "gap of " + std::to_string(distance(s[i].p0, end)) + " mm before segment " +
                   std::to_string(i);
    }
    return {};
}

inline Polyline flattenLoop(const Loop& loop, double tolerance) {
    return geometry::flatten(loop.segments, tolerance);
}

namespace detail {

inline double orient(Point a, Point b, Point c) {
    return cross(b - a, c - a);
}

// Proper crossing or touching of two closed segments.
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

// The first pair of non-adjacent edges of the closed polygon that meet, if any. A sweep over
// the edges sorted by their left ends keeps this near n·log n for outlines.
inline std::optional<std::pair<size_t, size_t>> selfIntersection(const Polyline& poly) {
    const size_t n = poly.size();
    if (n < 4) return std::nullopt;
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
                return std::make_pair(std::min(i, j), std::max(i, j));
        }
    }
    return std::nullopt;
}

// Even-odd rule.
inline bool insidePolygon(const Polyline& poly, Point p) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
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
