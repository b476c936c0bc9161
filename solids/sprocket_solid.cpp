#include "solids/sprocket_solid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"
#include "solids/mesh_building.h"
#include "solids/polygon.h"

namespace dentara::exports {

namespace {

// The steepest chamfer, rad: steeper cones leave slivers thinner than any printer can make.
constexpr double kMostChamfer = 1.4;
// A chamfer never sinks a face by more than this share of the body width.
constexpr double kMostChamferDepth = 0.45;
// Points whose chamfer depth is no more than this keep their place on the face, mm. Even they
// sink by this much, so that the face ring and the outline ring never share a height.
constexpr double kLeastChamferDepth = 0.001;
// A hub must be wider than the body by more than this to stand out of it, mm.
constexpr double kHubStandOut = 1e-9;
// A hole lies inside the hub when all its points lie this far inside the hub's circle, mm.
constexpr double kInsideHub = 1e-9;
// Hub circles are kept within the tolerance with 24 to 360 points.
constexpr int kLeastHubPoints = 24;
constexpr int kMostHubPoints = 360;
constexpr double kCornerAngle = 20 * std::numbers::pi / 180;

struct Hole {
    Polyline points;
    double z0 = 0, z1 = 0;
    Ring lower{}, upper{};
};

// The line through a ring's corners, from the lowest ring to the highest.
void cornerLines(Mesh& mesh, const Polyline& points, const std::vector<const Ring*>& rings) {
    for (const int corner : cornerIndices(points, kCornerAngle)) {
        Ring line;
        for (const Ring* ring : rings) line.push_back((*ring)[corner]);
        addOpenEdge(mesh, std::move(line));
    }
}

}  // namespace

Mesh sprocketSolid(const scene::SprocketSpec& spec, double tolerance) {
    const double e = solidTolerance(tolerance);
    const double b = std::max(1e-6, spec.body > 0 ? spec.body : 1.0);
    Mesh mesh;
    mesh.z0 = -b / 2;
    mesh.z1 = b / 2;

    // 1. The outline, counter-clockwise.
    Polyline outline = geometry::flatten(spec.outline.segments, e);
    if (outline.size() < 3) return mesh;
    if (signedArea(outline) < 0) outline = reversedPolygon(outline);

    // 2. The chamfer cone: it leaves the face at rStart and sinks by tan c per unit of radius.
    const double c =
        std::clamp(std::isfinite(spec.chamfer) ? spec.chamfer : 0.0, 0.0, kMostChamfer);
    const double tc = std::tan(c);
    const bool chamfered = c > 0;
    const size_t n = outline.size();
    Polyline face(n);
    std::vector<double> depth(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const double rho = length(outline[i]);
        const double d =
            chamfered ? std::min(kMostChamferDepth * b, std::max(0.0, rho - spec.rStart) * tc) : 0;
        face[i] = d > kLeastChamferDepth ? outline[i] * ((rho - d / tc) / rho) : outline[i];
        depth[i] = chamfered ? std::max(kLeastChamferDepth, d) : 0;
    }

    // 3. Rings and the walls of the toothed body.
    std::vector<double> zLow(n), zHigh(n);
    for (size_t i = 0; i < n; ++i) zLow[i] = -b / 2 + depth[i], zHigh[i] = b / 2 - depth[i];
    const Ring outlineLow = addRing(mesh, outline, zLow);
    const Ring outlineHigh = addRing(mesh, outline, zHigh);
    joinRings(mesh, outlineLow, outlineHigh);
    Ring faceLow = outlineLow, faceHigh = outlineHigh;
    if (chamfered) {
        faceLow = addRing(mesh, face, -b / 2);
        faceHigh = addRing(mesh, face, b / 2);
        joinRings(mesh, faceLow, outlineLow);
        joinRings(mesh, outlineHigh, faceHigh);
    }

    // 4. The hub, where it stands out of the body.
    const bool hasHub = spec.hub && spec.hub->r > 0 && spec.hub->width > b + kHubStandOut;
    double hubLow = -b / 2, hubHigh = b / 2;
    Polyline hubCircle;
    Ring hubAtLowFace, hubAtHighFace, hubBottom, hubTop;
    if (hasHub) {
        const double r = spec.hub->r, w = spec.hub->width;
        if (spec.hub->side == document::HubSide::Both)
            hubLow = -w / 2, hubHigh = w / 2;
        else
            hubHigh = -b / 2 + w;
        hubCircle = circlePolygon({}, r, circlePointCount(e, r, kLeastHubPoints, kMostHubPoints));
        if (hubLow < -b / 2) {
            hubBottom = addRing(mesh, hubCircle, hubLow);
            hubAtLowFace = addRing(mesh, hubCircle, -b / 2);
            joinRings(mesh, hubBottom, hubAtLowFace);
        }
        hubAtHighFace = addRing(mesh, hubCircle, b / 2);
        hubTop = addRing(mesh, hubCircle, hubHigh);
        joinRings(mesh, hubAtHighFace, hubTop);
    }

    // 5. Holes, clockwise: through the hub's length when inside it, else through the body.
    std::vector<Hole> holes;
    for (const Loop& loop : spec.holes) {
        Polyline points = geometry::flatten(loop.segments, e);
        if (points.size() < 3) continue;
        if (signedArea(points) > 0) points = reversedPolygon(points);
        const bool inHub = hasHub && std::all_of(points.begin(), points.end(), [&](Point p) {
                               return length(p) <= spec.hub->r - kInsideHub;
                           });
        Hole hole{.points = std::move(points),
                  .z0 = inHub ? hubLow : -b / 2,
                  .z1 = inHub ? hubHigh : b / 2};
        hole.lower = addRing(mesh, hole.points, hole.z0);
        hole.upper = addRing(mesh, hole.points, hole.z1);
        joinRings(mesh, hole.lower, hole.upper);
        holes.push_back(std::move(hole));
    }

    // 6. Faces: the body's two faces round the hub and the holes that end there, and the hub's
    // own end discs.
    std::vector<Ring> bottomHoles, topHoles, hubBottomHoles, hubTopHoles;
    if (!hubBottom.empty()) bottomHoles.push_back(hubAtLowFace);
    if (!hubTop.empty()) topHoles.push_back(hubAtHighFace);
    for (const Hole& hole : holes) {
        (hole.z0 == -b / 2 ? bottomHoles : hubBottomHoles).push_back(hole.lower);
        (hole.z1 == b / 2 ? topHoles : hubTopHoles).push_back(hole.upper);
    }
    addFace(mesh, faceLow, bottomHoles, false);
    addFace(mesh, faceHigh, topHoles, true);
    if (!hubBottom.empty()) addFace(mesh, hubBottom, hubBottomHoles, false);
    if (!hubTop.empty()) addFace(mesh, hubTop, hubTopHoles, true);

    // 7. Feature lines.
    addClosedEdge(mesh, faceLow);
    addClosedEdge(mesh, faceHigh);
    if (chamfered) {
        addClosedEdge(mesh, outlineLow);
        addClosedEdge(mesh, outlineHigh);
        cornerLines(mesh, outline, {&faceLow, &outlineLow, &outlineHigh, &faceHigh});
    } else {
        cornerLines(mesh, outline, {&outlineLow, &outlineHigh});
    }
    for (const Ring* ring : {&hubBottom, &hubAtLowFace, &hubAtHighFace, &hubTop})
        if (!ring->empty()) addClosedEdge(mesh, *ring);
    for (const Hole& hole : holes) {
        addClosedEdge(mesh, hole.lower);
        addClosedEdge(mesh, hole.upper);
        cornerLines(mesh, hole.points, {&hole.lower, &hole.upper});
    }

    // 8. Extent.
    mesh.z0 = std::min(-b / 2, hubLow);
    mesh.z1 = std::max(b / 2, hubHigh);
    return mesh;
}

}  // namespace dentara::exports
