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
inline constexpr double kFlatten = 0.0002;

enum class Material { Inside, Ring };

// One outline in the world. Material is inside the loop (gear, rack) or, for a ring, between the
// loop and the rim circle of radius rOut about `centre`.
struct Body {
    Polyline poly{};
    Material material = Material::Inside;
    Point centre{};
    double rOut = 0;
};

inline Polyline placedLoop(const Loop& loop, Point centre, double rotation) {
    Polyline poly = flattenLoop(loop, kFlatten);
    const double c = std::cos(rotation), s = std::sin(rotation);
    for (Point& p : poly) p = centre + Point{c * p.x - s * p.y, s * p.x + c * p.y};
    return poly;
}

inline bool inMaterial(const Body& body, Point q) {
    const bool inside = insidePolygon(body.poly, q);
    if (body.material == Material::Inside) return inside;
    return distance(q, body.centre) < body.rOut && !inside;
}

struct MeshCheck {
    double depth = 0;  // deepest point of either outline inside the other's material, mm
    double gap = 0;    // least distance between the two outlines near the zone, mm
};

inline MeshCheck checkMesh(const Body& a, const Body& b, Point zone, double window) {
    using Edge = std::pair<Point, Point>;
    const auto near = [&](const Polyline& poly) {
        std::vector<Edge> edges;
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point p = poly[i], q = poly[(i + 1) % poly.size()];
            if (distance(p, zone) < window || distance(q, zone) < window) edges.push_back({p, q});
        }
        return edges;
    };
    const std::vector<Edge> ea = near(a.poly), eb = near(b.poly);
    const auto toEdges = [](Point p, const std::vector<Edge>& edges) {
        double best = INFINITY;
        for (const auto& [r, s] : edges) best = std::min(best, segmentGap(p, p, r, s));
        return best;
    };
    MeshCheck out{.depth = 0, .gap = INFINITY};
    for (const auto& [p, q] : ea)
        if (inMaterial(b, p)) out.depth = std::max(out.depth, toEdges(p, eb));
    for (const auto& [p, q] : eb)
        if (inMaterial(a, p)) out.depth = std::max(out.depth, toEdges(p, ea));
    for (const auto& [p, q] : ea)
        for (const auto& [r, s] : eb) out.gap = std::min(out.gap, segmentGap(p, q, r, s));
    return out;
}

}  // namespace dentara::testing
