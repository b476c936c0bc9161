// The 2-D stage widget: events in, paints out. The rules (what a press hits, click or drag, how
// a pan follows the pointer, how the wheel zooms) are scene/'s; this file only applies them.
#include "desktop/stage/stage_2d.h"

#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/solver/readouts.h"
#include "scene/stage_damage.h"
#include "scene/stroke_strip.h"

namespace dentara::views {

namespace {

const char* const kScaleTooltip = "Zoom as real size: 100 % shows 1 mm as 1 mm (at 96 px per inch)";

Point pixelOf(QPointF p) {
    return {p.x(), p.y()};
}

// The status line changes at most this often, ms.
constexpr int kStatusMs = 100;

scene::ZoomTarget sceneTarget(ui::ZoomTarget target) {
    switch (target) {
        case ui::ZoomTarget::All:
            return scene::ZoomTarget::All;
        case ui::ZoomTarget::Selection:
            return scene::ZoomTarget::Selection;
        case ui::ZoomTarget::Connection:
            return scene::ZoomTarget::Connection;
        case ui::ZoomTarget::RealSize:
            break;
    }
    return scene::ZoomTarget::ActualSize;
}

const document::Settings& defaultSettings() {
    static const document::Settings settings;
    return settings;
}

}  // namespace

// The application state as the stage's host.
class Stage2d::StateHost : public StageHost {
public:
    explicit StateHost(ui::AppState& state) : state_(state) {}
    void select(std::optional<ObjectId> id) override { state_.select(id); }
    bool startTurn(solver::DriveHand part, Point world) override {
        return state_.startTurn(part, world);
    }
    void moveTurn(Point world) override { state_.moveTurn(world); }
    void endTurn() override { state_.endTurn(); }
    bool isStopped() const override { return state_.isStopped(); }
    void wake() override { state_.wake(); }
    void viewMoved() override { state_.viewportMoved(); }

private:
    ui::AppState& state_;
};

Stage2d::Stage2d(QWidget* parent) : StageView(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(200, 150);
    view_ = scene::resize(view_, width(), height());
    refreshScale();
    statusTimer_.setSingleShot(true);
    connect(&statusTimer_, &QTimer::timeout, this, &Stage2d::refreshStatus);
}

Stage2d::~Stage2d() {
    if (state_) state_->attachViewport(nullptr);
}

void Stage2d::setState(ui::AppState* state) {
    if (state_) {
        state_->attachViewport(nullptr);
        disconnect(state_, nullptr, this, nullptr);
    }
    state_ = state;
    stateHost_ = state ? std::make_unique<StateHost>(*state) : nullptr;
    host_ = stateHost_.get();
    if (!state) return;
    state->attachViewport(this);
    connect(state, &ui::AppState::changed, this, &Stage2d::stateChanged);
    syncState();
    refreshStatus();
}

void Stage2d::syncState() {
    sync({&state_->document(), &state_->geometry(), &state_->kinematics(), state_->unitContext()},
         state_->thetas());
}

void Stage2d::stateChanged(ui::ChangeSet what) {
    using ui::Change;
    if (what & (Change::Document | Change::Settings | Change::Selection | Change::ViewMode))
        syncState();
    else if (what & Change::Motion)
        motion(state_->thetas());
    if (!(what & (Change::Document | Change::Settings | Change::Selection | Change::Motion)))
        return;
    if (!statusClock_.isValid() || statusClock_.elapsed() >= kStatusMs)
        refreshStatus();
    else if (!statusTimer_.isActive())
        statusTimer_.start(kStatusMs - static_cast<int>(statusClock_.elapsed()));
}

// The status line: the selected part's speed and place, or every drive's turns, and the hint.
void Stage2d::refreshStatus() {
    if (!state_) return;
    statusClock_.restart();
    setStatus(
        solver::hudLines(state_->document(), state_->geometry(), state_->kinematics(),
                         state_->thetas(), state_->document().selectedId, state_->unitContext()),
        solver::hudHint(false));
}

QPointF Stage2d::widgetPoint(Point world) const {
    const Point p = scene::worldToClient(scene::resize(view_, width(), height()), world);
    return {p.x, p.y};
}

scene::SceneInput Stage2d::sceneInput() const {
    return {*input_.doc, *input_.geo, *input_.kin, input_.units};
}

void Stage2d::fitToWidget() {
    if (view_.width != std::max(1, width()) || view_.height != std::max(1, height()))
        setView(scene::resize(view_, width(), height()));
}

void Stage2d::sync(const StageInput& input, std::span<const double> thetas) {
    fitToWidget();
    input_ = input;
    if (!loaded()) {
        scene_ = {};
        poses_.clear();
        classes_.clear();
        paths_.keepOnly(scene_);
        invalidate();
        return;
    }
    scene_ = scene::syncScene(scene_, sceneInput());
    paths_.keepOnly(scene_);
    classes_.clear();
    for (const scene::SceneEntry& e : scene_.objects)
        classes_.push_back(scene::classesOf(*input_.doc, *input_.kin, e.drawing->id));
    if (hover_ && std::none_of(scene_.objects.begin(), scene_.objects.end(),
                               [this](const auto& e) { return e.drawing->id == hover_->id; }))
        hover_.reset();
    place(thetas);
    invalidate();
}

QRegion Stage2d::place(std::span<const double> thetas) {
    thetas_.assign(thetas.begin(), thetas.end());
    if (!loaded()) return {};
    const scene::SceneInput in = sceneInput();
    const bool loaShown = input_.doc->settings.lineOfAction;
    // What changed is swapped in; the locals keep what it replaced, for the damage.
    bool changed = false;
    auto poses = scene::scenePoses(scene_, in, thetas_);
    if (poses != poses_) {
        std::swap(poses, poses_);
        changed = true;
    }
    // Switched off, the line of action keeps its last content, hidden.
    scene::LineOfAction loa;
    const scene::LineOfAction* loaBefore = &lineOfAction_;
    if (loaShown) {
        loa = scene::lineOfAction(in.doc, in.geo, in.kin, thetas_);
        if (loa != lineOfAction_) {
            std::swap(loa, lineOfAction_);
            loaBefore = &loa;
            changed = true;
        }
    }
    auto dims =
        scene::dimensionOverlay(in.doc, in.geo, in.kin, thetas_, in.units, scene::pxOf(view_));
    const scene::DimensionOverlay* dimsBefore = &dimensions_;
    if (dims != dimensions_) {
        std::swap(dims, dimensions_);
        dimsBefore = &dims;
        changed = true;
    }
    if (!changed) return {};
    const scene::StageMotion before{poses, loaShown ? loaBefore : nullptr, dimsBefore};
    const scene::StageMotion after{poses_, loaShown ? &lineOfAction_ : nullptr, &dimensions_};
    const auto rects = scene::frameDamage(view_, scene_, before, after);
    if (!rects) return rect();
    QRegion region;
    for (const scene::PixelRect& r : *rects) region += QRect(r.x, r.y, r.width, r.height);
    return region;
}

void Stage2d::motion(std::span<const double> thetas) {
    const QRegion changed = place(thetas);
    if (!changed.isEmpty()) invalidate(changed & uncoveredRegion());
}

void Stage2d::invalidate(const QRegion& region) {
    damage_ += region;
    update(region);
}

void Stage2d::invalidate() {
    damage_ = rect();
    update();
}

// The stage less the opaque widgets laid over it (the manual panel), whether they are its own
// children or sit beside it over the stage's place: a turning train does not make them paint
// again with every frame.
QRegion Stage2d::uncoveredRegion() const {
    QRegion region(rect());
    const auto cut = [&](const QObject* object, QPoint offset) {
        const auto* widget = qobject_cast<const QWidget*>(object);
        if (widget && widget != this && widget->isVisible() &&
            widget->testAttribute(Qt::WA_OpaquePaintEvent))
            region -= widget->geometry().translated(offset);
    };
    for (const QObject* child : children()) cut(child, {});
    if (const QWidget* parent = parentWidget())
        for (const QObject* sibling : parent->children()) cut(sibling, -pos());
    return region;
}

bool Stage2d::step(double nowMs) {
    fitToWidget();
    if (scene::settled(view_)) {
        view_.lastStep.reset();  // the next transition starts with a step of one frame
        return false;
    }
    const scene::Viewport next = scene::step(view_, nowMs);
    const bool moved = next.rect != view_.rect;
    setView(next);
    if (moved) {
        place(thetas_);
        invalidate();
    }
    return !scene::settled(view_);
}

void Stage2d::setView(const scene::Viewport& view) {
    const bool moved =
        view.rect != view_.rect || view.width != view_.width || view.height != view_.height;
    view_ = view;
    if (!moved) return;
    refreshScale();
    if (host_) host_->viewMoved();
}

void Stage2d::refreshScale() {
    bar_.scale = scene::strokeStrip(scene::scaleReadout(scene::pxOf(view_)));
}

void Stage2d::zoom(scene::ZoomTarget target, bool glide) {
    fitToWidget();
    if (!loaded()) return;
    setView(scene::zoom(view_, target, *input_.doc, *input_.geo, *input_.kin, glide, std::nullopt));
    if (glide) {
        if (host_) host_->wake();
        return;
    }
    place(thetas_);
    invalidate();
}

void Stage2d::zoom(ui::ZoomTarget target, bool animate) {
    zoom(sceneTarget(target), animate);
}

bool Stage2d::laidOut() const {
    return isVisible() && width() >= 2 && height() >= 2;
}

void Stage2d::showView(const std::optional<document::View2d>& saved) {
    if (!laidOut()) {
        pendingView_ = saved;
        return;
    }
    pendingView_.reset();
    fitToWidget();
    const auto view = saved ? scene::restoreView(view_, *saved) : std::nullopt;
    if (!view) {
        zoom(scene::ZoomTarget::All, false);
        return;
    }
    setView(*view);
    place(thetas_);
    invalidate();
}

// A hidden stage has no real size yet: a saved view waits for the first real one.
void Stage2d::showPending() {
    if (pendingView_ && laidOut()) showView(*pendingView_);
}

void Stage2d::showEvent(QShowEvent*) {
    showPending();
}

std::optional<document::View2d> Stage2d::visibleView() const {
    if (!laidOut()) return std::nullopt;
    const scene::Viewport view = scene::resize(view_, width(), height());
    const scene::Box box = scene::visibleWorld(view);
    return document::View2d{.c = {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2},
                            .k = scene::pxOf(view)};
}

void Stage2d::setStatus(const std::vector<std::string>& lines, const std::string& hint) {
    StageBar bar = bar_;
    bar.lines.clear();
    for (const std::string& line : lines) bar.lines.push_back(scene::strokeStrip(line));
    bar.hint = hint.empty() ? std::nullopt : std::optional(scene::strokeStrip(hint));
    if (bar.lines == bar_.lines && bar.hint == bar_.hint) return;
    bar_ = std::move(bar);
    invalidate(QRegion(0, height() - kBarHeight, width(), kBarHeight) & uncoveredRegion());
}

StagePicture Stage2d::picture(const std::optional<scene::Hit>& hover, const QRegion* region) const {
    return {.view = view_,
            .scene = scene_,
            .poses = poses_,
            .classes = classes_,
            .settings = input_.doc ? input_.doc->settings : defaultSettings(),
            .metric = input_.units.unitSystem == units::UnitSystem::Metric,
            .lineOfAction = lineOfAction_,
            .dimensions = dimensions_,
            .hover = hover,
            .bar = bar_,
            .region = region};
}

void Stage2d::paintTo(QPainter& painter) {
    fitToWidget();
    paintStage(painter, picture(hover_, nullptr), paths_);
}

namespace {

// The pixels `painter` paints the stage onto, when the stage can be painted straight into them:
// an image of the stage's size over them, and the device pixels of that image the painter may
// change now (its system clip, a widget's exposed region, within `asked`), one rectangle. That
// takes a raster engine over an image of its own in a format whose opaque pixels are the
// backdrop's, the stage on it unturned and unclipped.
std::optional<std::pair<QImage, QRegion>> inPlace(QPainter& painter, const QRegion& asked,
                                                  QSize stage) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping()) return {};
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image) return {};
    auto* image = static_cast<QImage*>(device);
    // Shared, it would be copied on the first write, not painted.
    const QImage::Format format = image->format();
    if ((format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) ||
        !image->isDetached())
        return {};
    const qreal dpr = image->devicePixelRatio();
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != dpr || t.m22() != dpr ||
        t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return {};
    const QRect pixels(static_cast<int>(t.dx()), static_cast<int>(t.dy()),
                       static_cast<int>(std::lround(stage.width() * dpr)),
                       static_cast<int>(std::lround(stage.height() * dpr)));
    if (pixels.isEmpty() || !image->rect().contains(pixels)) return {};
    const auto at = static_cast<qsizetype>(pixels.y()) * image->bytesPerLine() + pixels.x() * 4;
    QImage view(image->bits() + at, pixels.width(), pixels.height(), image->bytesPerLine(),
                image->format());
    view.setDevicePixelRatio(dpr);
    QRegion clip = QTransform::fromScale(dpr, dpr).map(asked);
    if (const QRegion system = engine->systemClip(); !system.isEmpty())
        clip &= system.translated(-pixels.topLeft());
    // Clipped to more than one rectangle, the raster engine clips every span it fills; the
    // stage's own frame, painted unclipped and copied rectangle by rectangle, costs less.
    if (clip.rectCount() > 1) return {};
    return std::pair(std::move(view), std::move(clip));
}

}  // namespace

