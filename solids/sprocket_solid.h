// The solid of a chain sprocket: a toothed body exactly as wide as the chain allows, a conical
// chamfer on both faces sinking towards the tips from where the roller seats end, and a hub on
// one or both sides with the holes inside it bored through its whole length.
#pragma once

#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// The closed sprocket solid, its body from z = −body/2 to body/2 (body 1 mm when not positive),
// within `tolerance` (mm; 0.01 when not positive, never below 1e-4). The chamfer angle is held
// within 0 to 1.4 rad and sinks the faces by at most 0.45 of the body width. A hub counts when
// its radius is positive and it is wider than the body: on side "both" it spans ±width/2, on
// side "one" it starts flush with the bottom face. `z0`, `z1` report the lowest and highest z.
// An outline of fewer than 3 points gives an empty mesh spanning ±body/2; holes of fewer than 3
// points are skipped. Loops that touch or cross leave faces open and say so in `fault`. Never
// throws.
Mesh sprocketSolid(const scene::SprocketSpec& spec, double tolerance);

}  // namespace dentara::exports
