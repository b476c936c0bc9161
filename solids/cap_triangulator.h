// Triangulation of a flat face with holes: one outer ring and any number of hole rings of 2-D
// points, triangles over exactly those points. The solid builders orient the triangles
// themselves, so only the covering matters here.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/common/point.h"

namespace dentara::exports {

// Indices into the rings laid end to end: the outer ring's points first, then each hole's.
using CapTriangle = std::array<int, 3>;

// The triangles covering the region inside `outer` and outside every hole (even-odd rule).
// Nothing when the face cannot be covered by triangles over the given points alone: rings that
// touch or cross one another or themselves, a repeated point, a hole outside the outer ring, a
// coordinate that is not finite, or an outer ring of fewer than 3 points. Holes of fewer than 3
// points are ignored. Never throws.
std::optional<std::vector<CapTriangle>> triangulateCap(const Polyline& outer,
                                                       const std::vector<Polyline>& holes);

}  // namespace dentara::exports
