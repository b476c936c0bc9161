// The belt bent along its path, one vertex at a time: the reference for the 3-D view's vertex
// shader, which bends the straight strip every frame, and for picking the belt.
#pragma once

#include "scene/camera_3d.h"
#include "scene/scene_part.h"

namespace dentara::scene {

struct BentVertex {
    Vec3 position{};  // mm, in the set's frame
    Vec3 normal{};
};

// A strip vertex (x along the belt, y across towards the wheels, z through the thickness, mm)
// goes to P + y·n at height z, with P and the unit tangent t the path's position s0 + x/p path
// pitches along the loop and n = (t.y, −t.x); its normal (a, b, c) becomes (a·t + b·n, c).
BentVertex bendVertex(const Bend& bend, Vec3 position, Vec3 normal = {});

}  // namespace dentara::scene
