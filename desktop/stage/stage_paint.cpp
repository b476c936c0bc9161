// The stage's QPainter drawing. Every line width and dash length is in screen pixels: pens are
// cosmetic, so they keep their width whatever the zoom (the belt's band, whose width is a world
// length, is the exception). Guide circles, rack guides, pitch loops and dimension lines are
// drawn in pixels from their screen-space pieces, so huge circles cost only what shows.
#include "desktop/stage/stage_paint.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "desktop/stage/paths.h"
#include "scene/grid.h"
#include "scene/screen_paths.h"
#include "scene/stage_damage.h"

namespace dentara::views {

namespace {

using scene::ObjectClasses;
using scene::ObjectDrawing;
using scene::ObjectPose;
using scene::Place;

// Opacities and widths of the stage's elements (pixels).
constexpr double kHubWidth = 0.8, kHubOpacity = 0.75;
constexpr double kMarkOpacity = 0.85;
constexpr double kLabelWidth = 0.8;
constexpr double kCurveWidth = 2.2;
constexpr double kHandleWidth = 0.8, kControlDot = 3.5, kAnchorDot = 4;
constexpr double kLineOfActionWidth = 1.5, kLineOfActionOpacity = 0.85, kContactDot = 8;
constexpr double kArmsOpacity = 0.55;
constexpr double kLinkWidth = 0.8;
constexpr double kBeltToothEdge = 2;
constexpr double kStripeShare = 0.25, kStripeDash = 6, kStripeOpacity = 0.35;
constexpr double kPitchOpacity = 0.7;
constexpr double kDimensionOpacity = 0.75;
constexpr double kGridOpacity = 0.2;
constexpr double kReadoutOpacity = 0.75, kHintOpacity = 0.5;
// Pixels between the status line's pieces.
constexpr int kBarGap = 18;
// Bodies are flattened to this many pixels of chord error, at most a fraction of a pixel so
// that the anti-aliased outline shows no corners; the flattening is made again once the zoom
// has changed by kReflattenFactor either way.
constexpr double kFlatPixels = 0.2;
constexpr double kReflattenFactor = 1.5;
// A region is repainted as at most this many rectangles.
constexpr std::size_t kRepaintRects = 4;
// Wheels larger than this on screen (pixels of radius) are drawn from their curves.
constexpr double kMaxFlatRadius = 4000;

struct GuideStyle {
    QVector<qreal> dashes;
    double opacity;
};

GuideStyle guideStyle(scene::GuideClass kind) {
    switch (kind) {
        case scene::GuideClass::Ref: return {{6, 4}, 0.5};
        case scene::GuideClass::Base: return {{2, 3}, 0.3};
        case scene::GuideClass::Tip:
        case scene::GuideClass::Root: break;
    }
    return {{1, 3}, 0.2};
}

QPen cosmeticPen(const QColor& colour, double width, Qt::PenCapStyle cap = Qt::FlatCap,
                 Qt::PenJoinStyle join = Qt::MiterJoin) {
    QPen pen(colour, width, Qt::SolidLine, cap, join);
    pen.setCosmetic(true);
    return pen;
}

QPen dashedPen(const QColor& colour, const QVector<qreal>& dashes,
               Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen = cosmeticPen(colour, 1, cap, cap == Qt::RoundCap ? Qt::RoundJoin : Qt::MiterJoin);
    pen.setDashPattern(dashes);
    return pen;
}

scene::ScreenTransform screenOf(const QTransform& t) {
    return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

QTransform placed(const Place& place, const QTransform& parent) {
    return QTransform().translate(place.at.x, place.at.y).rotateRadians(place.angle) * parent;
}

QTransform worldTransform(const scene::Viewport& view) {
    const double px = scene::pxOf(view);
    const scene::Box box = scene::visibleWorld(view);
    return {1 / px, 0, 0, -1 / px, -box.x0 / px, box.y1 / px};
}

// Screen-space pieces mapped to pixels.
QPainterPath pixelRuns(const std::vector<geometry::Segments>& runs, const scene::ScreenTransform& t) {
    QPainterPath path;
    for (const geometry::Segments& run : runs) {
        if (run.empty()) continue;
        const Point start = scene::apply(t, run.front().p0);
        path.moveTo(start.x, start.y);
        for (const Segment& s : run) {
            const Point a = scene::apply(t, s.p1), b = scene::apply(t, s.p2), c = scene::apply(t, s.p3);
            path.cubicTo(a.x, a.y, b.x, b.y, c.x, c.y);
        }
    }
    return path;
}

QPainterPath pixelLines(const std::vector<Polyline>& lines, const scene::ScreenTransform& t) {
    QPainterPath path;
    for (const Polyline& line : lines) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const Point p = scene::apply(t, line[i]);
            if (i == 0)
                path.moveTo(p.x, p.y);
            else
                path.lineTo(p.x, p.y);
        }
    }
    return path;
}

ConstructionPaths constructionPaths(const scene::Construction& c) {
    ConstructionPaths paths;
    for (const auto& [type, segments] : c.curves)
        paths.curves.push_back({curveColour(type), segmentsPath({segments})});
    paths.handles = polylinePath(c.handles);
    for (const Point p : c.controls) paths.controls.push_back(toQt(p));
    for (const Point p : c.anchors) paths.anchors.push_back(toQt(p));
    return paths;
}

ObjectPaths buildPaths(const ObjectDrawing& d) {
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
        for (const Loop& loop : d.chain->innerLink) paths.innerLink.push_back(toPainterPath({loop}));
    }
    if (d.belt) {
        paths.band = polylinePath({d.belt->band}, true);
        if (!d.belt->tooth.segments.empty()) paths.beltTooth = toPainterPath({d.belt->tooth});
    }
    return paths;
}

