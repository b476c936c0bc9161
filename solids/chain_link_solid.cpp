#include "solids/chain_link_solid.h"

#include "core/catalogues/chains.h"
#include "core/geometry/curves.h"
#include "solids/mesh_building.h"
#include "solids/polygon.h"

namespace dentara::exports {

namespace {

// Rollers and pins are kept within the tolerance with 12 to 180 points round.
constexpr int kLeastCirclePoints = 12;
constexpr int kMostCirclePoints = 180;
// Rollers stop this share of a plate's thickness short of each plate.
constexpr double kRollerClearance = 0.1;
// Pins stand this share of a plate's thickness out of the outer plates.
constexpr double kPinStandOut = 0.15;

// A counter-clockwise loop between two heights: both rings, the wall, both end faces.
void prism(Mesh& mesh, const Polyline& points, double z0, double z1) {
    const Ring lower = addRing(mesh, points, z0);
    const Ring upper = addRing(mesh, points, z1);
    joinRings(mesh, lower, upper);
    addFace(mesh, lower, {}, false);
    addFace(mesh, upper, {}, true);
    addClosedEdge(mesh, lower);
    addClosedEdge(mesh, upper);
}

}  // namespace

Mesh chainLinkSolid(const scene::LinkSpec& spec, double tolerance) {
    const double e = solidTolerance(tolerance);
    const catalogues::ChainSize& chain = spec.chain;
    const double p = chain.p, b1 = chain.b1, t = chain.t;
    const bool inner = spec.kind == scene::LinkKind::Inner;
    const catalogues::PlateSpec plate =
        catalogues::plateSpec(chain, inner ? catalogues::Plate::Inner : catalogues::Plate::Outer);
    Mesh mesh;
    mesh.z1 = inner ? b1 / 2 + t : b1 / 2 + (2 + kPinStandOut) * t;
    mesh.z0 = -mesh.z1;

    Polyline outline = geometry::flatten(
        catalogues::linkPlateOutline(p, plate.depth, plate.waistRatio).segments, e);
    if (outline.size() < 3) return mesh;
    if (signedArea(outline) < 0) outline = reversedPolygon(outline);

    const auto circles = [&](double diameter, double z0, double z1) {
        const double r = diameter / 2;
        if (!(r > 0)) return;
        const int n = circlePointCount(e, r, kLeastCirclePoints, kMostCirclePoints);
        prism(mesh, circlePolygon({0, 0}, r, n), z0, z1);
        prism(mesh, circlePolygon({p, 0}, r, n), z0, z1);
    };
    if (inner) {
        prism(mesh, outline, b1 / 2, b1 / 2 + t);
        prism(mesh, outline, -(b1 / 2 + t), -b1 / 2);
        circles(chain.d1, -b1 / 2 + kRollerClearance * t, b1 / 2 - kRollerClearance * t);
    } else {
        prism(mesh, outline, b1 / 2 + t, b1 / 2 + 2 * t);
        prism(mesh, outline, -(b1 / 2 + 2 * t), -(b1 / 2 + t));
        circles(plate.pin, mesh.z0, mesh.z1);
    }
    return mesh;
}

}  // namespace dentara::exports
