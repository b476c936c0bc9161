// The solid of one roller-chain link: two waisted side plates with two rollers between them
// (inner link) or two pins standing through them (outer link). The 3-D view shows it; no file
// export carries links.
#pragma once

#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// The link with its pins at (0, 0) and (pitch, 0), symmetric about z = 0, within `tolerance`
// (mm; 0.01 when not positive, never below 1e-4). Each plate, roller and pin is a closed prism
// of its own. `z0`, `z1` report ∓(b1/2 + t) for an inner link and ∓(b1/2 + 2.15·t) for an
// outer one. A chain row whose pitch or plate depth is not positive gives an empty mesh. Never
// throws.
Mesh chainLinkSolid(const scene::LinkSpec& spec, double tolerance);

}  // namespace dentara::exports