// A horizontal band of the stage painted on its own: its device rows and the pixels that cover
// them, the device pixels within them its painter is clipped to and the pixels that cover
// those, and its painter's layer store. `confined`: the clip is the part of a region to paint
// that lies in the band, and only what lies there is painted; otherwise it is the whole band.
struct Band {
    QRect device;
    QRect rows;
    QRegion clip;
    QRect pixels;
    std::size_t store = 0;
    bool confined = false;
};

// The pixels that cover `device` pixels.
QRect pixelsOver(const QRect& device, qreal dpr) {
    return QRectF(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr).toAlignedRect();
}

// Band k of `count` across a stage of `size` device pixels, at `dpr` device pixels a pixel.
Band bandOf(std::size_t k, std::size_t count, QSize size, qreal dpr) {
    const auto height = static_cast<std::size_t>(size.height());
    const int top = static_cast<int>(height * k / count);
    const int bottom = static_cast<int>(height * (k + 1) / count);
    const QRect device(0, top, size.width(), bottom - top);
    const QRect pixels = pixelsOver(device, dpr);
    return {device, pixels, device, pixels, k};
}

// Begins `painter` on `image`, its device clipped to `clip` (device pixels) when there is one:
// the painting cannot reach past it whatever clips it sets or lifts itself.
void beginClipped(QPainter& painter, QImage& image, const std::optional<QRegion>& clip) {
    if (QPaintEngine* engine = image.paintEngine()) engine->setSystemClip(clip.value_or(QRegion()));
    painter.begin(&image);
    painter.setRenderHint(QPainter::Antialiasing);
}

// One frame's painting, object by object.
class Painter {
public:
    // `band`: the part of the stage this painter fills, its device clipped to the band's rows;
    // the whole stage when none.
    Painter(QPainter& p, const StagePicture& picture, PathCache& cache,
            std::optional<Band> band = std::nullopt)
        : p_(p),
          pic_(picture),
          cache_(cache),
          colours_(stageColours(picture.settings.theme)),
          world_(worldTransform(picture.view)),
          px_(scene::pxOf(picture.view)),
          W_(picture.view.width),
          H_(picture.view.height),
          band_(band) {}

    // Brings the cache up to date for this paint (paths, flattened bodies, the backdrop), so
    // that painters in several threads then only read it.
    void prepare() {
        const auto rects = repaintRects();
        const std::size_t n = std::min(pic_.scene.objects.size(), pic_.poses.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!shown(rects, i)) continue;
            const auto& drawing = pic_.scene.objects[i].drawing;
            cache_.pathsFor(drawing);
            for (std::size_t w = 0; w < drawing->wheels.size(); ++w) cache_.body(drawing, w, px_);
        }
        backdrop();
    }

    void paint() {
        p_.setRenderHint(QPainter::Antialiasing);
        const auto rects = repaintRects();
        const auto shown = [this, &rects](std::size_t k) { return this->shown(rects, k); };
        if (band_ && band_->confined) {
            // The painter is clipped to where the backdrop goes, and so is what is drawn over
            // it: a line cut by the clip keeps the pixels it has unclipped.
            if (QImage* image = backdropTarget())
                for (const QRect& r : band_->clip) copyBackdropPixels(*image, r);
            else
                p_.drawImage(QPointF(0, 0), backdrop());
        } else if (rects) {
            // What is drawn over the backdrop is not clipped (see scene::closeOver).
            for (const scene::PixelRect& r : *rects) {
                QRect rect(r.x, r.y, r.width, r.height);
                if (band_) rect &= band_->pixels;
                if (rect.isEmpty() || copyBackdrop(rect)) continue;
                // Under a clip of one rectangle the image is copied row by row as well.
                p_.setClipRect(rect);
                p_.drawImage(QPointF(0, 0), backdrop());
            }
            p_.setClipping(false);
        } else if (!copyBackdrop(QRect(0, 0, W_, H_))) {
            p_.drawImage(QPointF(0, 0), backdrop());
        }
        const std::size_t n = std::min(pic_.scene.objects.size(), pic_.poses.size());
        for (std::size_t i = 0; i < n; ++i) {
            const ObjectClasses classes =
                i < pic_.classes.size() ? pic_.classes[i] : ObjectClasses{};
            const auto& drawing = pic_.scene.objects[i].drawing;
            if (!shown(i)) continue;
            current_ = &drawing;
            const ObjectPaths& paths = cache_.pathsFor(drawing);
            if (classes.dimmed)
                inLayer(p_, scene::kDimmedOpacity,
                        [&](QPainter& layer) { object(layer, *drawing, paths, pic_.poses[i], classes); });
            else
                object(p_, *drawing, paths, pic_.poses[i], classes);
        }
        if (pic_.settings.lineOfAction && shown(n)) lineOfAction();
        if (shown(n + 1)) dimensions();
        if (shown(n + 2)) bar();
    }

