// The belt's bend, vertex by vertex.
#include "scene/belt_bend.h"

namespace dentara::scene {

BentVertex bendVertex(const Bend& bend, Vec3 position, Vec3 normal) {
    // A zero or negative pitch falls back to 1, so the division stays finite and x is then taken
    // directly in path pitches.
    const double p = bend.path.p > 0 ? bend.path.p : 1;
    const solver::PathPoint at = solver::pathPosition(bend.path, bend.s0 + position.x / p);
    const Point t = at.tangent;
    // n is t turned a quarter turn clockwise, so it stays a unit vector at right angles to the
    // path.
    const Point n{t.y, -t.x};
    const Point placed = at.point + n * position.y;
    const Point turned = t * normal.x + n * normal.y;
    return {.position = {placed.x, placed.y, position.z}, .normal = {turned.x, turned.y, normal.z}};
}

}  // namespace dentara::scene
