// Painting one frame of the 2-D stage with QPainter: grid, objects level by level, the two
// overlays and the bottom bar. What to draw and where comes from scene/; this file only
// draws it, keeping the Qt paths of each object drawing for as long as the drawing lives.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/document/settings.h"
#include "core/units/quantities.h"
#include "desktop/stage/stage_theme.h"
#include "scene/stage_overlays.h"
#include "scene/stage_pointer.h"
#include "scene/stage_scene.h"
#include "scene/stroke_strip.h"
#include "scene/viewport.h"

namespace dentara::views {

// Construction curves and nodes as paths, in the outline's frame.
struct ConstructionPaths {
    std::vector<std::pair<QColor, QPainterPath>> curves;
    QPainterPath handles;
    std::vector<QPointF> controls, anchors;
};

struct WheelPaths {
    QPainterPath body;  // even-odd: holes cut out
    ConstructionPaths construction;
    QPainterPath label;
    // The body flattened into lines for the zoom it was last drawn at (see PathCache::body).
    QPainterPath flatBody;
    double flatPx = 0;  // mm per pixel the flattening was made for; 0: none yet
    double reach = 0;   // the body's largest radius, mm
};

// The Qt paths of one object drawing, built once per drawing.
struct ObjectPaths {
    std::vector<WheelPaths> wheels;
    QPainterPath rackBody;  // "length" racks
    ConstructionPaths rackConstruction;
    QPainterPath outerLink;
    std::vector<QPainterPath> innerLink;  // plate, then roller and pin at each end
    QPainterPath band;                    // closed middle line of a belt
    QPainterPath beltTooth;
};

// What the backdrop (background and grid) was drawn for.
struct BackdropKey {
    scene::ViewRect rect{};
    int width = 0, height = 0;
    double dpr = 1;
    document::Theme theme = document::Theme::Blueprint;
    bool grid = true;
    bool metric = true;
    friend bool operator==(const BackdropKey&, const BackdropKey&) = default;
};

// What the stage keeps between frames: the Qt paths of the drawings on the stage, keyed by the
// shared drawing they were built from, and the backdrop while its view stays.
class PathCache {
public:
    const ObjectPaths& pathsFor(const std::shared_ptr<const scene::ObjectDrawing>& drawing);

    // A wheel's body for drawing at `px` mm per pixel: flattened into lines once per zoom
    // level rather than by every fill and stroke; the curves themselves when the wheel is so
    // large on screen that flattening all of it would cost more than it saves.
    const QPainterPath& body(const std::shared_ptr<const scene::ObjectDrawing>& drawing,
                             std::size_t wheel, double px);
    // Forgets the paths of drawings no longer in the scene.
    void keepOnly(const scene::StageScene& scene);
    std::size_t size() const { return entries_.size(); }

    // The backdrop drawn for `key`: the kept one, or compose()'s, kept from now on.
    const QImage& backdrop(const BackdropKey& key, const std::function<QImage()>& compose);
    // For each row of the backdrop, the first row with the same pixels: most rows hold only the
    // grid's vertical lines, so a copy of them reads a few rows that stay in the cache.
    std::span<const int> backdropRows() const { return backdropRows_; }

    // A transparent image of `size` pixels for drawing a group that fades as one: the same
    // buffers from frame to frame, one per nesting `depth` (a dimmed object's translucent belt
    // is a layer inside a layer) in each `store` (each painter of a stage painted in bands has
    // one). Cleared for each use: all of it, or only `rows` (device pixels), when its painter
    // draws nowhere else.
    QImage& layer(std::size_t store, std::size_t depth, QSize size, qreal dpr,
                  const std::optional<QRect>& rows);
    // The most painters that paint one stage at once.
    static constexpr std::size_t kBands = 4;

private:
    struct Entry {
        std::shared_ptr<const scene::ObjectDrawing> drawing;
        ObjectPaths paths;
    };
    Entry& entryFor(const std::shared_ptr<const scene::ObjectDrawing>& drawing);
    std::unordered_map<const scene::ObjectDrawing*, Entry> entries_;
    QImage backdrop_;
    std::vector<int> backdropRows_;
    std::optional<BackdropKey> backdropKey_;
    // A deque: opening a deeper layer keeps the images of the layers open around it in place.
    std::array<std::deque<QImage>, kBands> layers_;
};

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
