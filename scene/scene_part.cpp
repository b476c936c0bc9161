// Placing a part's local points, and the small texts of the part record.
#include "scene/scene_part.h"

#include <cmath>

namespace dentara::scene {

std::string_view guideClassName(GuideClass kind) {
    switch (kind) {
        case GuideClass::Root:
            return "root";
        case GuideClass::Base:
            return "base";
        case GuideClass::Ref:
            return "ref";
        case GuideClass::Tip:
            return "tip";
    }
    // A value outside the four named kinds falls back to "ref".
    return "ref";
}

std::string_view linkKindName(LinkKind kind) {
    return kind == LinkKind::Inner ? "inner" : "outer";
}

Point placePoint(const Pose& pose, Point local) {
    if (pose.rack) {
        const solver::RackFrame& f = pose.rack->frame;
        // A rack point (u, v) lands at origin + (u + shift)·ex + v·ey; the pose's x, y and rot are
        // not read.
        return f.origin + f.ex * (local.x + pose.rack->shift) + f.ey * local.y;
    }
    // Otherwise the point turns by rot, then moves to (x, y): with rot = π/2, local (1, 0) lands
    // at (x, y + 1).
    const double c = std::cos(pose.rot), s = std::sin(pose.rot);
    return {pose.x + c * local.x - s * local.y, pose.y + s * local.x + c * local.y};
}

double solidThickness(const ScenePart& part) {
    // NaN, infinity, zero and negative thicknesses all give kDefaultThickness.
    return std::isfinite(part.thickness) && part.thickness > 0 ? part.thickness : kDefaultThickness;
}

}  // namespace dentara::scene
