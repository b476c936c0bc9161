// The stage's cache: building the Qt paths of a drawing once, priming them for painters on
// several threads, flattening wheel bodies per zoom level, and keeping the backdrop and layers.
#include "desktop/stage/stage_cache.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "desktop/stage/part_drawing.h"
#include "desktop/stage/paths.h"
#include "desktop/stage/stage_backdrop.h"
#include "desktop/stage/stage_theme.h"

namespace dentara::views {

namespace {

// Bodies are flattened to this many pixels of chord error, at most a fraction of a pixel so
// that the anti-aliased outline shows no corners; the flattening is made again once the zoom
// has changed by kReflattenFactor either way.
constexpr double kFlatPixels = 0.2;
constexpr double kReflattenFactor = 1.5;
// Wheels larger than this on screen (pixels of radius) are drawn from their curves.
constexpr double kMaxFlatRadius = 4000;

ConstructionPaths constructionPaths(const scene::Construction& c) {
    ConstructionPaths paths;
    for (const auto& [type, segments] : c.curves)
        paths.curves.push_back({curveColour(type), segmentsPath({segments})});
    paths.handles = polylinePath(c.handles);
    for (const Point p : c.controls) paths.controls.push_back(toQt(p));
    for (const Point p : c.anchors) paths.anchors.push_back(toQt(p));
    return paths;
}

ObjectPaths buildPaths(const scene::ObjectDrawing& d) {
    ObjectPaths paths;
    for (const scene::WheelDrawing& w : d.wheels) {
        double reach = 0;
        for (const Polyline& loop : w.outline)
            for (const Point q : loop) reach = std::max(reach, length(q));
        paths.wheels.push_back({.body = toPainterPath(w.body),
                                .construction = constructionPaths(w.construction),
                                .label = polylinePath(w.label),
                                .flatBody = {},
                                .flatPx = 0,
                                .reach = reach});
    }
    if (d.rack) {
        if (!d.rack->body.segments.empty()) paths.rackBody = toPainterPath({d.rack->body});
        paths.rackConstruction = constructionPaths(d.rack->construction);
    }
    if (d.chain) {
        paths.outerLink = toPainterPath(d.chain->outerLink);
        for (const Loop& loop : d.chain->innerLink)
            paths.innerLink.push_back(toPainterPath({loop}));
    }
    if (d.belt) {
        paths.band = polylinePath({d.belt->band}, true);
        if (!d.belt->tooth.segments.empty()) paths.beltTooth = toPainterPath({d.belt->tooth});
    }
    return paths;
}

// Qt works out some of a path's data the first time it is drawn (its bounds, the form the paint
// engine reads) and keeps it in the path's shared data. Doing that for the paths the cache
// keeps, on the thread that builds them, lets the painters of several bands draw them at once.
class Primer {
public:
    Primer() : pixel_(1, 1, QImage::Format_ARGB32_Premultiplied), p_(&pixel_) {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.setTransform(QTransform::fromTranslate(-1e6, -1e6));  // nothing reaches the pixel
        p_.setBrush(Qt::black);
        p_.setPen(cosmeticPen(Qt::black, 1));
    }

    void operator()(const QPainterPath& path) {
        if (path.isEmpty()) return;
        p_.drawPath(path);
        path.boundingRect();
        path.controlPointRect();
    }
    void operator()(const ConstructionPaths& c) {
        for (const auto& curve : c.curves) (*this)(curve.second);
        (*this)(c.handles);
    }
    void operator()(const ObjectPaths& paths) {
        for (const WheelPaths& w : paths.wheels) {
            (*this)(w.body);
            (*this)(w.construction);
            (*this)(w.label);
        }
        (*this)(paths.rackBody);
        (*this)(paths.rackConstruction);
        (*this)(paths.outerLink);
        for (const QPainterPath& piece : paths.innerLink) (*this)(piece);
        (*this)(paths.band);
        (*this)(paths.beltTooth);
    }

private:
    QImage pixel_;
    QPainter p_;
};

}  // namespace

PathCache::Entry& PathCache::entryFor(const std::shared_ptr<const scene::ObjectDrawing>& drawing) {
    auto it = entries_.find(drawing.get());
    if (it == entries_.end() || it->second.drawing != drawing) {
        it = entries_.insert_or_assign(drawing.get(), Entry{drawing, buildPaths(*drawing)}).first;
        Primer()(it->second.paths);
    }
    return it->second;
}

const ObjectPaths& PathCache::pathsFor(const std::shared_ptr<const scene::ObjectDrawing>& drawing) {
    return entryFor(drawing).paths;
}

void PathCache::keepOnly(const scene::StageScene& scene) {
    std::erase_if(entries_, [&scene](const auto& entry) {
        return std::none_of(
            scene.objects.begin(), scene.objects.end(),
            [&entry](const scene::SceneEntry& e) { return e.drawing.get() == entry.first; });
    });
}

const QPainterPath& PathCache::body(const std::shared_ptr<const scene::ObjectDrawing>& drawing,
                                    std::size_t wheel, double px) {
    WheelPaths& w = entryFor(drawing).paths.wheels.at(wheel);
    if (!(px > 0) || w.reach / px > kMaxFlatRadius) return w.body;
    const bool fresh =
        w.flatPx > 0 && px < w.flatPx * kReflattenFactor && px > w.flatPx / kReflattenFactor;
    if (!fresh) {
        // Flattened finely enough for the most zoomed-in px this flattening serves.
        const double tolerance = kFlatPixels * px / kReflattenFactor;
        std::vector<Polyline> loops;
        for (const Loop& loop : drawing->wheels.at(wheel).body)
            if (!loop.segments.empty())
                loops.push_back(geometry::flatten(loop.segments, tolerance));
        w.flatBody = polylinePath(loops, true);
        w.flatBody.setFillRule(Qt::OddEvenFill);
        w.flatPx = px;
        Primer()(w.flatBody);
    }
    return w.flatBody;
}

QImage& PathCache::layer(std::size_t store, std::size_t depth, QSize size, qreal dpr,
                         const std::optional<QRect>& rows) {
    std::deque<QImage>& layers = layers_[std::min(store, layers_.size() - 1)];
    if (layers.size() <= depth) layers.resize(depth + 1);
    QImage& image = layers[depth];
    if (image.size() != size) image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    const QRect clear = rows ? *rows & image.rect() : image.rect();
    const auto bytes = static_cast<std::size_t>(clear.width()) * 4;
    for (int y = clear.top(); y <= clear.bottom(); ++y)
        std::memset(image.scanLine(y) + static_cast<std::ptrdiff_t>(clear.left()) * 4, 0, bytes);
    return image;
}

const QImage& PathCache::backdrop(const BackdropKey& key, const std::function<QImage()>& compose) {
    if (backdropKey_ != key) {
        backdrop_ = compose();
        backdropKey_ = key;
        backdropRows_ = firstAlikeRows(backdrop_);
    }
    return backdrop_;
}

}  // namespace dentara::views
