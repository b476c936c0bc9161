// The 3-D view widget: events in, frames out. The camera's maths, picking and the handles are
// scene/'s; the GL passes render_3d's.
#include "desktop/view3d/view_3d.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/solver/readouts.h"
#include "desktop/stage/stage_theme.h"
#include "scene/stage_pointer.h"
#include "scene/stroke_strip.h"
#include "scene/view_3d_scene.h"
#include "scene/view_3d_targets.h"

namespace dentara::views {

// The status line over the GL surface: a plain widget of its own, drawn by the raster engine
// and laid over the view's frame by Qt.
class View3d::StatusOverlay : public QWidget {
public:
    explicit StatusOverlay(QWidget* parent) : QWidget(parent) {
        // Clicks and drags pass through the bar to the GL view underneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is filled, so the frame shows everywhere except where paintStatusBar
        // paints.
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void show(StageBar bar, QColor colour) {
        // A repaint happens only when the lines, the hint or the colour differ from what is
        // already shown; paintStatus calls this on every frame it is not throttled.
        if (bar.lines == bar_.lines && bar.hint == bar_.hint && colour == colour_) return;
        bar_ = std::move(bar);
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintStatusBar(painter, bar_, colour_, width(), height());
    }

private:
    StageBar bar_{};
    QColor colour_;
};

namespace {

// Every this many frames, cache entries unused for longer than kCacheAge frames are freed.
constexpr int kPruneEvery = 60;
// 120 frames is about two seconds at the ticker's rate while animating; idle frames do not advance
// the counter, so an idle view keeps its meshes.
constexpr int kCacheAge = 120;
// The longest frame step the smoothing takes, s: a stalled frame does not make the view jump.
constexpr double kMaxStep = 0.1;
// The ticker's interval, about 60 frames a second; PreciseTimer keeps the glide steps even.
constexpr int kFrameMs = 16;
// The status line changes at most this often, ms.
constexpr int kStatusMs = 100;

QSurfaceFormat format33() {
    QSurfaceFormat f;
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    // The depth buffer is needed for the depth pre-pass and the hidden-line passes.
    f.setDepthBufferSize(24);
    f.setRenderableType(QSurfaceFormat::OpenGL);
    return f;
}

bool hasVersion33(const QSurfaceFormat& f) {
    // A driver may return a different version than the one asked for: 4.1 passes, 3.2 fails.
    return f.majorVersion() > 3 || (f.majorVersion() == 3 && f.minorVersion() >= 3);
}

Point pixelOf(QPointF p) {
    return {p.x(), p.y()};
}

bool isBody(const scene::ScenePart& part) {
    // Rack parts count as bodies whatever their member is called.
    return part.member == "body" || part.pose.rack;
}

}  // namespace

// Probes by building a throw-away context and offscreen surface and making them current; both are
// destroyed on return, so nothing is shared with the view's own context.
bool openGl33Available() {
    QOpenGLContext context;
    context.setFormat(format33());
    if (!context.create() || !hasVersion33(context.format())) return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
    context.doneCurrent();
    return true;
}

View3d::View3d(QWidget* parent) : QOpenGLWidget(parent), status_(new StatusOverlay(this)) {
    setFormat(format33());
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::OpenHandCursor);
    setContextMenuPolicy(Qt::PreventContextMenu);  // the right button pans
    setMinimumSize(200, 150);
    ticker_.setInterval(kFrameMs);
    ticker_.setTimerType(Qt::PreciseTimer);
    // While a glide or a fit is pending the ticker repaints every tick; it stops itself once the
    // orbit has settled and no fit is waiting, and kick() restarts it.
    connect(&ticker_, &QTimer::timeout, this, [this] {
        if (orbitSettled(orbit_) && !fitRequest_) ticker_.stop();
        update();
    });
    clock_.start();
}

View3d::~View3d() {
    // Detaching first keeps the state from holding a pointer to a viewport that is being
    // destroyed.
    if (state_) state_->attachView3d(nullptr);
    // The base class destroys the context after this body, when the renderer is gone already:
    // its hook must not run then.
    if (QOpenGLContext* gl = context()) disconnect(gl, nullptr, this, nullptr);
    // The cache goes with the context; when the context is already gone only the records go.
    const bool alive = context() && context()->isValid();
    if (alive) makeCurrent();
    renderer_.release(alive);
    if (alive) doneCurrent();
}

void View3d::setState(ui::AppState* state) {
    // The old state is detached and its signals cut before the new one is attached, so a view
    // never answers to two states.
    if (state_) {
        state_->attachView3d(nullptr);
        disconnect(state_, nullptr, this, nullptr);
    }
    state_ = state;
    if (!state) return;
    state->attachView3d(this);
    connect(state, &ui::AppState::changed, this, &View3d::stateChanged);
    sync();
}

void View3d::stateChanged(ui::ChangeSet what) {
    using ui::Change;
    const bool shown = state_->viewMode() == document::ViewMode::ThreeD;
    // Entering 3-D mode runs enter(), which also syncs; while the view is hidden, changes are
    // ignored and are picked up on the next entry.
    if ((what & Change::ViewMode) && shown) {
        enter();
        return;
    }
    if (!shown) return;
    if (what & (Change::Document | Change::Settings | Change::Selection)) sync();
    update();
}

void View3d::sync() {
    if (!state_) return;
    const document::Document& doc = state_->document();
    colours_ = colours3d(doc.settings.theme);
    readout_ = stageColours(doc.settings.theme).readout;
    orbit_.cam.ortho = doc.settings.projection != document::Projection::Perspective;
    // The previous level is passed in, so shownLevel can keep it when it still applies.
    level_ = scene::shownLevel(doc, state_->kinematics(), level_);
    // When the shown level changes between syncs, an immediate fit without glide is asked for (an
    // engaged false); a first sync only records the level.
    if (syncedLevel_ && *syncedLevel_ != level_) fitRequest_ = false;
    syncedLevel_ = level_;
    update();
}

void View3d::enter() {
    sync();
    // Entering always asks for an immediate fit; a setCamera call after this cancels it and
    // restores the saved view instead.
    fitRequest_ = false;
    update();
}

void View3d::fit(bool glide) {
    // true makes paintGL glide to the fitted view, false jumps there; kick() keeps frames coming
    // until the glide settles.
    fitRequest_ = glide;
    kick();
    update();
}

std::optional<document::View3d> View3d::camera() const {
    // After a failure the view reports no camera, as NoView3d does.
    if (failed_) return std::nullopt;
    const scene::Camera& c = orbit_.cam;
    return document::View3d{
        .t = {c.target.x, c.target.y, c.target.z}, .y = c.yaw, .p = c.pitch, .d = c.dist};
}

void View3d::setCamera(const document::View3d& saved, bool ortho) {
    const auto cam = scene::savedCamera(saved, ortho);
    if (!cam) return;  // a damaged record leaves the fit that entering asked for
    // The whole orbit is replaced, so any glide in progress stops too.
    orbit_ = {.cam = *cam};
    fitRequest_.reset();
    update();
}

void View3d::setOrbit(const scene::Orbit& orbit) {
    orbit_ = orbit;
    fitRequest_.reset();
    update();
}

void View3d::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    // The status bar is pinned to the bottom kBarHeight pixels and follows every resize.
    status_->setGeometry(0, height() - kBarHeight, width(), kBarHeight);
}

