// One frame of the stage: which items a region repaints (scene::closeOver), the backdrop laid
// under them, the objects drawn in order (dimmed ones through a layer), and the stage shared out
// in bands across the threads of Qt's pool.
#include "desktop/stage/stage_paint.h"

#include <QPaintEngine>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "desktop/stage/part_drawing.h"
#include "desktop/stage/paths.h"
#include "desktop/stage/stage_backdrop.h"
#include "scene/stage_damage.h"

namespace dentara::views {

namespace {

using scene::ObjectClasses;

// Opacities of the status line's read-outs and of its hint.
constexpr double kReadoutOpacity = 0.75, kHintOpacity = 0.5;
// Pixels between the status line's pieces.
constexpr int kBarGap = 18;
// A region is repainted as at most this many rectangles.
constexpr std::size_t kRepaintRects = 4;

QTransform worldTransform(const scene::Viewport& view) {
    const double px = scene::pxOf(view);
    const scene::Box box = scene::visibleWorld(view);
    return {1 / px, 0, 0, -1 / px, -box.x0 / px, box.y1 / px};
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
          parts_{.settings = picture.settings,
                 .colours = stageColours(picture.settings.theme),
                 .world = worldTransform(picture.view),
                 .px = scene::pxOf(picture.view),
                 .width = picture.view.width,
                 .height = picture.view.height,
                 .rows = band ? band->rows : QRect(0, 0, picture.view.width, picture.view.height),
                 .hover = picture.hover,
                 .cache = cache,
                 .inLayer =
                     [this](QPainter& target, double opacity,
                            const std::function<void(QPainter&)>& draw) {
                         inLayer(target, opacity, draw);
                     }},
          W_(picture.view.width),
          H_(picture.view.height),
          band_(band) {}
    // Its part drawing calls back into it for layers.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Brings the cache up to date for this paint (paths, flattened bodies, the backdrop), so
    // that painters in several threads then only read it.
    void prepare() {
        const auto rects = repaintRects();
        const std::size_t n = std::min(pic_.scene.objects.size(), pic_.poses.size());
        for (std::size_t i = 0; i < n; ++i) {
            if (!shown(rects, i)) continue;
            const auto& drawing = pic_.scene.objects[i].drawing;
            cache_.pathsFor(drawing);
            for (std::size_t w = 0; w < drawing->wheels.size(); ++w)
                cache_.body(drawing, w, parts_.px);
        }
        backdrop();
    }

    void paint() {
        p_.setRenderHint(QPainter::Antialiasing);
        const auto rects = repaintRects();
        const auto shown = [this, &rects](std::size_t k) { return this->shown(rects, k); };
        layBackdrop(rects);
        const std::size_t n = std::min(pic_.scene.objects.size(), pic_.poses.size());
        for (std::size_t i = 0; i < n; ++i) {
            const ObjectClasses classes =
                i < pic_.classes.size() ? pic_.classes[i] : ObjectClasses{};
            const auto& drawing = pic_.scene.objects[i].drawing;
            if (!shown(i)) continue;
            const ObjectPaths& paths = cache_.pathsFor(drawing);
            const auto draw = [&](QPainter& p) {
                drawPart(p, parts_, drawing, paths, pic_.poses[i], classes);
            };
            if (classes.dimmed)
                inLayer(p_, scene::kDimmedOpacity, draw);
            else
                draw(p_);
        }
        if (pic_.settings.lineOfAction && shown(n)) drawLineOfAction(p_, parts_, pic_.lineOfAction);
        if (shown(n + 1)) drawDimensions(p_, parts_, pic_.dimensions);
        if (shown(n + 2)) paintStatusBar(p_, pic_.bar, parts_.colours.readout, W_, H_);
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

    // Lays the backdrop where this paint goes: within the band's clip when confined to it,
    // under each of `rects` when a region asked for them, or under the whole stage.
    void layBackdrop(const std::optional<std::vector<scene::PixelRect>>& rects) {
        if (band_ && band_->confined) {
            // The painter is clipped to where the backdrop goes, and so is what is drawn over
            // it: a line cut by the clip keeps the pixels it has unclipped.
            if (QImage* image = backdropTarget(p_, backdrop()))
                for (const QRect& r : band_->clip)
                    copyBackdropPixels(*image, backdrop(), cache_.backdropRows(), r);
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
    }

    // Draws into a transparent layer and lays it down at `opacity`: the group fades as one,
    // so its own overlapping pieces do not show through each other.
    void inLayer(QPainter& target, double opacity, const std::function<void(QPainter&)>& draw) {
        const qreal dpr = target.device() ? target.device()->devicePixelRatioF() : 1;
        const std::optional<QRect> rows = band_ ? std::optional(band_->device) : std::nullopt;
        QImage& layer =
            cache_.layer(band_ ? band_->store : 0, depth_, QSize(W_, H_) * dpr, dpr, rows);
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
        QImage* image = backdropTarget(p_, backdrop());
        if (!image) return false;
        QRect pixels = p_.deviceTransform().mapRect(QRectF(r)).toAlignedRect();
        if (band_) pixels &= band_->device;
        copyBackdropPixels(*image, backdrop(), cache_.backdropRows(), pixels);
        return true;
    }

    // The background with its grid, kept while the view, the theme and the grid stay.
    const QImage& backdrop() {
        const qreal dpr = p_.device() ? p_.device()->devicePixelRatioF() : 1;
        const BackdropKey key{.rect = pic_.view.rect,
                              .width = W_,
                              .height = H_,
                              .dpr = dpr,
                              .theme = pic_.settings.theme,
                              .grid = pic_.settings.grid,
                              .metric = pic_.metric};
        return cache_.backdrop(key, [this, dpr] {
            return composeBackdrop(pic_.view, dpr, pic_.settings.grid, pic_.metric, parts_.colours);
        });
    }

    QPainter& p_;
    const StagePicture& pic_;
    PathCache& cache_;
    PartContext parts_;  // what drawing the parts reads
    int W_, H_;
    std::optional<Band> band_;                            // see the constructor
    std::size_t depth_ = 0;                               // layers open around what is drawn now
    std::vector<std::optional<scene::PixelRect>> items_;  // see repaintRects
};

}  // namespace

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
            if (progress->left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                progress->left.notify_all();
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