private:
    // Whether item k is repainted: all of them with the whole stage; only those that reach into
    // the painter's band.
    bool shown(const std::optional<std::vector<scene::PixelRect>>& rects, std::size_t k) const {
        if (band_ && items_[k]) {
            const QRect& p = band_->pixels;
            const scene::PixelRect b{p.x(), p.y(), p.width(), p.height()};
            if (!scene::meets(*items_[k], b)) return false;
        }
        return !rects || std::any_of(rects->begin(), rects->end(), [&](const scene::PixelRect& r) {
                   return !items_[k] || scene::meets(*items_[k], r);
               });
    }

    // With a region to paint, the rectangles repainted (see scene::closeOver); nothing when
    // that is the whole stage. Fills items_: each object's pixels, then the line of action's,
    // the dimensions' and the bar's.
    std::optional<std::vector<scene::PixelRect>> repaintRects() {
        if (!pic_.region && !band_) return std::nullopt;
        const std::size_t n = std::min(pic_.scene.objects.size(), pic_.poses.size());
        const auto pixels = [this](const std::optional<scene::Box>& box) {
            return box ? scene::pixelRect(pic_.view, *box) : scene::PixelRect{};
        };
        items_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const auto box = scene::objectReach(*pic_.scene.objects[i].drawing, pic_.poses[i]);
            items_.push_back(box ? std::optional(pixels(box)) : std::nullopt);  // none: anywhere
        }
        items_.push_back(pic_.settings.lineOfAction ? pixels(scene::overlayReach(pic_.lineOfAction))
                                                    : scene::PixelRect{});
        items_.push_back(pixels(scene::overlayReach(pic_.dimensions)));
        items_.push_back(scene::PixelRect{0, H_ - kBarHeight, W_, kBarHeight});
        if (!pic_.region) return std::nullopt;
        std::vector<scene::PixelRect> asked;
        for (const QRect& r : *pic_.region) asked.push_back({r.x(), r.y(), r.width(), r.height()});
        const scene::PixelRect stage{0, 0, W_, H_};
        if (band_ && band_->confined) return asked;  // nothing is drawn beyond it
        auto rects = scene::closeOver(std::move(asked), items_, stage, kRepaintRects);
        if (std::find(rects.begin(), rects.end(), stage) != rects.end()) return std::nullopt;
        return rects;
    }

    // Draws into a transparent layer and lays it down at `opacity`: the group fades as one,
    // so its own overlapping pieces do not show through each other.
    template <typename Draw>
    void inLayer(QPainter& target, double opacity, Draw draw) {
        const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1;
        const std::optional<QRect> rows = band_ ? std::optional(band_->device) : std::nullopt;
        QImage& layer = cache_.layer(band_ ? band_->store : 0, depth_, QSize(W_, H_) * dpr, dpr, rows);
        {
            QPainter lp;
            beginClipped(lp, layer, band_ ? std::optional(band_->clip) : std::nullopt);
            lp.setRenderHint(QPainter::Antialiasing);
            ++depth_;
            draw(lp);
            --depth_;
        }
        target.save();
        target.resetTransform();
        target.setOpacity(opacity);
        target.drawImage(QPointF(0, 0), layer);
        target.restore();
    }

    // Copies the backdrop within `r` straight into an image of its own format and size (the
    // stage's frame), row by row, each from the first row like it; false for other devices.
    bool copyBackdrop(const QRect& r) {
        QImage* image = backdropTarget();
        if (!image) return false;
        QRect pixels = p_.deviceTransform().mapRect(QRectF(r)).toAlignedRect();
        if (band_) pixels &= band_->device;
        copyBackdropPixels(*image, pixels);
        return true;
    }

    // The painter's device when the backdrop can be copied into it as it is; null otherwise.
    QImage* backdropTarget() {
        const QImage& from = backdrop();
        QPaintDevice* device = p_.device();
        auto* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device)
                                                                      : nullptr;
        // An opaque pixel is the same 0xffRRGGBB in both formats.
        const bool same = image && (image->format() == from.format() ||
                                    (from.format() == QImage::Format_RGB32 &&
                                     image->format() == QImage::Format_ARGB32_Premultiplied));
        if (!same || image->size() != from.size() ||
            p_.deviceTransform().type() > QTransform::TxScale || from.depth() % 8 != 0)
            return nullptr;
        return image;
    }

    // The backdrop's `pixels` (device pixels) into `image` (see backdropTarget).
    void copyBackdropPixels(QImage& image, QRect pixels) {
        const QImage& from = backdrop();
        pixels &= image.rect();
        const std::span<const int> rows = cache_.backdropRows();
        const int bytes = from.depth() / 8;
        uchar* to = image.bits();
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            std::memcpy(to + y * image.bytesPerLine() + pixels.x() * bytes,
                        from.constScanLine(rows[static_cast<std::size_t>(y)]) + pixels.x() * bytes,
                        static_cast<std::size_t>(pixels.width() * bytes));
    }

    // The background with its grid, kept while the view, the theme and the grid stay.
    const QImage& backdrop() {
        const qreal dpr = p_.device() ? p_.device()->devicePixelRatioF() : 1;
        const BackdropKey key{pic_.view.rect, W_, H_, dpr, pic_.settings.theme,
                              pic_.settings.grid, pic_.metric};
        return cache_.backdrop(key, [this, dpr] { return composeBackdrop(dpr); });
    }

    // The grid's vertical lines are laid into one row, which is copied down the image; the
    // horizontal lines are then blended row by row. Drawn line by line, the vertical lines would
    // walk the image across every row, a cache miss per pixel. Lines thinner than a pixel are
    // one device pixel wide with their coverage as opacity.
    QImage composeBackdrop(qreal dpr) const {
        const int w = std::max(1, static_cast<int>(std::lround(W_ * dpr)));
        const int h = std::max(1, static_cast<int>(std::lround(H_ * dpr)));
        QImage image(w, h, QImage::Format_RGB32);  // opaque: laid down by a plain copy
        image.fill(colours_.background);
        image.setDevicePixelRatio(dpr);
        if (!pic_.settings.grid) return image;
        const scene::Box box = scene::visibleWorld(pic_.view);
        const scene::GridLines lines = scene::gridLines(box, scene::gridSpacing(px_, pic_.metric));
        const double widths[3] = {1, 0.5, 0.25};
        const int thickness = std::max(1, static_cast<int>(std::lround(dpr)));
        const auto deviceAt = [dpr](double logical) { return static_cast<int>(std::floor(logical) * dpr); };

        QImage row = image.copy(0, 0, w, 1);
        {
            QPainter rp(&row);
            for (std::size_t k = 0; k < 3; ++k) {
                QColor c = colours_.grid;
                c.setAlphaF(static_cast<float>(kGridOpacity * widths[k]));
                for (const double x : lines.xs[k])
                    rp.fillRect(deviceAt((x - box.x0) / px_), 0, thickness, 1, c);
            }
        }
        const auto bytes = static_cast<std::size_t>(row.bytesPerLine());
        for (int y = 0; y < h; ++y) std::memcpy(image.scanLine(y), row.constScanLine(0), bytes);

        image.setDevicePixelRatio(1);
        QPainter ip(&image);
        for (std::size_t k = 0; k < 3; ++k) {
            QColor c = colours_.grid;
            c.setAlphaF(static_cast<float>(kGridOpacity * widths[k]));
            for (const double y : lines.ys[k])
                ip.fillRect(0, deviceAt((box.y1 - y) / px_), w, thickness, c);
        }
        ip.end();
        image.setDevicePixelRatio(dpr);
        return image;
    }

    void object(QPainter& p, const ObjectDrawing& d, const ObjectPaths& paths,
                const ObjectPose& pose, const ObjectClasses& classes) {
        if (d.rack) {
            rack(p, d, paths, pose, classes);
            return;
        }
        const std::size_t wheels = std::min({d.wheels.size(), pose.wheels.size(), paths.wheels.size()});
        for (std::size_t w = 0; w < wheels; ++w)
            wheel(p, d, static_cast<int>(w), paths.wheels[w], pose.wheels[w], classes);
        if (d.carrier && pose.carrier) arms(p, *d.carrier, *pose.carrier);
        if (d.chain && pose.set) chain(p, d, paths, pose, classes);
        if (d.belt && pose.set) {
            const double opacity = classes.selected ? colours_.beltOpacitySelected : colours_.beltOpacity;
            if (opacity < 1)
                inLayer(p, opacity, [&](QPainter& layer) { belt(layer, d, paths, pose); });
            else
                belt(p, d, paths, pose);
        }
    }

    QColor bodyFill(ObjectId id, int wheel, const ObjectClasses& classes) const {
        if (classes.selected) return colours_.gearSelected;
        if (pic_.hover && pic_.hover->id == id && pic_.hover->wheel == wheel) return colours_.gearHover;
        return colours_.gearFill;
    }

    void wheel(QPainter& p, const ObjectDrawing& d, int index, const WheelPaths& paths,
               const Place& place, const ObjectClasses& classes) {
        const scene::WheelDrawing& w = d.wheels[static_cast<std::size_t>(index)];
        const QTransform pos = QTransform().translate(place.at.x, place.at.y) * world_;
        if (pic_.settings.guides) {
            const scene::ScreenTransform t = screenOf(pos);
            for (const scene::Guide& g : w.decor.guides) {
                if (!(g.radius > 0)) continue;
                const GuideStyle style = guideStyle(g.kind);
                p.setOpacity(style.opacity);
                p.setPen(dashedPen(colours_.stroke, style.dashes));
                p.setBrush(Qt::NoBrush);
                p.resetTransform();
                // The band's rows, not only its clip: pieces cut elsewhere would start their
                // dashes elsewhere.
                const QRect box = band_ ? band_->rows : QRect(0, 0, W_, H_);
                p.drawPath(pixelRuns(
                    scene::circlePieces(g.radius, t, box.x(), box.y(), box.width(), box.height()), t));
            }
            p.setOpacity(1);
        }
        p.setTransform(placed({{0, 0}, place.angle}, pos));
        filledOutline(p, cache_.body(*current_, static_cast<std::size_t>(index), px_),
                      bodyFill(d.id, index, classes));
        if (w.decor.hub > 0) {
            p.setOpacity(kHubOpacity);
            p.setPen(cosmeticPen(colours_.stroke, kHubWidth));
            p.drawEllipse(QPointF(0, 0), w.decor.hub, w.decor.hub);
            p.setOpacity(1);
        }
        construction(p, paths.construction, classes);
        if (pic_.settings.centerMarks && w.decor.marker.r > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(colours_.stroke);
            const scene::Marker& m = w.decor.marker;
            p.drawEllipse(QPointF(m.x, m.y), m.r, m.r);
            p.setBrush(Qt::NoBrush);
        }
        if (pic_.settings.labels && !paths.label.isEmpty()) {
            p.setPen(cosmeticPen(colours_.stroke, kLabelWidth, Qt::SquareCap));
            p.drawPath(paths.label);
        }
        if (pic_.settings.centerMarks) {
            const double n = w.decor.mark > 0 ? w.decor.mark : 2;
            p.setTransform(pos);
            p.setOpacity(kMarkOpacity);
            p.setPen(cosmeticPen(colours_.stroke, 1));
            p.drawLine(QPointF(-n, 0), QPointF(n, 0));
            p.drawLine(QPointF(0, -n), QPointF(0, n));
            p.drawEllipse(QPointF(0, 0), 0.35 * n, 0.35 * n);
            p.setOpacity(1);
        }
        p.resetTransform();
    }

    // A body: its fill without anti-aliasing (a fifth of the cost on a large wheel), whose
    // stepped edge the anti-aliased outline drawn over it covers.
    void filledOutline(QPainter& p, const QPainterPath& path, const QColor& fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawPath(path);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setPen(cosmeticPen(colours_.stroke, 1, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(path);
    }

    // Curves on every object while switched on; nodes only on the selection and its relatives.
    void construction(QPainter& p, const ConstructionPaths& c, const ObjectClasses& classes) {
        if (pic_.settings.curveTypes)
            for (const auto& [colour, path] : c.curves) {
                p.setPen(cosmeticPen(colour, kCurveWidth, Qt::RoundCap, Qt::RoundJoin));
                p.drawPath(path);
            }
        if (!pic_.settings.bezierNodes || !classes.related) return;
        p.setPen(cosmeticPen(kNodeColour, kHandleWidth));
        p.drawPath(c.handles);
        p.setPen(cosmeticPen(kNodeColour, kControlDot, Qt::RoundCap));
        p.drawPoints(c.controls.data(), static_cast<int>(c.controls.size()));
        p.setPen(cosmeticPen(colours_.stroke, kAnchorDot, Qt::RoundCap));
        p.drawPoints(c.anchors.data(), static_cast<int>(c.anchors.size()));
    }

    void arms(QPainter& p, const scene::CarrierDrawing& carrier, const Place& place) {
        p.setTransform(placed(place, world_));
        p.setOpacity(kArmsOpacity);
        p.setPen(dashedPen(colours_.stroke, {4, 3}, Qt::RoundCap));
        for (const double a : carrier.angles)
            p.drawLine(QPointF(0, 0), QPointF(carrier.a * std::cos(a), carrier.a * std::sin(a)));
        p.setOpacity(1);
        p.resetTransform();
    }

    void pitchPath(QPainter& p, const Polyline& loop, const QTransform& frame) {
        if (!pic_.settings.lineOfAction) return;
        const scene::ScreenTransform t = screenOf(frame);
        p.resetTransform();
        p.setOpacity(kPitchOpacity);
        p.setPen(dashedPen(colours_.accent, {5, 4}));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pixelLines(scene::polylinePieces(scene::polylineShape(loop, true), t, W_, H_), t));
        p.setOpacity(1);
    }

    void chain(QPainter& p, const ObjectDrawing& d, const ObjectPaths& paths, const ObjectPose& pose,
               const ObjectClasses& classes) {
        const QTransform set = placed(*pose.set, world_);
        p.setPen(cosmeticPen(colours_.stroke, kLinkWidth));
        p.setBrush(classes.selected ? colours_.chainSelected : colours_.gearFill);
        // Outer links below, inner links above.
        for (const std::size_t parity : {0u, 1u})
            for (std::size_t i = parity; i < pose.links.size(); i += 2) {
                p.setTransform(placed(pose.links[i], set));
                if (parity == 0)
                    p.drawPath(paths.outerLink);
                else
                    for (const QPainterPath& piece : paths.innerLink) p.drawPath(piece);
            }
        p.setBrush(Qt::NoBrush);
        pitchPath(p, d.chain->pitchLoop, set);
        p.resetTransform();
    }

    void belt(QPainter& p, const ObjectDrawing& d, const ObjectPaths& paths, const ObjectPose& pose) {
        const scene::BeltDrawing& b = *d.belt;
        const QTransform set = placed(*pose.set, world_);
        const auto band = [&](const QColor& colour, double width) {
            p.setTransform(set);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            p.drawPath(paths.band);
        };
        const auto teeth = [&](bool edge) {
            if (paths.beltTooth.isEmpty()) return;
            if (edge) {
                p.setPen(cosmeticPen(colours_.stroke, kBeltToothEdge, Qt::FlatCap, Qt::RoundJoin));
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(colours_.belt);
            }
            for (const Place& tooth : pose.links) {
                p.setTransform(placed(tooth, set));
                p.drawPath(paths.beltTooth);
            }
        };
        // The edge copy first, two pixels wider, so it shows as an outline round the body.
        band(colours_.stroke, b.back + 2 * px_);
        teeth(true);
        band(colours_.belt, b.back);
        teeth(false);
        if (b.flat && b.back > 0) {
            const double width = kStripeShare * b.back;
            QPen stripe(colours_.stroke, width, Qt::CustomDashLine, Qt::FlatCap);
            stripe.setDashPattern({kStripeDash / width, kStripeDash / width});
            stripe.setDashOffset(pose.stripe / width);
            p.setTransform(set);
            p.setOpacity(kStripeOpacity);
            p.setPen(stripe);
            p.drawPath(paths.band);
            p.setOpacity(1);
        }
        pitchPath(p, b.pitchLoop, set);
        p.resetTransform();
    }

    void rack(QPainter& p, const ObjectDrawing& d, const ObjectPaths& paths, const ObjectPose& pose,
              const ObjectClasses& classes) {
        if (!pose.rack) return;
        const scene::RackDrawing& r = *d.rack;
        const solver::RackFrame& f = pose.rack->frame;
        const QTransform frame = QTransform(f.ex.x, f.ex.y, f.ey.x, f.ey.y, f.origin.x, f.origin.y) * world_;
        const bool finite = r.window.mode == geometry::RackMode::Length;
        const bool fade = r.window.mode == geometry::RackMode::Fade;
        const QTransform sliding = QTransform().translate(pose.rack->shift, 0) * frame;
        const QTransform& guidesFrame = finite ? sliding : frame;

        // Fade: the body's fill and every stroke ramp from nothing at the window's ends.
        const auto ramp = [&](const QColor& colour) -> QBrush {
            if (!fade) return colour;
            QLinearGradient g(r.window.x0, 0, r.window.x1, 0);
            QColor clear = colour;
            clear.setAlpha(0);
            g.setColorAt(0, clear);
            g.setColorAt(r.fade, colour);
            g.setColorAt(1 - r.fade, colour);
            g.setColorAt(1, clear);
            return g;
        };
        const auto rampPen = [&](const QColor& colour, double width, const QVector<qreal>& dashes) {
            QPen pen(ramp(colour), width, dashes.isEmpty() ? Qt::SolidLine : Qt::CustomDashLine,
                     Qt::FlatCap, Qt::RoundJoin);
            if (!dashes.isEmpty()) pen.setDashPattern(dashes);
            pen.setCosmetic(true);
            return pen;
        };

        if (pic_.settings.guides) {
            const scene::GuideClass kinds[3] = {scene::GuideClass::Ref, scene::GuideClass::Tip,
                                                scene::GuideClass::Root};
            const double ys[3] = {0, r.rack.ha, -r.rack.hf};
            const scene::ScreenTransform t = screenOf(guidesFrame);
            for (int k = 0; k < 3; ++k) {
                const GuideStyle style = guideStyle(kinds[k]);
                const auto pieces = scene::polylinePieces(
                    scene::polylineShape({{r.window.x0, ys[k]}, {r.window.x1, ys[k]}}, false), t, W_, H_);
                p.setOpacity(style.opacity);
                if (fade) {
                    // The ramp lives in the rack's frame: draw in it, from the pieces mapped back.
                    p.setTransform(guidesFrame);
                    p.setPen(rampPen(colours_.stroke, 1, style.dashes));
                    p.drawPath(polylinePath(pieces));
                } else {
                    p.resetTransform();
                    p.setPen(dashedPen(colours_.stroke, style.dashes));
                    p.drawPath(pixelLines(pieces, t));
                }
            }
            p.setOpacity(1);
        }

        QColor fill = colours_.gearFill;
        if (classes.selected)
            fill = colours_.gearSelected;
        else if (pic_.hover && pic_.hover->id == d.id)
            fill = colours_.gearHover;
        p.setBrush(ramp(fill));
        p.setPen(rampPen(colours_.stroke, 1, {}));
        if (finite) {
            p.setTransform(sliding);
            p.drawPath(paths.rackBody);
        } else {
            p.setTransform(frame);
            QPainterPath body = polylinePath({pose.rack->body}, true);
            body.setFillRule(Qt::OddEvenFill);
            p.drawPath(body);
        }
        p.setBrush(Qt::NoBrush);

        if (pic_.settings.curveTypes || pic_.settings.bezierNodes) {
            p.save();
            if (r.clip) {
                p.setTransform(frame);
                p.setClipRect(QRectF(QPointF(r.clip->x0, r.clip->y0), QPointF(r.clip->x1, r.clip->y1)));
            }
            p.setTransform(sliding);
            construction(p, paths.rackConstruction, classes);
            p.restore();
        }
        p.resetTransform();
    }

    void lineOfAction() {
        const scene::LineOfAction& loa = pic_.lineOfAction;
        p_.setTransform(world_);
        p_.setOpacity(kLineOfActionOpacity);
        p_.setPen(cosmeticPen(colours_.accent, kLineOfActionWidth));
        p_.drawPath(polylinePath(loa.lines));
        p_.setOpacity(1);
        QVector<QPointF> dots;
        for (const Point c : loa.contacts) dots.push_back(toQt(c));
        p_.setPen(cosmeticPen(colours_.accent, kContactDot, Qt::RoundCap));
        p_.drawPoints(dots.data(), static_cast<int>(dots.size()));
        p_.resetTransform();
    }

    void dimensions() {
        const scene::DimensionOverlay& dims = pic_.dimensions;
        if (dims.lines.empty() && dims.arcs.empty() && dims.text.empty()) return;
        const scene::ScreenTransform t = screenOf(world_);
        p_.setOpacity(kDimensionOpacity);
        p_.setBrush(Qt::NoBrush);
        p_.setPen(dashedPen(colours_.dimension, {4, 3}, Qt::RoundCap));
        for (const Polyline& line : dims.lines)
            p_.drawPath(pixelLines(scene::polylinePieces(scene::polylineShape(line, false), t, W_, H_), t));
        p_.drawPath(pixelRuns(dims.arcs, t));
        p_.setPen(cosmeticPen(colours_.dimension, 1, Qt::RoundCap, Qt::RoundJoin));
        p_.drawPath(pixelLines(dims.text, t));
        p_.setOpacity(1);
    }

    void bar() { paintStatusBar(p_, pic_.bar, colours_.readout, W_, H_); }

    QPainter& p_;
    const StagePicture& pic_;
    PathCache& cache_;
    const std::shared_ptr<const scene::ObjectDrawing>* current_ = nullptr;  // being drawn
    StageColours colours_;
    QTransform world_;
    double px_;
    int W_, H_;
    std::optional<Band> band_;  // see the constructor
    std::size_t depth_ = 0;  // layers open around what is drawn now
    std::vector<std::optional<scene::PixelRect>> items_;  // see repaintRects
};

}  // namespace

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
        return std::none_of(scene.objects.begin(), scene.objects.end(),
                            [&entry](const scene::SceneEntry& e) { return e.drawing.get() == entry.first; });
    });
}

