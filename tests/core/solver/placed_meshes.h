// Checks of two placed outlines in mesh, for the motion tests: how deep either cuts into the
// other's material and how close their flanks come, measured near the contact zone only so that
// sampling a whole revolution stays cheap.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry/curves.h"
#include "support/loop_checks.h"

namespace dentara::testing {

// Flattening of every outline in these tests, mm.
inline constexpr double kFlatten = 0.0005;

// Where an outline's material lies: inside the loop (a gear; its centre is inside), between the
// loop and the rim circle of radius rOut (a ring; its centre is inside the loop), or inside a
// loop that need not hold its centre (a piece of rack).
enum class Material { Gear, Ring, Rack };

// One outline in the world.
struct Body {
    Polyline poly{};
    Material material = Material::Gear;
    Point centre{};
    double rOut = 0;
};

// A polyline in its own frame turned by `rotation` and moved to `centre`.
inline Polyline placed(const Polyline& local, Point centre, double rotation) {
    Polyline poly = local;
    const double c = std::cos(rotation), s = std::sin(rotation);
    for (Point& p : poly) p = centre + Point{c * p.x - s * p.y, s * p.x + c * p.y};
    return poly;
}

using Edge = std::pair<Point, Point>;

// Edges of the polygon with an end within `radius` of `zone`.
inline std::vector<Edge> edgesNear(const Polyline& poly, Point zone, double radius) {
    std::vector<Edge> edges;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        if (distance(p, zone) < radius || distance(q, zone) < radius) edges.push_back({p, q});
    }
    return edges;
}

// For a gear or a ring: the segment from q to the centre crosses the loop an even number of
// times exactly when q is inside it, and every crossing lies in the tooth band next to q, which
// `band` covers. Much cheaper than a ray over the whole outline.
inline bool inMaterial(const Body& body, Point q, const std::vector<Edge>& band, double rMin,
                       double rMax) {
    if (body.material == Material::Rack) return pointInPolygon(body.poly, q);
    const double r = distance(q, body.centre);
    if (r > rMax) return body.material == Material::Ring && r < body.rOut;
    if (r < rMin) return body.material == Material::Gear;
    int crossings = 0;
    for (const auto& [a, b] : band)
        if (detail::segmentsMeet(q, body.centre, a, b)) ++crossings;
    const bool inside = crossings % 2 == 0;
    if (body.material == Material::Gear) return inside;
    return distance(q, body.centre) < body.rOut && !inside;
}

struct MeshCheck {
    double depth = 0;  // deepest point of either outline inside the other's material, mm
    double gap = 0;    // least distance between the two outlines near the zone, mm
};

// Edges within `window` of `zone` are compared; `band` (larger than the window by at least a
// tooth depth) bounds the edges the inside tests look at.
inline MeshCheck checkMesh(const Body& a, const Body& b, Point zone, double window, double band) {
    const std::vector<Edge> ea = edgesNear(a.poly, zone, window);
    const std::vector<Edge> eb = edgesNear(b.poly, zone, window);
    const std::vector<Edge> ba = edgesNear(a.poly, zone, band);
    const std::vector<Edge> bb = edgesNear(b.poly, zone, band);
    // The radii the loops span: inside the least one is inside the loop, beyond the most outside.
    const auto span = [](const Body& body) {
        double lo = INFINITY, hi = 0;
        for (const Point& p : body.poly) {
            const double r = distance(p, body.centre);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return std::pair{lo, hi};
    };
    const auto [aMin, aMax] = span(a);
    const auto [bMin, bMax] = span(b);
    const auto toEdges = [](Point p, const std::vector<Edge>& edges) {
        double best = INFINITY;
        for (const auto& [r, s] : edges)
            best = std::min(best, detail::pointSegmentDistance(p, r, s));
        return best;
    };
    MeshCheck out{.depth = 0, .gap = INFINITY};
    for (const auto& [p, q] : ea)
        if (inMaterial(b, p, bb, bMin, bMax)) out.depth = std::max(out.depth, toEdges(p, eb));
    for (const auto& [p, q] : eb)
        if (inMaterial(a, p, ba, aMin, aMax)) out.depth = std::max(out.depth, toEdges(p, ea));
    for (const auto& [p, q] : ea) {
        for (const auto& [r, s] : eb) {
            // Pairs whose ends are too far apart cannot beat the best so far.
            if (distance(p, r) > out.gap + distance(p, q) + distance(r, s)) continue;
            out.gap = std::min(out.gap, segmentGap(p, q, r, s));
        }
    }
    return out;
}

}  // namespace dentara::testing