void Stage2d::paintRegion(QPainter& painter, const QRegion& region) {
    fitToWidget();
    damage_ = {};
    const QRegion asked = region & rect();
    if (auto target = inPlace(painter, asked, size())) {
        // Painted in place, within what was asked: the target keeps the stage as last painted.
        const StagePicture pic = picture(hover_, &asked);
        if (pic.view.width < 2 || pic.view.height < 2) {
            for (const QRect& r : asked) painter.fillRect(r, Qt::black);
            return;
        }
        paintStageInBands(target->first, pic, paths_, &target->second);
        return;
    }
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    QRegion todo = asked;
    const QSize size = QSize(std::max(1, width()), std::max(1, height())) * dpr;
    if (frame_.size() != size || frame_.devicePixelRatio() != dpr) {
        // Opaque, like the backdrop copied into it; a new frame is painted whole.
        frame_ = QImage(size, QImage::Format_RGB32);
        frame_.fill(Qt::black);  // what a stage too small to draw on shows
        frame_.setDevicePixelRatio(dpr);
        todo = rect();
    }
    const StagePicture pic = picture(hover_, &todo);
    paintStageInBands(frame_, pic, paths_);
    painter.save();
    for (const QRect& r : asked) {
        painter.setClipRect(r);
        painter.drawImage(QPointF(0, 0), frame_);
    }
    painter.restore();
}

