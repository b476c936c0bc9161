/*
 * Picks the mesh builder from whichever payload a part carries, checked in a fixed order:
 * sprocket, link, belt, solid, then plain extrusion.
 */
#include "solids/build_solid.h"

#include "solids/belt_strip.h"
#include "solids/chain_link_solid.h"
#include "solids/sprocket_solid.h"
#include "solids/toothed_solid.h"

namespace dentara::exports {

Mesh buildSolid(const scene::ScenePart& part, double tolerance) {
    if (part.sprocket) return sprocketSolid(*part.sprocket, tolerance);
    if (part.link) return chainLinkSolid(*part.link, tolerance);
    // Sprockets and links set their own widths, so the part's thickness is needed only from here
    // on.
    const double thickness = scene::solidThickness(part);
    if (part.belt) return beltStrip(*part.belt, thickness, tolerance);
    if (part.solid) return toothedSolid(*part.solid, thickness, tolerance);
    return toothedSolid({.teeth = part.localLoops,
                         .plain = {},
                         .helix = {},
                         .radius = 0,
                         .groove = {},
                         .rack = false},
                        thickness, tolerance);
}

}  // namespace dentara::exports
