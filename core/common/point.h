// Points, cubic Bézier segments, loops and polylines: the plane geometry every builder shares.
// Millimetres, x to the right, y up; angles in radians counter-clockwise from +x.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace dentara {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, double s) {
    return {a.x * s, a.y * s};
}
inline Point operator*(double s, Point a) {
    return {a.x * s, a.y * s};
}
inline double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
inline double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}
// Plain square root rather than hypot: millimetre coordinates never approach overflow, and
// this sits in the fitter's innermost loop.
inline double length(Point a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
inline double distance(Point a, Point b) {
    return length(a - b);
}

// Unit vector along a; the zero vector when |a| is not above 1e-15.
inline Point normalize(Point a) {
    const double len = length(a);
    if (len <= 1e-15) return {};
    return {a.x / len, a.y / len};
}

// A cubic Bézier: start, first control, second control, end.
struct Segment {
    Point p0, p1, p2, p3;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// A closed chain of segments: the end of the last is the start of the first.
// Orientation is not fixed; consumers that need one orient loops themselves.
struct Loop {
    std::vector<Segment> segments;
    friend bool operator==(const Loop&, const Loop&) = default;
};

using Polyline = std::vector<Point>;

// Even-odd crossing test: whether a ray from p crosses the closed polygon's edges an odd number
// of times. Either orientation; a point exactly on an edge may fall either way; an empty polygon
// holds nothing.
inline bool pointInPolygon(const Polyline& polygon, Point p) {
    bool inside = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace dentara