void Stage2d::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintRegion(painter, event->region());
    ++paints_;
}

void Stage2d::resizeEvent(QResizeEvent*) {
    fitToWidget();
    place(thetas_);
    showPending();
}

bool Stage2d::stopped() const {
    return host_ && host_->isStopped();
}

std::optional<scene::Hit> Stage2d::hitAt(Point pixel) const {
    if (!loaded()) return std::nullopt;
    return scene::hitTest(scene_, poses_, scene::clientToWorld(view_, pixel), scene::pxOf(view_),
                          stopped());
}

void Stage2d::hover(Point pixel) {
    const std::optional<scene::Hit> hit = hitAt(pixel);
    const bool turnable = hit && hit->marker && stopped() && scene::handPart(hit->id, hit->member);
    // Bodies light up under the pointer: wheels and racks, not links, belts or markers.
    std::optional<scene::Hit> body;
    if (hit && !hit->marker) {
        const auto entry = std::find_if(scene_.objects.begin(), scene_.objects.end(),
                                        [&hit](const auto& e) { return e.drawing->id == hit->id; });
        if (hit->wheel >= 0 || (entry != scene_.objects.end() && entry->drawing->rack)) body = hit;
    }
    if (turnable != markerUnder_) {
        markerUnder_ = turnable;
        updateCursor();
    }
    if (body != hover_) {
        hover_ = body;
        invalidate();
    }
}

