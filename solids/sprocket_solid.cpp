#include "solids/sprocket_solid.h"

#include <algorithm>
#include <cmath>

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

// Where the chamfer cone meets each outline point: it leaves the face at rStart and sinks by
// tan c per unit of radius.
struct Chamfer {
    Polyline face{};              // the outline where it meets the faces
    std::vector<double> depth{};  // how far each outline point lies inside the faces, mm
    bool chamfered = false;
};

// The toothed body's rings: the outline at its chamfer depths, and the rims of the faces (the
// outline's own rings when there is no chamfer).
struct Body {
    Ring outlineLow{}, outlineHigh{}, faceLow{}, faceHigh{};
};

// The hub, standing out of the body on one side or on both.
struct Hub {
    bool present = false;      // it stands out of the body
    double r = 0;              // mm
    double low = 0, high = 0;  // z of its ends, mm: the body's faces where it does not stand out
    // Its wall's rings at its ends and where it leaves the body's faces; the two at the low end
    // are empty when it stands out on the high side only.
    Ring bottom{}, atLowFace{}, atHighFace{}, top{};
};

struct Hole {
    Polyline points;
    double z0 = 0, z1 = 0;
    Ring lower{}, upper{};
};

// The outline flattened within e, counter-clockwise.
Polyline outlineOf(const scene::SprocketSpec& spec, double e) {
    Polyline outline = geometry::flatten(spec.outline.segments, e);
    if (signedArea(outline) < 0) outline = reversedPolygon(outline);
    return outline;
}

Chamfer chamferOf(const Polyline& outline, const scene::SprocketSpec& spec, double b) {
    const double c =
        std::clamp(std::isfinite(spec.chamfer) ? spec.chamfer : 0.0, 0.0, kMostChamfer);
    const double tc = std::tan(c);
    const size_t n = outline.size();
    Chamfer chamfer{.face = Polyline(n), .depth = std::vector<double>(n, 0), .chamfered = c > 0};
    for (size_t i = 0; i < n; ++i) {
        const double rho = length(outline[i]);
        const double d = chamfer.chamfered ? std::min(kMostChamferDepth * b,
                                                      std::max(0.0, rho - spec.rStart) * tc)
                                           : 0;
        chamfer.face[i] = d > kLeastChamferDepth ? outline[i] * ((rho - d / tc) / rho) : outline[i];
        chamfer.depth[i] = chamfer.chamfered ? std::max(kLeastChamferDepth, d) : 0;
    }
    return chamfer;
}

// The rings and walls of the toothed body, b wide.
Body addBody(Mesh& mesh, const Polyline& outline, const Chamfer& chamfer, double b) {
    const size_t n = outline.size();
    std::vector<double> zLow(n), zHigh(n);
    for (size_t i = 0; i < n; ++i)
        zLow[i] = -b / 2 + chamfer.depth[i], zHigh[i] = b / 2 - chamfer.depth[i];
    Body body;
    body.outlineLow = addRing(mesh, outline, zLow);
    body.outlineHigh = addRing(mesh, outline, zHigh);
    joinRings(mesh, body.outlineLow, body.outlineHigh);
    body.faceLow = body.outlineLow;
    body.faceHigh = body.outlineHigh;
    if (chamfer.chamfered) {
        body.faceLow = addRing(mesh, chamfer.face, -b / 2);
        body.faceHigh = addRing(mesh, chamfer.face, b / 2);
        joinRings(mesh, body.faceLow, body.outlineLow);
        joinRings(mesh, body.outlineHigh, body.faceHigh);
    }
    return body;
}

// The hub's wall, where it stands out of the body.
Hub addHub(Mesh& mesh, const scene::SprocketSpec& spec, double b, double e) {
    Hub hub{.present = spec.hub && spec.hub->r > 0 && spec.hub->width > b + kHubStandOut,
            .low = -b / 2,
            .high = b / 2};
    if (!hub.present) return hub;
    const double r = spec.hub->r, w = spec.hub->width;
    hub.r = r;
    if (spec.hub->side == document::HubSide::Both)
        hub.low = -w / 2, hub.high = w / 2;
    else
        hub.high = -b / 2 + w;
    const Polyline circle =
        circlePolygon({}, r, circlePointCount(e, r, kLeastHubPoints, kMostHubPoints));
    if (hub.low < -b / 2) {
        hub.bottom = addRing(mesh, circle, hub.low);
        hub.atLowFace = addRing(mesh, circle, -b / 2);
        joinRings(mesh, hub.bottom, hub.atLowFace);
    }
    hub.atHighFace = addRing(mesh, circle, b / 2);
    hub.top = addRing(mesh, circle, hub.high);
    joinRings(mesh, hub.atHighFace, hub.top);
    return hub;
}

