// The 2-D stage's viewport: the view rectangle, the world length of one pixel, smooth panning,
// gliding zooms, zooming about a point, the zoom commands and the scale read-out. Records and
// free functions with the time passed in (ms); the Qt stage owns one Viewport and draws it.
#pragma once

#include <optional>
#include <string>

#include "core/common/point.h"
#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"

namespace dentara::scene {

// A rectangle in screen-oriented world coordinates: x to the right, y downwards (world y = −y),
// mm. The stage shows it as large as fits, centred, at equal scale on both axes.
struct ViewRect {
    double x = -100, y = -100, w = 200, h = 200;
    friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

// A box in world coordinates, y up, mm.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// The smallest box holding both.
Box unite(const Box& a, const Box& b);

// A zoom transition from one rectangle to another, started at `start` (ms); without a start
// time it starts at the next step.
struct Glide {
    ViewRect from{}, to{};
    std::optional<double> start{};
    friend bool operator==(const Glide&, const Glide&) = default;
};

// Length of a glide, ms.
inline constexpr double kGlideMs = 420;
// The margin the zoom commands leave around what they show.
inline constexpr double kZoomMargin = 1.12;
// Wheel zooms stop when the smaller side reaches kMinViewSide or the larger kMaxViewSide, mm.
inline constexpr double kMinViewSide = 0.2;
inline constexpr double kMaxViewSide = 100000;
// A pan snaps onto its target once within this many pixels (|Δx| + |Δy|).
inline constexpr double kPanSnapPixels = 0.01;
// The 100 % zoom: one millimetre shown as one millimetre on a 96 pixel-per-inch screen.
inline constexpr double kActualSizePx = 25.4 / 96;

struct Viewport {
    ViewRect rect{};
    int width = 1, height = 1;         // the stage in pixels
    std::optional<Point> panTarget{};  // a rectangle origin the view approaches
    std::optional<Glide> glide{};
    std::optional<double> lastStep{};  // time of the previous step, ms
    friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The stage's size, each side at least 1 pixel; the rectangle stays.
Viewport resize(Viewport view, int width, int height);

// max(w / W, h / H): the world length of one screen pixel, mm.
double pxOf(const Viewport& view);

// The world rectangle the stage shows (more than `rect` along one axis), y up.
Box visibleWorld(const Viewport& view);

// A stage pixel point (y down, from the stage's top left) as a world point (y up), and back.
Point clientToWorld(const Viewport& view, Point pixel);
Point worldToClient(const Viewport& view, Point world);

// Shows the world bounds with `margin` around them: a rectangle at least 1 mm on each side,
// centred on the bounds. Any pan target is dropped; with `glide` a glide starts at `now` (ms;
// none: at the next step), otherwise the rectangle is taken at once.
Viewport setView(Viewport view, const Box& bounds, bool glide, std::optional<double> now,
                 double margin = kZoomMargin);

// Zooms to `px` (mm per pixel) about the current centre, with a glide or at once.
Viewport setScale(Viewport view, double px, bool glide, std::optional<double> now);

// Zooms by `factor` about `point` (screen-oriented world coordinates), keeping that point where
// it is on the stage. A glide stops and a pending pan target is taken at once; the factor is
// limited so that the sides stay within kMinViewSide and kMaxViewSide.
Viewport zoomAt(Viewport view, Point point, double factor);

// Sets the origin (x, y) the view rectangle approaches.
Viewport panTo(Viewport view, Point origin);

// Ends a running glide where it stands.
Viewport stopGlide(Viewport view);

// Advances the pan smoothing (half the remaining way per 1/60 s) and the glide (eased by
// 1 − (1 − r)³ over kGlideMs) to `now` (ms). Steps are at most 0.1 s; the first is 1/60 s.
Viewport step(Viewport view, double now);

// A glide runs.
bool animating(const Viewport& view);
// Neither a glide nor a pan is under way: the next step changes nothing.
bool settled(const Viewport& view);

// The saved view (centre c, k mm per pixel) shown at once without margin. Nothing when k is
// not positive or the stage is not more than 1 pixel on each side.
std::optional<Viewport> restoreView(Viewport view, const document::View2d& saved);

// ---- Zoom commands ---------------------------------------------------------------------------

// "all", "selection", "connection", "100%".
enum class ZoomTarget { All, Selection, Connection, ActualSize };

// The world box of one object by its geometry and kinematic state; nothing for an object that
// has neither, or a kind without extent.
std::optional<Box> objectBounds(const pass::ObjectGeometry& geometry,
                                const solver::ObjectState& state);

// What a zoom command shows: every object for All (and for Selection or Connection while
// nothing is selected, or when the selection has no bounds); the selected object; or the
// selected object with its parent and children. Nothing when no object has bounds.
std::optional<Box> zoomBounds(const document::Document& doc, const pass::GeometryResult& geo,
                              const solver::Kinematics& kin, ZoomTarget target);

// The zoom command applied: ActualSize sets kActualSizePx; the others show their bounds with
// kZoomMargin. A command with nothing to show leaves the view as it is.
Viewport zoom(Viewport view, ZoomTarget target, const document::Document& doc,
              const pass::GeometryResult& geo, const solver::Kinematics& kin, bool glide,
              std::optional<double> now);

// ---- Scale read-out --------------------------------------------------------------------------

// "SCALE 100%" at kActualSizePx: the percentage whole from 10 up, with one decimal from 1, and
// with two significant digits below 1. "SCALE —" for a px that is not a positive number.
std::string scaleReadout(double px);

}  // namespace dentara::scene
