/*
 * Shared helpers for closed polygons, where the edge from the last point back to the first counts
 * like any other. Each function reads its input and returns a new result without keeping state, so
 * they can be called in any order.
 */
#include "solids/polygon.h"

#include <cmath>

namespace dentara::exports {

namespace {

// Edges shorter than this give no direction to judge a corner by, mm.
constexpr double kShortEdge = 1e-12;
// Points this close to the cutting line count as on it, mm: no crossing is inserted next to them.
constexpr double kOnLine = 1e-9;

}  // namespace

double signedArea(const Polyline& polygon) {
    const size_t n = polygon.size();
    double twice = 0;
    // Each cross term is twice the signed area of the triangle formed with the origin. For
    // example, the unit square (0,0),(1,0),(1,1),(0,1) sums 0+1+1+0 = 2, giving area 1. An empty
    // polygon gives 0.
    for (size_t i = 0; i < n; ++i) twice += cross(polygon[i], polygon[(i + 1) % n]);
    return twice / 2;
}

std::vector<int> cornerIndices(const Polyline& polygon, double angle) {
    const int n = int(polygon.size());
    std::vector<int> corners;
    if (n < 3) return corners;
    // Unit directions with a dot product below cos(angle) turn by more than angle. For example,
    // angle π/4 gives a limit of about 0.707, and a right-angle turn gives 0, so it counts as a
    // corner.
    const double cosLimit = std::cos(angle);
    for (int i = 0; i < n; ++i) {
        const Point p = polygon[i];
        // The nearest neighbours on each side that are far enough away to give a direction.
        Point in{}, out{};
        bool found = false;
        for (int k = 1; k < n; ++k) {
            const Point d = p - polygon[(i - k + n) % n];
            if (length(d) > kShortEdge) {
                in = d;
                found = true;
                break;
            }
        }
        // A point whose other points all coincide with it has no direction and is never reported
        // as a corner.
        if (!found) continue;
        found = false;
        for (int k = 1; k < n; ++k) {
            const Point d = polygon[(i + k) % n] - p;
            if (length(d) > kShortEdge) {
                out = d;
                found = true;
                break;
            }
        }
        if (!found) continue;
        if (dot(normalize(in), normalize(out)) < cosLimit) corners.push_back(i);
    }
    return corners;
}

Polyline insertHorizontalCrossings(const Polyline& polygon, double y) {
    Polyline out;
    out.reserve(polygon.size() + 4);
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i], b = polygon[(i + 1) % n];
        out.push_back(a);
        const double da = a.y - y, db = b.y - y;
        // Points within kOnLine of the line give no crossing, so no near-duplicate point is
        // inserted beside them.
        if ((da > kOnLine && db < -kOnLine) || (da < -kOnLine && db > kOnLine)) {
            // For example, a.y = 2, b.y = −2 and y = 0 give t = 0.5, the midpoint of the edge.
            const double t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, y});
        }
    }
    return out;
}

std::vector<int> contiguousRun(const Polyline& polygon, const std::function<bool(Point)>& test) {
    const int n = int(polygon.size());
    std::vector<char> pass(n);
    int passing = 0;
    for (int i = 0; i < n; ++i) passing += (pass[i] = test(polygon[i])) ? 1 : 0;
    std::vector<int> run;
    if (passing == 0) return run;
    if (passing == n) {
        for (int i = 0; i < n; ++i) run.push_back(i);
        return run;
    }
    int start = 0;
    while (!(pass[start] && !pass[(start - 1 + n) % n])) ++start;
    for (int i = start; pass[i % n]; ++i) run.push_back(i % n);
    return run;
}

Polyline reversedPolygon(const Polyline& polygon) {
    if (polygon.empty()) return {};
    Polyline out{polygon.front()};
    // For example, [A,B,C,D] becomes [A,D,C,B].
    out.insert(out.end(), polygon.rbegin(), polygon.rend() - 1);
    return out;
}

}  // namespace dentara::exports
