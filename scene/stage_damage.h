// Which pixels of the stage a frame of motion changes: the boxes the moving parts and the
// overlays covered before and cover now, in pixels, grown by the widest stroke and its
// anti-aliasing. The stage repaints only these; everything else on screen stays as it was.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "scene/stage_overlays.h"
#include "scene/stage_scene.h"
#include "scene/viewport.h"

namespace dentara::scene {

// A rectangle of whole pixels: x .. x + width - 1 by y .. y + height - 1.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Pixels around everything drawn that a box leaves out: half the widest pen (the contact dots,
// 8 px), a pixel of anti-aliasing and a pixel for rounding.
inline constexpr double kDamageMargin = 6;

// Where an object is drawn at a pose, in the world: every wheel's disc about its axis (outline,
// guides, label and marks, whatever the wheel's turn), a carrier's arms, a chain's links or a
// belt's teeth about where they sit, a belt's band, a set's pitch loop, and a rack's body and
// guide lines. Nothing when the pose lacks what the drawing needs: then the whole stage repaints.
std::optional<Box> objectReach(const ObjectDrawing& drawing, const ObjectPose& pose);

// The box of an overlay's points; nothing when it draws nothing.
std::optional<Box> overlayReach(const LineOfAction& overlay);
std::optional<Box> overlayReach(const DimensionOverlay& overlay);

// The pixels a world box covers on `view`, grown by `margin` pixels, rounded outwards and cut
// to the view; empty when none of it shows.
PixelRect pixelRect(const Viewport& view, const Box& world, double margin = kDamageMargin);

// The smallest rectangle holding both (an empty one holds nothing).
PixelRect unite(const PixelRect& a, const PixelRect& b);

// At most `most` rectangles covering every pixel of `rects`: the two whose union adds the
// fewest pixels are merged, again and again. A painter clipped to many rectangles spends more
// on the clipping than a few larger ones cost in extra pixels.
std::vector<PixelRect> coarsen(std::vector<PixelRect> rects, std::size_t most);

// The rectangles to repaint so that nothing drawn crosses their edges: `rects`, grown until every
// item (the pixels one drawn thing covers; none: the whole stage) that meets them lies wholly
// inside one of them, as at most `most` rectangles. Items that meet none are left out of the
// repaint; the others are drawn whole, without a clip, so every pixel repainted is the one a
// repaint of the whole stage gives.
std::vector<PixelRect> closeOver(std::vector<PixelRect> rects,
                                 std::span<const std::optional<PixelRect>> items,
                                 const PixelRect& stage, std::size_t most);

// Whether two rectangles share a pixel.
bool meets(const PixelRect& a, const PixelRect& b);

// What one state of the stage's moving content draws.
struct StageMotion {
    std::span<const ObjectPose> poses;
    const LineOfAction* lineOfAction = nullptr;  // null while hidden
    const DimensionOverlay* dimensions = nullptr;
};

// The pixels that differ between two states of the same scene on the same view: for each object
// whose pose changed and each overlay that changed, the rectangles it covered before and covers
// now. Nothing when the whole stage must be painted (an unbounded object moved, or the number of
// objects differs).
std::optional<std::vector<PixelRect>> motionDamage(const Viewport& view, const StageScene& scene,
                                                   const StageMotion& before,
                                                   const StageMotion& after);

// What a frame of motion repaints: motionDamage merged into a few rectangles (a painter clipped
// to many spends more on the clipping than larger ones cost in extra pixels). Nothing when the
// whole stage must be painted.
std::optional<std::vector<PixelRect>> frameDamage(const Viewport& view, const StageScene& scene,
                                                  const StageMotion& before,
                                                  const StageMotion& after);

}  // namespace dentara::scene
