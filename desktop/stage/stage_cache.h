// What the 2-D stage keeps between frames: the Qt paths of each object drawing for as long as
// the drawing lives, each wheel's body flattened for the zoom of the moment, the backdrop while
// its view stays, and the layer images that dimmed and translucent groups are drawn into.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/document/settings.h"
#include "scene/stage_scene.h"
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

}  // namespace dentara::views