const QPainterPath& PathCache::body(const std::shared_ptr<const scene::ObjectDrawing>& drawing,
                                    std::size_t wheel, double px) {
    WheelPaths& w = entryFor(drawing).paths.wheels.at(wheel);
    if (!(px > 0) || w.reach / px > kMaxFlatRadius) return w.body;
    const bool fresh = w.flatPx > 0 && px < w.flatPx * kReflattenFactor &&
                       px > w.flatPx / kReflattenFactor;
    if (!fresh) {
        // Flattened finely enough for the most zoomed-in px this flattening serves.
        const double tolerance = kFlatPixels * px / kReflattenFactor;
        std::vector<Polyline> loops;
        for (const Loop& loop : drawing->wheels.at(wheel).body)
            if (!loop.segments.empty()) loops.push_back(geometry::flatten(loop.segments, tolerance));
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
        // Each row against the distinct rows met so far (a handful: the grid's line kinds).
        const auto bytes = static_cast<std::size_t>(backdrop_.bytesPerLine());
        std::vector<int> distinct;
        backdropRows_.assign(static_cast<std::size_t>(backdrop_.height()), 0);
        for (int y = 0; y < backdrop_.height(); ++y) {
            const uchar* row = backdrop_.constScanLine(y);
            const auto same = std::find_if(distinct.begin(), distinct.end(), [&](int d) {
                return std::memcmp(backdrop_.constScanLine(d), row, bytes) == 0;
            });
            const int first = same == distinct.end() ? y : *same;
            if (first == y) distinct.push_back(y);
            backdropRows_[static_cast<std::size_t>(y)] = first;
        }
    }
    return backdrop_;
}

