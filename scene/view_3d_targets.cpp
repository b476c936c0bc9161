// The 3-D view's pick targets, fit corners, top faces and marker handles.
#include "scene/view_3d_targets.h"

#include <algorithm>
#include <cmath>

namespace dentara::scene {

// Uses the part's own top height when given, else half the solid's thickness.
double topFace(const ScenePart& part) {
    return part.topZ.value_or(solidThickness(part) / 2);
}

// Turns the marker's point by the pose's rotation plus `top` and then moves it to the pose's
// position. The height comes from topFace, not from `top`. `part.decor` must be set.
Vec3 markerCentre(const ScenePart& part, double top) {
    const double turn = part.pose.rot + top;
    const double c = std::cos(turn), s = std::sin(turn);
    const Point m{part.decor->marker.x, part.decor->marker.y};
    return {part.pose.x + c * m.x - s * m.y, part.pose.y + s * m.x + c * m.y, topFace(part)};
}

// For a bent pose with a band, the box is built around the drive path rather than the bounds. It
// runs from −RA − e to d + RB + e across and ±(max(RA, RB) + e) up and down, where e is the band's
// larger offset. With RA = 10, RB = 20, d = 50 and a band of [−2, 3], e = 3, h = 23 and x runs
// from −13 to 73.
std::array<Point, 4> fitCorners(const Pose& pose, const PartBounds& b) {
    std::array<Vec3, 4> box{};
    if (pose.bend && b.band) {
        const solver::DrivePath& p = pose.bend->path;
        const double e = std::max(-(*b.band)[0], (*b.band)[1]);
        const double h = std::max(p.RA, p.RB) + e;
        box = {Vec3{-p.RA - e, -h, 0}, Vec3{p.d + p.RB + e, -h, 0}, Vec3{-p.RA - e, h, 0},
               Vec3{p.d + p.RB + e, h, 0}};
    } else {
        box = {Vec3{b.x0, b.y0, 0}, Vec3{b.x1, b.y0, 0}, Vec3{b.x0, b.y1, 0}, Vec3{b.x1, b.y1, 0}};
    }
    std::array<Point, 4> corners{};
    // The corners go to the world one by one and drop their height. The order is (x0, y0), (x1,
    // y0), (x0, y1), (x1, y1).
    for (std::size_t i = 0; i < box.size(); ++i) {
        const Vec3 w = toWorld(pose, box[i]);
        corners[i] = {w.x, w.y};
    }
    return corners;
}

// Parts and solids are paired by index, and any surplus in the longer span is ignored. Each pair
// adds one target and four fit corners. zTop only grows, from the value ViewTargets starts with.
ViewTargets viewTargets(std::span<const ScenePart> parts, std::span<const SolidExtent> solids) {
    ViewTargets out;
    const std::size_t n = std::min(parts.size(), solids.size());
    out.targets.reserve(n);
    out.corners.reserve(4 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const ScenePart& part = parts[i];
        const PartBounds& bounds = solids[i].bounds;
        out.targets.push_back({.id = part.id,
                               .pose = part.pose,
                               .bounds = bounds,
                               .rack = part.pose.rack.has_value()});
        out.zTop = std::max(out.zTop, bounds.z1);
        for (const Point& c : fitCorners(part.pose, bounds)) out.corners.push_back(c);
    }
    return out;
}

std::vector<Handle> markerHandles(std::span<const ScenePart> parts,
                                  std::span<const SolidExtent> solids, const Camera& cam,
                                  double width, double height, HandleRules rules) {
    std::vector<Handle> handles;
    // Handles exist only while the train is stopped and marks are shown. Otherwise the result is
    // empty.
    if (!rules.stopped || !rules.marks) return handles;
    // The aspect divides by at least 1, so a zero-height view still yields a finite matrix.
    const Mat4 viewProjection =
        multiply(projectionMatrix(cam, width / std::max(1.0, height)), viewMatrix(cam));
    const std::size_t n = std::min(parts.size(), solids.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ScenePart& part = parts[i];
        // The hand turn holds a wheel about its own fixed axis: no rack, no planet.
        if (!part.decor || !(part.decor->marker.r > 0) || part.member.empty() || part.pose.rack ||
            part.member.starts_with("planet"))
            continue;
        auto handle = projectHandle(viewProjection, markerCentre(part, solids[i].top),
                                    part.decor->marker.r, width, height);
        // A marker that projectHandle rejects gives no handle.
        if (!handle) continue;
        handle->id = part.id;
        handle->member = part.member;
        handles.push_back(std::move(*handle));
    }
    return handles;
}

}  // namespace dentara::scene
