// The solid of any scene part: the builder its payload asks for.
#pragma once

#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// A part with a sprocket payload gets the sprocket solid, one with a link the chain link, one
// with a belt the straight belt strip as wide as the part; any other part the toothed solid of
// its solid payload, or without one its local loops extruded straight, as thick as the part
// (5 mm when it has no positive thickness). `tolerance` in mm. Never throws.
Mesh buildSolid(const scene::ScenePart& part, double tolerance);

}  // namespace dentara::exports
