// Painting one frame of the 2-D stage with QPainter: the backdrop, the objects level by level,
// the two overlays and the bottom bar, all of the stage or the part a region asks for, on one
// thread or in bands across several. What to draw and where comes from scene/; how the
// backdrop and each part look is stage_backdrop's and part_drawing's, what is kept between
// frames stage_cache's.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/settings.h"
#include "core/units/quantities.h"
#include "desktop/stage/stage_cache.h"
#include "desktop/stage/stage_theme.h"
#include "scene/stage_overlays.h"
#include "scene/stage_pointer.h"
#include "scene/stage_scene.h"
#include "scene/stroke_strip.h"
#include "scene/viewport.h"

namespace dentara::views {

// The bottom bar: the status line's lines and hint, and the scale read-out.
struct StageBar {
    std::vector<scene::StrokeStrip> lines;
    std::optional<scene::StrokeStrip> hint;
    scene::StrokeStrip scale;
};

// Everything one frame reads.
struct StagePicture {
    const scene::Viewport& view;
    const scene::StageScene& scene;
    std::span<const scene::ObjectPose> poses;
    std::span<const scene::ObjectClasses> classes;
    const document::Settings& settings;
    bool metric = true;  // the grid's steps
    const scene::LineOfAction& lineOfAction;
    const scene::DimensionOverlay& dimensions;
    std::optional<scene::Hit> hover;  // a body under the pointer
    const StageBar& bar;
    // The pixels to paint; null: all. The backdrop is laid there and everything that meets it
    // is drawn whole, unclipped (scene::closeOver), so they come out as in a whole repaint;
    // or, painted confined to them (paintStageInBands), drawn there only.
    const QRegion* region = nullptr;
};

// The bar's height and its inset from the stage's sides, pixels.
inline constexpr int kBarHeight = 40;
inline constexpr int kBarInset = 16;

// The rectangle of the scale read-out on a stage of this size, pixels.
QRect scaleReadoutRect(const StageBar& bar, int width, int height);

// The status line along the bottom of a `width` × `height` surface: its lines, its fainter
// hint and, when it has one, the scale read-out at the right end.
void paintStatusBar(QPainter& painter, const StageBar& bar, const QColor& colour, int width,
                    int height);

// Paints the stage onto `painter`, whose device is `view.width` × `view.height` pixels: all of
// it, or the picture's region.
void paintStage(QPainter& painter, const StagePicture& picture, PathCache& cache);

// Paints the stage onto `target`, an image of the stage's size, as paintStage does: in
// horizontal bands, one a thread of Qt's global pool, painted at once on those of its threads
// that are free (all on the calling thread when none is, or when that is one of them). The
// raster engine hands every large translucent fill made outside that pool to it in pieces and
// waits for each; from one of its threads it fills in place. The bands lie where they lie
// whatever the picture's region, so a part repainted comes out as in a whole repaint.
// `clip` (device pixels; it should cover the picture's region) confines the painting: the
// backdrop is laid there and what meets it is drawn there only, no pixel beyond it changing;
// without it what meets the region is drawn whole (scene::closeOver).
void paintStageInBands(QImage& target, const StagePicture& picture, PathCache& cache,
                       const QRegion* clip = nullptr);

}  // namespace dentara::views
