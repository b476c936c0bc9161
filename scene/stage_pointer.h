// The rules of the pointer on the 2-D stage: what lies under it (the same shapes the stage
// draws, topmost first), when a press becomes a drag, how a pan keeps the grabbed point under
// the pointer, how the wheel zooms, and which part a first-tooth marker hands to the clock.
// The Qt stage turns events into these calls.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "core/solver/kinematics.h"
#include "scene/stage_scene.h"
#include "scene/viewport.h"

namespace dentara::scene {

// A press that moves more than this many pixels from where it went down is a drag; up to it, a
// click.
inline constexpr double kDragThreshold = 4;
// Wheel zoom: the view grows by exp(Δ·rate) for a vertical wheel delta Δ (pixels, positive
// away from the content: zooming out). With Ctrl held (touch-pad pinching) the rate is larger.
inline constexpr double kWheelZoomRate = 0.0015;
inline constexpr double kPinchZoomRate = 0.01;
// While the train stands still a first-tooth marker answers the pointer this many pixels beyond
// its edge (half of a 14-pixel stroke).
inline constexpr double kMarkerReach = 7;

// What lies under the pointer.
struct Hit {
    ObjectId id{};
    int wheel = -1;        // the wheel whose body or marker was hit; -1 for links, belts, racks
    bool marker = false;   // a first-tooth marker
    std::string member{};  // the marker's member: "body", "ring", "sun", "planet:" index, "A", "B"
    friend bool operator==(const Hit&, const Hit&) = default;
};

// The topmost object element at `world` (mm) among the scene's objects at their poses: first-
// tooth markers above bodies (bodies filled even-odd, so a bore lets the pointer through), chain
// links and belts above their wheels. While `stopped`, markers reach kMarkerReach pixels (`px`
// mm each) further, except a planet's, which lets the pointer through. Guides, labels, centre
// marks and hubs do not catch the pointer.
std::optional<Hit> hitTest(const StageScene& scene, std::span<const ObjectPose> poses, Point world,
                           double px, bool stopped);

// Whether the pointer has gone more than kDragThreshold pixels from the press.
bool isDrag(Point pressPixel, Point pixel);

// The factor a wheel delta zooms by.
double wheelFactor(double delta, bool ctrl);

// A pan's anchor: the viewport at the press, whose inverse transform maps the pointer for the
// whole drag, and the press point in screen-oriented world coordinates.
struct PanAnchor {
    Viewport view{};
    Point press{};
};
PanAnchor anchorPan(const Viewport& view, Point pixel);

// The rectangle origin that puts the world point grabbed at the press under `pixel`.
Point panOrigin(const PanAnchor& anchor, Point pixel);

// A wheel zoom about the point under `pixel`: a pending pan target is taken first, so that the
// zoom is about the point the pointer shows once the view has caught up.
Viewport zoomAtPixel(Viewport view, Point pixel, double factor);

// The part a marker's member names, for the clock's hand turn; nothing for an unknown member.
std::optional<solver::DriveHand> handPart(ObjectId id, std::string_view member);

}  // namespace dentara::scene
