// Checkers shared by the solid and mesh-export tests: closed, consistently oriented 2-manifolds
// with outward normals, volumes, sections through a mesh and distances to an exact outline.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/common/point.h"
#include "solids/mesh.h"
#include "support/loop_checks.h"

namespace dentara::testing {

// Signed volume by the divergence theorem: positive when the triangles face outwards. mm³.
inline double meshVolume(const exports::Mesh& mesh) {
    double six = 0;
    for (const exports::Triangle& t : mesh.triangles) {
        const exports::Point3 &a = mesh.positions[t[0]], &b = mesh.positions[t[1]],
                              &c = mesh.positions[t[2]];
        six += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
               a.z * (b.x * c.y - b.y * c.x);
    }
    return six / 6;
}

// A closed 2-manifold with outward normals: finite positions, triangles over three distinct
// vertices in range, every directed edge used by exactly one triangle and paired with its
// reverse, and a positive volume. No fault recorded. An empty mesh fails.
inline ::testing::AssertionResult closedManifold(const exports::Mesh& mesh) {
    if (!mesh.fault.empty()) return ::testing::AssertionFailure() << "fault: " << mesh.fault;
    if (mesh.triangles.empty()) return ::testing::AssertionFailure() << "no triangles";
    const size_t n = mesh.positions.size();
    for (size_t i = 0; i < n; ++i) {
        const exports::Point3& p = mesh.positions[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return ::testing::AssertionFailure() << "vertex " << i << " is not finite";
    }
    std::unordered_map<std::uint64_t, int> directed;
    directed.reserve(mesh.triangles.size() * 3);
    const auto key = [](std::uint32_t a, std::uint32_t b) { return (std::uint64_t(a) << 32) | b; };
    for (size_t k = 0; k < mesh.triangles.size(); ++k) {
        const exports::Triangle& t = mesh.triangles[k];
        if (t[0] >= n || t[1] >= n || t[2] >= n)
            return ::testing::AssertionFailure() << "triangle " << k << " indexes past the end";
        if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0])
            return ::testing::AssertionFailure() << "triangle " << k << " repeats a vertex";
        for (int e = 0; e < 3; ++e)
            if (++directed[key(t[e], t[(e + 1) % 3])] > 1)
                return ::testing::AssertionFailure() << "edge " << t[e] << "→" << t[(e + 1) % 3]
                                                     << " used twice (triangle " << k << ")";
    }
    for (const auto& [edge, count] : directed) {
        const std::uint32_t a = std::uint32_t(edge >> 32), b = std::uint32_t(edge);
        if (!directed.count(key(b, a))) {
            const exports::Point3& p = mesh.positions[a];
            return ::testing::AssertionFailure() << "edge " << a << "→" << b << " at (" << p.x
                                                 << ", " << p.y << ", " << p.z << ") is open";
        }
    }
    const double volume = meshVolume(mesh);
    if (!(volume > 0)) return ::testing::AssertionFailure() << "volume " << volume;
    return ::testing::AssertionSuccess();
}

// The points where the mesh's edges cross the plane at height z (each crossing edge once per
// triangle that has it).
inline std::vector<Point> sectionPoints(const exports::Mesh& mesh, double z) {
    std::vector<Point> points;
    for (const exports::Triangle& t : mesh.triangles) {
        for (int e = 0; e < 3; ++e) {
            const exports::Point3 &a = mesh.positions[t[e]], &b = mesh.positions[t[(e + 1) % 3]];
            if ((a.z - z) * (b.z - z) >= 0) continue;
            const double s = (z - a.z) / (b.z - a.z);
            points.push_back({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s});
        }
    }
    return points;
}

// Distances from points to the boundaries of a few closed polygons, up to a cap: edges are
// filed in a sparse grid of cells as wide as the cap, so a query looks at nine cells only.
class NearBoundary {
public:
    NearBoundary(const std::vector<Polyline>& polygons, double cap) : cap_(cap) {
        for (const Polyline& polygon : polygons) {
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                const long x0 = cell(std::min(a.x, b.x)), x1 = cell(std::max(a.x, b.x));
                const long y0 = cell(std::min(a.y, b.y)), y1 = cell(std::max(a.y, b.y));
                for (long x = x0; x <= x1; ++x)
                    for (long y = y0; y <= y1; ++y) cells_[key(x, y)].push_back(edges_.size());
                edges_.push_back({a, b});
            }
        }
    }

    // The distance from p to the nearest boundary, or the cap when none is nearer.
    double distance(Point p) const {
        double best = cap_;
        const long cx = cell(p.x), cy = cell(p.y);
        for (long x = cx - 1; x <= cx + 1; ++x) {
            for (long y = cy - 1; y <= cy + 1; ++y) {
                const auto found = cells_.find(key(x, y));
                if (found == cells_.end()) continue;
                for (const size_t e : found->second)
                    best = std::min(
                        best, detail::pointSegmentDistance(p, edges_[e].first, edges_[e].second));
            }
        }
        return best;
    }

    // The largest distance(p) over the points.
    double farthest(const std::vector<Point>& points) const {
        double worst = 0;
        for (const Point& p : points) worst = std::max(worst, distance(p));
        return worst;
    }

private:
    long cell(double v) const { return long(std::floor(v / cap_)); }
    static std::int64_t key(long x, long y) {
        return (std::int64_t(x) << 32) ^ std::int64_t(std::uint32_t(y));
    }

    double cap_;
    std::vector<std::pair<Point, Point>> edges_;
    std::unordered_map<std::int64_t, std::vector<size_t>> cells_;
};

// The largest distance from any of `points` to the nearest of the polygons' boundaries, or
// `cap` when some point is further than that.
inline double farthestFrom(const std::vector<Polyline>& polygons, const std::vector<Point>& points,
                           double cap = 1) {
    return NearBoundary(polygons, cap).farthest(points);
}

// Mesh positions (x, y) of the vertices lying at height z.
inline std::vector<Point> verticesAt(const exports::Mesh& mesh, double z) {
    std::vector<Point> points;
    for (const exports::Point3& p : mesh.positions)
        if (p.z == z) points.push_back({p.x, p.y});
    return points;
}

}  // namespace dentara::testing
