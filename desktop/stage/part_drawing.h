// What each part kind looks like on the 2-D stage: gears and internal gears, planetary sets,
// racks, chains and belts, with their guides, construction curves, marks and labels; and the
// two overlays, the line of action and the dimensions. Which parts a frame draws, in which
// band and layer, is the frame's business (stage_paint.cpp).
#pragma once

#include <QPainter>
#include <QPen>
#include <QRect>
#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

#include "core/document/settings.h"
#include "desktop/stage/stage_cache.h"
#include "desktop/stage/stage_theme.h"
#include "scene/stage_overlays.h"
#include "scene/stage_pointer.h"
#include "scene/stage_scene.h"

namespace dentara::views {

// A pen whose width is in screen pixels whatever the zoom.
QPen cosmeticPen(const QColor& colour, double width, Qt::PenCapStyle cap = Qt::FlatCap,
                 Qt::PenJoinStyle join = Qt::MiterJoin);

// What drawing the parts of one frame reads besides the parts themselves.
struct PartContext {
    const document::Settings& settings;
    StageColours colours;
    QTransform world;           // millimetres, y up, to the stage's pixels
    double px = 1;              // mm per pixel
    int width = 0, height = 0;  // the stage, pixels
    // The pixels the painter's band spans (the whole stage when it has none): guide circles
    // are cut to them.
    QRect rows;
    std::optional<scene::Hit> hover;  // a body under the pointer
    PathCache& cache;                 // the flattened wheel bodies
    // Draws into a transparent layer laid down at an opacity, so the group fades as one.
    std::function<void(QPainter&, double, const std::function<void(QPainter&)>&)> inLayer;
};

// One object as `pose` places it, from the paths the cache built for `drawing`.
void drawPart(QPainter& p, const PartContext& ctx,
              const std::shared_ptr<const scene::ObjectDrawing>& drawing, const ObjectPaths& paths,
              const scene::ObjectPose& pose, const scene::ObjectClasses& classes);

// The line of action and its contact points.
void drawLineOfAction(QPainter& p, const PartContext& ctx, const scene::LineOfAction& loa);

// The dimension lines, arcs and their text.
void drawDimensions(QPainter& p, const PartContext& ctx, const scene::DimensionOverlay& dims);

}  // namespace dentara::views