void paintStatusBar(QPainter& painter, const StageBar& bar, const QColor& colour, int width,
                    int height) {
    auto strip = [&](const scene::StrokeStrip& s, double x, double opacity) {
        const double y = height - kBarHeight / 2.0 - scene::kStripHeight / 2.0;
        QPen pen = cosmeticPen(colour, 1, Qt::SquareCap);
        pen.setMiterLimit(2);
        painter.setPen(pen);
        painter.setOpacity(opacity);
        painter.setTransform(QTransform::fromTranslate(std::round(x), std::round(y)));
        painter.drawPath(polylinePath(s.lines));
        painter.resetTransform();
        painter.setOpacity(1);
    };
    painter.setBrush(Qt::NoBrush);
    double x = kBarInset;
    for (const scene::StrokeStrip& line : bar.lines) {
        strip(line, x, kReadoutOpacity);
        x += line.width + kBarGap;
    }
    if (bar.hint) strip(*bar.hint, x, kHintOpacity);
    if (!bar.scale.lines.empty())
        strip(bar.scale, scaleReadoutRect(bar, width, height).left(), kReadoutOpacity);
}

QRect scaleReadoutRect(const StageBar& bar, int width, int height) {
    const int y = height - kBarHeight / 2 - scene::kStripHeight / 2;
    return {width - kBarInset - bar.scale.width, y, bar.scale.width, scene::kStripHeight};
}

