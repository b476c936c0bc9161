// What the 3-D view reads of a part's solid besides its triangles: the bounds it picks and fits
// by and the twist at its top face, taken from the mesh buildSolid gives. The view's GL cache and
// dentara-cli view3d both read them here, so both see the same numbers.
#pragma once

#include <span>
#include <vector>

#include "scene/scene_part.h"
#include "scene/view_3d_targets.h"
#include "solids/mesh.h"

namespace dentara::exports {

// The extent of `solid`, the mesh buildSolid made for `part`: the bounds of its positions (z
// ±thickness/2 without any); a belt's bounds carry its band and an empty x-y box, as the belt
// is bent on the card; `top` is the twist at the highest z for round toothed parts.
scene::SolidExtent solidExtent(const scene::ScenePart& part, const Mesh& solid);

// The extents of `parts`, each solid built at `tolerance` (mm), in the parts' order.
std::vector<scene::SolidExtent> solidExtents(std::span<const scene::ScenePart> parts,
                                             double tolerance);

}  // namespace dentara::exports