void View3d::kick() {
    if (!ticker_.isActive()) ticker_.start();
}

void View3d::fail(const std::string& reason) {
    qWarning().noquote() << "3-D view:" << QString::fromStdString(reason);
    failed_ = true;
    if (state_) state_->setView3dAvailable(false);
    // The signal is queued, so StageViews::follow switches widgets after the current GL callback
    // has returned, not inside it.
    QMetaObject::invokeMethod(this, &View3d::failed, Qt::QueuedConnection);
}

// ---- GL ----------------------------------------------------------------------------------------

void View3d::initializeGL() {
    QOpenGLContext* gl = context();
    if (!gl || !gl->isValid() || !hasVersion33(gl->format())) {
        fail("no OpenGL 3.3 context");
        return;
    }
    if (const auto error = renderer_.initialize()) fail(*error);
    // GL objects are freed while the context still exists; the destructor cuts this connection
    // before the context dies.
    connect(gl, &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        renderer_.release(true);
        doneCurrent();
    });
}

void View3d::collect() {
    // Rebuilt on every paint; Frame3d and the handles point into parts_, so parts_ must not change
    // between collect() and the end of paintGL.
    parts_.clear();
    contacts_.clear();
    if (!state_) return;
    const document::Document& doc = state_->document();
    const scene::SceneInput input{doc, state_->geometry(), state_->kinematics(),
                                  state_->unitContext()};
    parts_ = scene::composeScene(
        input, {.scope = scene::Scope::Listed, .ids = scene::levelObjects(input.kin, level_)},
        state_->thetas(), {.light = true, .belts = true, .decor = true}, numbers_);
}