void paintStage(QPainter& painter, const StagePicture& picture, PathCache& cache) {
    if (picture.view.width < 2 || picture.view.height < 2) return;
    Painter(painter, picture, cache).paint();
}

void paintStageInBands(QImage& target, const StagePicture& picture, PathCache& cache,
                       const QRegion* clip) {
    if (picture.view.width < 2 || picture.view.height < 2) return;
    {
        QPainter painter(&target);  // for the device's pixel ratio
        Painter(painter, picture, cache).prepare();
    }
    QThreadPool* pool = QThreadPool::globalInstance();
    const bool inPool = !pool || pool->contains(QThread::currentThread());
    // A band a thread: each paints the whole of every item that reaches into it, so more bands
    // would repeat more of that work than they share out.
    const std::size_t count =
        inPool ? 1
               : std::clamp<std::size_t>(static_cast<std::size_t>(pool->maxThreadCount()), 1,
                                         PathCache::kBands);
    const QSize size = target.size();
    const qreal dpr = target.devicePixelRatio();
    uchar* bits = target.bits();
    const auto paintBand = [&](std::size_t k) {
        Band band = bandOf(k, count, size, dpr);
        if (clip) {
            band.clip = *clip & band.device;
            band.pixels = pixelsOver(band.clip.boundingRect(), dpr);
            band.confined = true;
        }
        if (band.clip.isEmpty()) return;
        // An image of its own over the target's pixels: a paint engine serves one painter at a
        // time.
        QImage view(bits, size.width(), size.height(), target.bytesPerLine(), target.format());
        view.setDevicePixelRatio(dpr);
        QPainter painter;
        beginClipped(painter, view, band.clip);
        Painter(painter, picture, cache, band).paint();
    };
    // Once the last band is done this function may return: what a thread reads after that
    // lives as long as the threads hold it. (Synchronised through these atomics, not through
    // the pool: the painting writes no memory the caller reads but through them.)
    struct Progress {
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> left{0};
    };
    const auto progress = std::make_shared<Progress>();
    progress->left.store(count, std::memory_order_relaxed);
    progress->next.store(0, std::memory_order_release);  // what the bands read is ready
    const auto work = [progress, count, &paintBand] {
        for (std::size_t k; (k = progress->next.fetch_add(1, std::memory_order_acq_rel)) < count;) {
            paintBand(k);
            if (progress->left.fetch_sub(1, std::memory_order_acq_rel) == 1) progress->left.notify_all();
        }
    };
    // The bands go to whichever of the pool's threads are free, and all of them to the calling
    // thread when none is. With some free, the rest wait in the pool's queue, to take what bands
    // are left when a thread comes free (a thread that painted the last frame may be on its way
    // back): a band is taken only once, and one taken late finds none left.
    std::size_t started = 0;
    while (!inPool && started < count && pool->tryStart(work)) ++started;
    if (started == 0) work();
    for (std::size_t queued = started; started > 0 && queued < count; ++queued) pool->start(work);
    for (std::size_t left; (left = progress->left.load(std::memory_order_acquire)) != 0;)
        progress->left.wait(left, std::memory_order_acquire);
}

}  // namespace dentara::views
