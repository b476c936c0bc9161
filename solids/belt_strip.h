// The belt as a straight strip of whole pitches with its teeth, and the same strip bent round
// the belt path of its wheel set. The 3-D view bends the straight strip as it runs; the bent
// mesh serves where a closed belt is wanted whole.
#pragma once

#include "core/mesh/wheel_sets.h"
#include "scene/scene_part.h"
#include "solids/mesh.h"

namespace dentara::exports {

// The strip in its own frame: x along the belt from −pitch/2 to (count − ½)·pitch, y from the
// pitch line towards the wheels, z across the belt from −width/2 to width/2 (mm). Points are
// spaced so that the strip bent round `bendRadius` keeps within `tolerance` (mm; 0.01 when not
// positive, never below 1e-4). The strip has no end faces: bent into the closed belt its ends
// meet. `y0` reports the back face and `y1` the tooth tops. A count below 1, or a pitch, back
// thickness or width that is not positive, gives an empty mesh. Never throws.
Mesh beltStrip(const scene::BeltSpec& spec, double width, double tolerance);

// The strip bent round `path` (the set's frame): a strip point (x, y, z) goes to P + y·n at
// height z, with P and the unit tangent t the path's position `s0` + x/p path pitches along the
// loop (p the path's pitch) and n = (t.y, −t.x), towards the wheels. When the strip is exactly
// as long as the loop, its last cross-section is joined onto its first, which closes the belt.
// The bend mirrors the strip, so every triangle is turned round to keep facing outwards.
Mesh bendBelt(const Mesh& strip, const solver::DrivePath& path, double s0);

}  // namespace dentara::exports
