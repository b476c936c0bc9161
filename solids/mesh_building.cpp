#include "solids/mesh_building.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "solids/cap_triangulator.h"

namespace dentara::exports {

double solidTolerance(double tolerance) {
    // Tolerances below 0.1 µm only multiply triangles.
    constexpr double kFinest = 1e-4;
    constexpr double kDefault = 0.01;
    return std::max(kFinest, tolerance > 0 ? tolerance : kDefault);
}

double sagittaAngle(double e, double r) {
    return 2 * std::acos(std::max(-1.0, 1 - e / r));
}

int circlePointCount(double e, double r, int least, int most) {
    const double n = std::ceil(2 * std::numbers::pi / sagittaAngle(e, r));
    // A step of 0 (a radius so large that 1 − e/r rounds to 1) or a NaN wants the most points.
    if (!(n < most)) return most;
    return std::max(least, int(n));
}

Polyline circlePolygon(Point centre, double r, int n) {
    Polyline points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

Ring addRing(Mesh& mesh, const Polyline& points, double z) {
    Ring ring(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        ring[i] = std::uint32_t(mesh.positions.size());
        mesh.positions.push_back({points[i].x, points[i].y, z});
    }
    return ring;
}

Ring addRing(Mesh& mesh, const Polyline& points, const std::vector<double>& z) {
    Ring ring(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        ring[i] = std::uint32_t(mesh.positions.size());
        mesh.positions.push_back({points[i].x, points[i].y, z[i]});
    }
    return ring;
}

namespace {

void band(Mesh& mesh, const Ring& lower, const Ring& upper, bool closed) {
    const size_t n = std::min(lower.size(), upper.size());
    const size_t pieces = closed ? n : (n == 0 ? 0 : n - 1);
    for (size_t i = 0; i < pieces; ++i) {
        const size_t j = (i + 1) % n;
        mesh.triangles.push_back({lower[i], lower[j], upper[j]});
        mesh.triangles.push_back({lower[i], upper[j], upper[i]});
    }
}

Polyline planar(const Mesh& mesh, const Ring& ring) {
    Polyline points(ring.size());
    for (size_t i = 0; i < ring.size(); ++i) {
        const Point3& p = mesh.positions[ring[i]];
        points[i] = {p.x, p.y};
    }
    return points;
}

}  // namespace

void joinRings(Mesh& mesh, const Ring& lower, const Ring& upper) {
    band(mesh, lower, upper, true);
}

void joinPolylines(Mesh& mesh, const Ring& lower, const Ring& upper) {
    band(mesh, lower, upper, false);
}

bool addFace(Mesh& mesh, const Ring& outer, const std::vector<Ring>& holes, bool up) {
    // The triangulator works in the plane; its triangles are mapped back onto the rings'
    // vertices and each is turned to face the right way, whatever way the rings run.
    std::vector<Polyline> holePoints;
    holePoints.reserve(holes.size());
    Ring ids = outer;
    for (const Ring& hole : holes) {
        holePoints.push_back(planar(mesh, hole));
        ids.insert(ids.end(), hole.begin(), hole.end());
    }
    const Polyline outerPoints = planar(mesh, outer);
    const auto triangles = triangulateCap(outerPoints, holePoints);
    if (!triangles) {
        if (mesh.fault.empty()) mesh.fault = kOpenFaceFault;
        return false;
    }
    // The tessellator hands out counter-clockwise triangles; a face looking down takes them
    // the other way round. Any triangle whose turn still disagrees is swapped, but one with no
    // area (three points on a line, where a collinear point joins a ring) keeps the
    // tessellator's order, which is the one that pairs its edges with its neighbours'.
    const double sign = up ? 1 : -1;
    for (const CapTriangle& t : *triangles) {
        std::uint32_t a = ids[t[0]], b = up ? ids[t[1]] : ids[t[2]], c = up ? ids[t[2]] : ids[t[1]];
        const Point3 &pa = mesh.positions[a], &pb = mesh.positions[b], &pc = mesh.positions[c];
        const double turn = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
        if (turn * sign < 0) std::swap(b, c);
        mesh.triangles.push_back({a, b, c});
    }
    return true;
}

void addClosedEdge(Mesh& mesh, const Ring& ring) {
    mesh.edges.push_back({.ids = ring, .closed = true});
}

void addOpenEdge(Mesh& mesh, Ring ids) {
    mesh.edges.push_back({.ids = std::move(ids), .closed = false});
}

}  // namespace dentara::exports