void Stage2d::updateCursor() {
    if (press_ && press_->dragging)
        setCursor(Qt::ClosedHandCursor);
    else if (markerUnder_)
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void Stage2d::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    const Point pixel = pixelOf(event->position());
    setView(scene::stopGlide(view_));
    press_ = Press{.anchor = scene::anchorPan(view_, pixel), .pixel = pixel};
    if (event->button() == Qt::LeftButton && host_) {
        const auto hit = hitAt(pixel);
        if (hit && hit->marker && stopped())
            if (const auto part = scene::handPart(hit->id, hit->member))
                press_->turn = host_->startTurn(*part, scene::clientToWorld(view_, pixel));
    }
    event->accept();
}

void Stage2d::mouseMoveEvent(QMouseEvent* event) {
    const Point pixel = pixelOf(event->position());
    if (!press_) {
        hover(pixel);
        return;
    }
    if (!press_->dragging) {
        if (!scene::isDrag(press_->pixel, pixel)) return;
        press_->dragging = true;
        updateCursor();
    }
    if (press_->turn) {
        if (host_) host_->moveTurn(scene::clientToWorld(view_, pixel));
        return;
    }
    view_ = scene::panTo(view_, scene::panOrigin(press_->anchor, pixel));
    if (host_) host_->wake();
}

