// Small operations on closed polygons (a Polyline whose last point joins its first) that the
// solid builders share: area, containment, corners, cuts along a horizontal line and runs.
#pragma once

#include <functional>
#include <vector>

#include "core/common/point.h"

namespace dentara::exports {

// Shoelace area: positive for a counter-clockwise polygon, negative for a clockwise one. mm².
double signedArea(const Polyline& polygon);

// Indices of the points where the direction turns by more than `angle` (rad) between the
// incoming and the outgoing edge. Edges shorter than 1e-12 mm are skipped when looking for a
// point's neighbours, so a doubled point does not hide or fake a corner.
std::vector<int> cornerIndices(const Polyline& polygon, double angle);

// The polygon with the point where an edge crosses the line y = `y` inserted into every edge
// whose ends lie strictly on opposite sides of it (further than 1e-9 mm away).
Polyline insertHorizontalCrossings(const Polyline& polygon, double y);

// The indices of one contiguous run of points satisfying `test`, in order and wrapping round:
// it starts at the first point that satisfies the test after one that does not. Every index
// when every point satisfies it; none when none does.
std::vector<int> contiguousRun(const Polyline& polygon, const std::function<bool(Point)>& test);

// A copy running the other way round, keeping the first point first.
Polyline reversedPolygon(const Polyline& polygon);

}  // namespace dentara::exports