Frame3d View3d::frameInput() {
    const document::Settings& s = state_->document().settings;
    const double ratio = devicePixelRatioF();
    Frame3d frame{
        .cam = orbit_.cam,
        .width = std::max(1, static_cast<int>(std::lround(width() * devicePixelRatioF()))),
        .height = std::max(1, static_cast<int>(std::lround(height() * devicePixelRatioF()))),
        .ratio = ratio,
        .tolerance = scene::previewTolerance(state_->document().settings.curveTolerance),
        .grid = s.grid,
        .guides = s.guides,
        .marks = s.centerMarks,
        .labels = s.labels,
        .metric = s.unitSystem == document::UnitSystem::Metric,
        .colours = colours_,
        .frame = frame_};
    const std::optional<ObjectId> selected = state_->document().selectedId;
    for (const scene::ScenePart& part : parts_)
        frame.parts.push_back({.part = &part, .selected = selected == part.id});
    return frame;
}

void View3d::paintGL() {
    if (failed_ || !renderer_.ready() || !state_ || width() < 1) return;
    ++frame_;
    const double nowMs = static_cast<double>(clock_.nsecsElapsed()) * 1e-6;
    // The first frame steps by 0; later steps are capped at kMaxStep, so a 2 s stall counts as 0.1
    // s.
    const double dt = lastMs_ < 0 ? 0 : std::min(kMaxStep, (nowMs - lastMs_) / 1000);
    lastMs_ = nowMs;
    // The smoothing fraction 1 − 0.5^(60·dt) halves the remaining distance every 1/60 s whatever
    // the frame rate: dt = 1/60 gives 0.5, and the 0.1 s cap gives about 0.984.
    orbit_ = scene::stepOrbit(orbit_, 1 - std::pow(0.5, 60 * dt), nowMs);

    collect();
    Frame3d frame = frameInput();
    // The aspect ratio comes from logical pixels, which is the same ratio as in device pixels.
    const double aspect = double(width()) / std::max(1, height());
    solids_.clear();
    std::map<ObjectId, std::pair<double, double>> bodies;  // top face and twist there
    for (const scene::ScenePart& part : parts_) {
        // Meshes are built here, before draw, because their bounds and top faces feed picking,
        // fitting and the handles this frame.
        const MeshEntry& mesh = renderer_.mesh(part, frame.tolerance, frame_);
        solids_.push_back({.bounds = mesh.bounds, .top = mesh.top});
        if (isBody(part)) {
            const double top = scene::topFace(part);
            // The twist at the top face, or 0 when the mesh has none.
            bodies[part.id] = {top, mesh.twist ? (*mesh.twist)(top) : 0.0};
        }
    }
    scene::ViewTargets shown = scene::viewTargets(parts_, solids_);
    targets_ = std::move(shown.targets);
    // With nothing shown the fit request stays pending, so the fit happens as soon as parts
    // appear.
    if (fitRequest_ && !shown.corners.empty()) {
        if (const auto view = scene::fitView(shown.corners, shown.zTop, orbit_.cam.fov, aspect))
            orbit_ = scene::fitOrbit(orbit_, *view, *fitRequest_, nowMs);
        fitRequest_.reset();
        if (!orbitSettled(orbit_)) kick();
    }
    frame.cam = orbit_.cam;

    // The line of action of every mesh whose two parts are both shown, on the lower top face,
    // at the angle the reference member's teeth have there.
    const document::Document& doc = state_->document();
    if (doc.settings.lineOfAction) {
        for (const auto& [child, pair] : state_->geometry().pairs) {
            const document::Object* object = document::findObject(doc, child);
            if (!object || !object->parentId) continue;
            const auto c = bodies.find(child), p = bodies.find(*object->parentId);
            if (c == bodies.end() || p == bodies.end()) continue;
            // The lower of the two top faces: tops at 10 and 6 mm put the line at 6 mm.
            const double z = std::min(c->second.first, p->second.first);
            // For ring and rack parents the child's teeth set the angle; otherwise the parent's
            // teeth do.
            const bool childRefers = pair.kind == solver::PairKind::RingParent ||
                                     pair.kind == solver::PairKind::RackParent;
            const ObjectId refId = childRefers ? child : *object->parentId;
            const MeshEntry* refMesh = nullptr;
            for (const scene::ScenePart& part : parts_)
                if (part.id == refId && isBody(part))
                    refMesh = &renderer_.mesh(part, frame.tolerance, frame_);
            // The reference twist is taken at the line's height z, not at the reference part's own
            // top face.
            const double twist = refMesh && refMesh->twist ? (*refMesh->twist)(z) : 0;
            const auto contacts = solver::pairContacts(
                doc, state_->geometry(), state_->kinematics(), child, state_->thetas(), twist);
            if (!contacts) continue;
            contacts_.push_back({.from = contacts->line.start,
                                 .to = contacts->line.end,
                                 .points = contacts->points,
                                 .z = z});
        }
    }
    frame.contacts = contacts_;
    stats_ = renderer_.draw(frame);
    // Handles are recomputed after drawing, with the camera this frame used, so the next press
    // hits what is on screen.
    updateHandles();
    // Pruning runs every 60th frame and frees entries unused for more than 120 frames.
    if (frame_ % kPruneEvery == 0) renderer_.prune(frame_, kCacheAge);
    if (!orbitSettled(orbit_)) kick();
    paintStatus();
}