// The holes, clockwise, with their walls: through the hub's length when inside it, else through
// the body.
std::vector<Hole> addHoles(Mesh& mesh, const scene::SprocketSpec& spec, const Hub& hub, double b,
                           double e) {
    std::vector<Hole> holes;
    for (const Loop& loop : spec.holes) {
        Polyline points = geometry::flatten(loop.segments, e);
        if (points.size() < 3) continue;
        if (signedArea(points) > 0) points = reversedPolygon(points);
        const bool inHub = hub.present && std::all_of(points.begin(), points.end(), [&](Point p) {
                               return length(p) <= hub.r - kInsideHub;
                           });
        Hole hole{.points = std::move(points),
                  .z0 = inHub ? hub.low : -b / 2,
                  .z1 = inHub ? hub.high : b / 2};
        hole.lower = addRing(mesh, hole.points, hole.z0);
        hole.upper = addRing(mesh, hole.points, hole.z1);
        joinRings(mesh, hole.lower, hole.upper);
        holes.push_back(std::move(hole));
    }
    return holes;
}

// The body's two faces round the hub and the holes that end there, and the hub's own end discs.
void addFaces(Mesh& mesh, const Body& body, const Hub& hub, const std::vector<Hole>& holes,
              double b) {
    std::vector<Ring> bottomHoles, topHoles, hubBottomHoles, hubTopHoles;
    if (!hub.bottom.empty()) bottomHoles.push_back(hub.atLowFace);
    if (!hub.top.empty()) topHoles.push_back(hub.atHighFace);
    for (const Hole& hole : holes) {
        (hole.z0 == -b / 2 ? bottomHoles : hubBottomHoles).push_back(hole.lower);
        (hole.z1 == b / 2 ? topHoles : hubTopHoles).push_back(hole.upper);
    }
    addFace(mesh, body.faceLow, bottomHoles, false);
    addFace(mesh, body.faceHigh, topHoles, true);
    if (!hub.bottom.empty()) addFace(mesh, hub.bottom, hubBottomHoles, false);
    if (!hub.top.empty()) addFace(mesh, hub.top, hubTopHoles, true);
}

// The line through a ring's corners, from the lowest ring to the highest.
void cornerLines(Mesh& mesh, const Polyline& points, const std::vector<const Ring*>& rings) {
    for (const int corner : cornerIndices(points, kFeatureCorner)) {
        Ring line;
        for (const Ring* ring : rings) line.push_back((*ring)[corner]);
        addOpenEdge(mesh, std::move(line));
    }
}

// Round every ring's edge, and along the walls through the corners of the outline and holes.
void addFeatureLines(Mesh& mesh, const Polyline& outline, bool chamfered, const Body& body,
                     const Hub& hub, const std::vector<Hole>& holes) {
    addClosedEdge(mesh, body.faceLow);
    addClosedEdge(mesh, body.faceHigh);
    if (chamfered) {
        addClosedEdge(mesh, body.outlineLow);
        addClosedEdge(mesh, body.outlineHigh);
        cornerLines(mesh, outline,
                    {&body.faceLow, &body.outlineLow, &body.outlineHigh, &body.faceHigh});
    } else {
        cornerLines(mesh, outline, {&body.outlineLow, &body.outlineHigh});
    }
    for (const Ring* ring : {&hub.bottom, &hub.atLowFace, &hub.atHighFace, &hub.top})
        if (!ring->empty()) addClosedEdge(mesh, *ring);
    for (const Hole& hole : holes) {
        addClosedEdge(mesh, hole.lower);
        addClosedEdge(mesh, hole.upper);
        cornerLines(mesh, hole.points, {&hole.lower, &hole.upper});
    }
}

}  // namespace

Mesh sprocketSolid(const scene::SprocketSpec& spec, double tolerance) {
    const double e = solidTolerance(tolerance);
    const double b = std::max(1e-6, spec.body > 0 ? spec.body : 1.0);
    Mesh mesh;
    mesh.z0 = -b / 2;
    mesh.z1 = b / 2;
    const Polyline outline = outlineOf(spec, e);
    if (outline.size() < 3) return mesh;
    const Chamfer chamfer = chamferOf(outline, spec, b);
    const Body body = addBody(mesh, outline, chamfer, b);
    const Hub hub = addHub(mesh, spec, b, e);
    const std::vector<Hole> holes = addHoles(mesh, spec, hub, b, e);
    addFaces(mesh, body, hub, holes, b);
    addFeatureLines(mesh, outline, chamfer.chamfered, body, hub, holes);
    mesh.z0 = std::min(-b / 2, hub.low);
    mesh.z1 = std::max(b / 2, hub.high);
    return mesh;
}

}  // namespace dentara::exports
