// What the 3-D view reads of its shown parts each frame besides drawing them: the pick targets,
// the corners and height its fit frames, each part's top face and the first-tooth markers'
// handles. The solids' extents come from solids/solid_extent.h (or the view's own cache
// of the same numbers); the shapes' maths is pick_3d.h and camera_3d.h.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/common/point.h"
#include "scene/camera_3d.h"
#include "scene/pick_3d.h"
#include "scene/scene_part.h"

namespace dentara::scene {

// What the view reads of one part's solid: the bounds it picks and fits by, and the helix twist
// at its top face, which turns the marker and label drawn there.
struct SolidExtent {
    PartBounds bounds{};
    double top = 0;  // rad about z; 0 for straight teeth and racks
    friend bool operator==(const SolidExtent&, const SolidExtent&) = default;
};

// The height of a part's top face, where its decorations lie: `topZ`, else half its solid
// thickness, mm.
double topFace(const ScenePart& part);

// The centre of a wheel's first-tooth marker on its top face turned by rot + `top` (rad), world
// mm. The part must carry a decoration record.
Vec3 markerCentre(const ScenePart& part, double top);

// The four corners of a part's x-y box in the world, mm: its bounds' box through its pose, or
// for the belt the box −RA − e … d + RB + e by ±(max(RA, RB) + e) in the set's frame, with e
// the band's larger reach from the pitch line (a belt's own box is empty: it is bent on the
// card).
std::array<Point, 4> fitCorners(const Pose& pose, const PartBounds& bounds);

// What a frame's fit and picking read.
struct ViewTargets {
    std::vector<PickTarget> targets{};  // one per part, in the parts' order
    std::vector<Point> corners{};       // four per part, world mm
    double zTop = 0;                    // the highest top of the bounds, mm; at least 0
};

// The targets of `parts`, `solids` holding each part's extent in the same order (parts beyond
// the shorter list are left out).
ViewTargets viewTargets(std::span<const ScenePart> parts, std::span<const SolidExtent> solids);

// When the markers can be held: only while the train stands still and centre marks are shown.
struct HandleRules {
    bool stopped = false;
    bool marks = true;
};

// The handles of the wheels among `parts` that carry a marker and a member, racks and planets
// excepted, seen by `cam` on a `width` × `height` surface (pixels, y down); `solids` as above.
// Empty unless `rules` allow them; a marker behind the eye has none.
std::vector<Handle> markerHandles(std::span<const ScenePart> parts,
                                  std::span<const SolidExtent> solids, const Camera& cam,
                                  double width, double height, HandleRules rules);

}  // namespace dentara::scene