void View3d::paintStatus() {
    // At most one status update every 100 ms; a single pending timer repaints once the interval is
    // over, so the final change still shows.
    if (statusClock_.isValid() && statusClock_.elapsed() < kStatusMs) {
        // The last change within the interval still shows once the interval is over.
        if (!statusPending_) {
            statusPending_ = true;
            QTimer::singleShot(kStatusMs, this, [this] {
                statusPending_ = false;
                update();
            });
        }
        return;
    }
    statusClock_.restart();
    StageBar bar;
    for (const std::string& line :
         solver::hudLines(state_->document(), state_->geometry(), state_->kinematics(),
                          state_->thetas(), state_->document().selectedId, state_->unitContext()))
        bar.lines.push_back(scene::strokeStrip(line));
    bar.hint = scene::strokeStrip(solver::hudHint(true));
    status_->show(std::move(bar), readout_);
}

void View3d::updateHandles() {
    handles_ = scene::markerHandles(
        parts_, solids_, orbit_.cam, width(), height(),
        {.stopped = state_->isStopped(), .marks = state_->document().settings.centerMarks});
}

// ---- Pointer -----------------------------------------------------------------------------------

scene::Ray View3d::rayAt(Point pixel) const {
    // Takes logical pixels, the same units as event positions and handles.
    return scene::pointerRay(orbit_.cam, pixel.x, pixel.y, width(), height());
}

