// The solid of a toothed part (gear, ring gear, rack, planetary member, pulley): its loops
// extruded through the face width, the tooth loops twisted by the helix about the mid-plane so
// that the section at z = 0 is exactly the 2-D outline, holes and rims straight.
#pragma once

#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// The closed solid of `spec`, thickness (mm) along z from −thickness/2 to thickness/2,
// flattened within `tolerance` (mm; 0.01 when not positive, never below 1e-4). Loops may run
// either way and nest to any depth. The twist rate is tan β over the reference radius (1 mm
// when 0); any form with |tan β| ≤ 1e-12 is built spur. A double form's groove is `gap` wide, or
// a quarter of the thickness when it has none, held within 2 % to 80 % of the thickness; a
// groove with no room between the teeth and the loops inside them is left out (the tooth wall
// then crosses the gap unturned). A spec without loops of at least 3 points, or a thickness that
// is not positive, gives an empty mesh. Loops that touch or cross leave faces open and say so
// in `fault`. Never throws.
Mesh toothedSolid(const scene::SolidSpec& spec, double thickness, double tolerance);

}  // namespace dentara::exports