void Stage2d::mouseReleaseEvent(QMouseEvent* event) {
    if (skipRelease_) {
        skipRelease_ = false;
        press_.reset();
        return;
    }
    if (!press_) return;
    const Press press = *press_;
    press_.reset();
    if (press.turn && host_) host_->endTurn();
    if (!press.dragging && host_ && loaded()) {
        const std::optional<ObjectId> selected = input_.doc->selectedId;
        const auto hit = hitAt(pixelOf(event->position()));
        beforeClick_ = selected;
        host_->select(hit && hit->id != selected ? std::optional(hit->id) : std::nullopt);
    }
    updateCursor();
}

void Stage2d::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    // The first click of the pair changed the selection; the double click keeps the one before.
    if (beforeClick_ && host_) host_->select(*beforeClick_);
    beforeClick_.reset();
    skipRelease_ = true;
    zoom(scene::ZoomTarget::All, host_ != nullptr);  // without a host nothing runs the frames
}

void Stage2d::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Pixels when the device gives them (touch-pads), else the wheel's eighths of a degree;
    // positive away from the content, so a wheel turned towards the user zooms out.
    const QPoint pixels = event->pixelDelta();
    const double delta = pixels.y() != 0 ? -pixels.y() : -event->angleDelta().y();
    if (delta == 0) return;
    const Point pixel = pixelOf(event->position());
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    setView(scene::zoomAtPixel(view_, pixel, scene::wheelFactor(delta, ctrl)));
    if (press_ && !press_->turn) press_->anchor = scene::anchorPan(view_, pixel);
    place(thetas_);
    invalidate();
}

void Stage2d::leaveEvent(QEvent*) {
    if (hover_) {
        hover_.reset();
        invalidate();
    }
    markerUnder_ = false;
    updateCursor();
}

bool Stage2d::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (scaleReadoutRect(bar_, width(), height()).adjusted(-2, -4, 2, 4).contains(help->pos()))
            QToolTip::showText(help->globalPos(), kScaleTooltip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

StageView* createStage(QWidget* parent) {
    return new Stage2d(parent);
}

}  // namespace dentara::views