std::optional<Point> View3d::planePoint(Point pixel, double z) const {
    const auto hit = scene::rayAtHeight(rayAt(pixel), z);
    if (!hit) return std::nullopt;
    return Point{hit->x, hit->y};
}

void View3d::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!state_ || failed_) return;
    // Any press stops a running glide, so the drag starts from where the camera is now.
    orbit_.glide.reset();
    const Point pixel = pixelOf(event->position());
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    // A plain left press on a handle starts a turn when the state accepts it; every other press,
    // or a refused turn, becomes an orbit, or a pan with the right button or Shift.
    if (event->button() == Qt::LeftButton && !shift) {
        if (const auto index = scene::handleAt(handles_, pixel)) {
            const scene::Handle& h = handles_[*index];
            const auto part = scene::handPart(h.id, h.member);
            const auto at = planePoint(pixel, h.planeZ);
            if (part && at && state_->startTurn(*part, *at)) {
                handlePress_ = HandlePress{.planeZ = h.planeZ};
                setCursor(Qt::ClosedHandCursor);
                return;
            }
        }
    }
    press_ = Press{
        .previous = pixel, .first = pixel, .pan = event->button() == Qt::RightButton || shift};
}

void View3d::mouseMoveEvent(QMouseEvent* event) {
    const Point pixel = pixelOf(event->position());
    if (handlePress_) {
        // The pointer is projected onto the handle's plane; rays that do not meet that plane are
        // skipped.
        if (const auto at = planePoint(pixel, handlePress_->planeZ)) state_->moveTurn(*at);
        return;
    }
    if (!press_) {
        setCursor(scene::handleAt(handles_, pixel) ? Qt::PointingHandCursor : Qt::OpenHandCursor);
        return;
    }
    const double dx = pixel.x - press_->previous.x, dy = pixel.y - press_->previous.y;
    // The previous point is updated even before the threshold is passed, so the first drag step
    // applies only the last movement and not the whole distance from the press.
    press_->previous = pixel;
    // Until the pointer has gone kDrag3dThreshold from the press point, nothing moves, so a
    // slightly shaky click still selects on release.
    if (!press_->moved &&
        std::hypot(pixel.x - press_->first.x, pixel.y - press_->first.y) < scene::kDrag3dThreshold)
        return;
    press_->moved = true;
    setCursor(Qt::ClosedHandCursor);
    orbit_ =
        press_->pan ? scene::panDrag(orbit_, dx, dy, height()) : scene::orbitDrag(orbit_, dx, dy);
    kick();
    update();
}

void View3d::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (handlePress_) {
        handlePress_.reset();
        if (state_) state_->endTurn();
    } else if (press_ && !press_->moved && state_) {
        // A press that never moved picks along the ray; hitting nothing clears the selection.
        const auto index = scene::pickTarget(rayAt(pixelOf(event->position())), targets_);
        state_->select(index ? std::optional(targets_[*index].id) : std::nullopt);
    }
    press_.reset();
    setCursor(scene::handleAt(handles_, pixelOf(event->position())) ? Qt::PointingHandCursor
                                                                    : Qt::OpenHandCursor);
}

void View3d::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    // Double-click fits everything shown, with a glide.
    fit(true);
}

void View3d::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Pixels when the device gives them (touch-pads), else the wheel's eighths of a degree;
    // positive away from the content, so a wheel turned towards the user zooms out.
    const QPoint pixels = event->pixelDelta();
    // One notch turned away from the user gives an angle delta of +120 and so a delta of −120;
    // pixel deltas take precedence when they are non-zero.
    const double delta = pixels.y() != 0 ? -pixels.y() : -event->angleDelta().y();
    if (delta == 0) return;
    // The Control modifier is passed on to wheelZoom as a flag.
    orbit_ = scene::wheelZoom(orbit_, delta, event->modifiers().testFlag(Qt::ControlModifier));
    update();
}

void View3d::contextMenuEvent(QContextMenuEvent* event) {
    // Accepted and ignored: the right button pans, so no menu must open and the event must not
    // reach the parent.
    event->accept();
}

}  // namespace dentara::views
