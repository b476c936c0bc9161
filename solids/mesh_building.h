// The pieces every solid builder assembles a mesh from: rings of vertices, the walls between
// two rings, flat faces with holes, circles and the step sizes that keep a polygon within the
// tolerance of the curve it stands for.
#pragma once

#include <cstdint>
#include <vector>

#include "core/common/point.h"
#include "core/units/conversions.h"
#include "solids/mesh.h"

namespace dentara::exports {

// Vertex indices of a closed ring (or a run of one), in order.
using Ring = std::vector<std::uint32_t>;

// The tolerance a builder works to, mm: the one given, or 0.01 when it is not a positive number,
// and never below 1e-4 (finer steps add triangles and nothing a printer can show).
double solidTolerance(double tolerance);

// The angle (rad) by which a chord of a circle of radius r may turn so that it stays within e
// of the arc (the sagitta): 2·arccos(1 − e/r), π when e reaches past the centre.
double sagittaAngle(double e, double r);

// Points on a full circle of radius r kept within e: ⌈2π / sagittaAngle(e, r)⌉, held within
// [least, most].
int circlePointCount(double e, double r, int least, int most);

// n points of the circle of radius r about `centre`, counter-clockwise from angle 0.
Polyline circlePolygon(Point centre, double r, int n);

// The points, each at height z, appended to the mesh.
Ring addRing(Mesh& mesh, const Polyline& points, double z);
// The points, point i at height z[i].
Ring addRing(Mesh& mesh, const Polyline& points, const std::vector<double>& z);

// The band between two rings of equal length, lower to upper: for each point i and the next j
// (the last wrapping to the first) the triangles (Lᵢ, Lⱼ, Uⱼ) and (Lᵢ, Uⱼ, Uᵢ). Outward when the
// rings run counter-clockwise round material (clockwise round a hole) seen from above.
void joinRings(Mesh& mesh, const Ring& lower, const Ring& upper);
// The same band, open: no piece from the last point back to the first.
void joinPolylines(Mesh& mesh, const Ring& lower, const Ring& upper);

// A flat face over the rings' own vertices, facing +z when `up` and −z otherwise: the area
// inside `outer` and outside the holes, judged in x and y. When it cannot be covered (rings
// touching or crossing) the face is left open and `fault` says so; the result is then false.
bool addFace(Mesh& mesh, const Ring& outer, const std::vector<Ring>& holes, bool up);

// Feature lines.
void addClosedEdge(Mesh& mesh, const Ring& ring);
void addOpenEdge(Mesh& mesh, Ring ids);

// Feature lines run along a wall, or across a belt, where its outline turns by more than this
// (rad): at the corners of teeth and holes rather than between the chords of a flattened curve.
inline constexpr double kFeatureCorner = 20 * units::kDegree;

// The sentence a mesh carries when one of its faces could not be closed.
inline constexpr const char* kOpenFaceFault =
    "A face of the solid could not be closed because its outlines touch or cross.";

}  // namespace dentara::exports
