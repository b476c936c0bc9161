// The plain stage: the composed scene's world outlines at the current drive angles, drawn with
// one world transform (y flipped once, for everything).
#include "views/qt/placeholder_stage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <variant>

#include "core/document/view_record.h"
#include "views/scene/compose.h"
#include "ui/app_state.h"

namespace dentara::views {

namespace {

// A press that moves this far (px) or less is a click; farther, a pan.
constexpr double kClickSlop = 4;
// Zoom commands leave this much room round what they show.
constexpr double kFitMargin = 1.12;
// 100 %: one millimetre as one millimetre on a 96 pixel-per-inch screen.
constexpr double kRealSizePx = 25.4 / 96;

struct Colours {
    QColor background, fill, selected, stroke;
};

// Blueprint, and any theme value not listed, falls through to the colours after the switch. The
// alpha rounds to the nearest step: .8 gives int(204.5) = 204, and .5 gives 128.
Colours coloursOf(document::Theme theme) {
    auto rgba = [](int r, int g, int b, double a) { return QColor(r, g, b, int(a * 255 + 0.5)); };
    switch (theme) {
        case document::Theme::Light:
            return {QColor(0xf8, 0xf8, 0xf8), rgba(238, 238, 238, .8), rgba(118, 202, 255, .5),
                    QColor(0x44, 0x44, 0x44)};
        case document::Theme::Dark:
            return {QColor(0x1c, 0x1c, 0x1c), rgba(48, 48, 48, .8), rgba(70, 130, 170, .55),
                    QColor(0xcc, 0xcc, 0xcc)};
        case document::Theme::Blueprint:
            break;
    }
    return {QColor(0x00, 0x71, 0xb8), rgba(0, 113, 184, .8), rgba(51, 141, 204, .85),
            QColor(0xfe, 0xfe, 0xfe)};
}

// Each non-empty loop starts at its first segment's start point and adds one cubic per segment
// before closing. Empty loops are skipped so no stray moveTo lands in the path.
void addLoops(QPainterPath& path, const std::vector<Loop>& loops) {
    for (const Loop& loop : loops) {
        if (loop.segments.empty()) continue;
        path.moveTo(loop.segments.front().p0.x, loop.segments.front().p0.y);
        for (const Segment& s : loop.segments)
            path.cubicTo(s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
        path.closeSubpath();
    }
}

}  // namespace

// With mouse tracking off, Qt sends move events only while a button is held, which is when panning
// can happen.
PlaceholderStage::PlaceholderStage(QWidget* parent) : StageView(parent) {
    setMinimumSize(200, 150);
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
}

// Detaches so the state stops calling into a destroyed viewport.
PlaceholderStage::~PlaceholderStage() {
    if (state_) state_->attachViewport(nullptr);
}

// `state` must not be null; it is dereferenced at once.
void PlaceholderStage::setState(ui::AppState* state) {
    state_ = state;
    state_->attachViewport(this);
    // Document, settings and motion changes alter outlines or colours, so they rebuild the paths.
    // Every change repaints, because a selection change needs only the new brush.
    connect(state_, &ui::AppState::changed, this, [this](ui::ChangeSet what) {
        if (what & (ui::Change::Document | ui::Change::Settings | ui::Change::Motion))
            rebuild();
        update();
    });
    rebuild();
}

// Clearing first leaves the stage empty when there is no state.
void PlaceholderStage::rebuild() {
    parts_.clear();
    if (!state_) return;
    const auto& kin = state_->kinematics();
    auto composed = scene::composeScene(
        {.doc = state_->document(), .geo = state_->geometry(), .kin = kin,
         .units = state_->unitContext()},
        {}, state_->thetas(), {}, numbers_);
    // `at` throws if a composed part has no kinematic state.
    auto level = [&](const scene::ScenePart& part) { return kin.states.at(part.id).level; };
    // Paint order is vector order, so later parts cover earlier ones. The stable sort keeps the
    // composed order within a level, and hit() relies on this order by walking it backwards.
    std::ranges::stable_sort(composed, {}, level);  // lower shaft lines first
    for (const scene::ScenePart& part : composed) {
        if (!part.world) continue;
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);  // bores and holes cut out of the toothed loop
        addLoops(path, *part.world);
        if (!path.isEmpty()) parts_.push_back({part.id, std::move(path)});
    }
}

// ---- Viewport ------------------------------------------------------------------------------

double PlaceholderStage::px() const {
    // Takes the larger ratio so both spans fit, and the other axis shows extra. Example: a 200 ×
    // 200 mm span in a 400 × 200 px widget gives max(0.5, 1) = 1 mm/px, showing 400 mm across.
    // max(1, …) avoids dividing by a zero size.
    return std::max(spanX_ / std::max(1, width()), spanY_ / std::max(1, height()));
}

QPointF PlaceholderStage::widgetPoint(Point world) const {
    return {width() / 2.0 + (world.x - centre_.x) / px(),
            height() / 2.0 - (world.y - centre_.y) / px()};
}

// The inverse of widgetPoint: the widget's y grows downward while world y grows upward.
Point PlaceholderStage::worldPoint(QPointF widget) const {
    return {centre_.x + (widget.x() - width() / 2.0) * px(),
            centre_.y - (widget.y() - height() / 2.0) * px()};
}

// Empty bounds, for example when nothing matched, leave the view as it was. Spans never go below 1
// mm; with margin 1.12, a 100 mm part gets a 112 mm span.
void PlaceholderStage::fit(const QRectF& bounds, double margin) {
    if (bounds.isEmpty()) return;
    spanX_ = std::max(1.0, bounds.width() * margin);
    spanY_ = std::max(1.0, bounds.height() * margin);
    centre_ = {bounds.center().x(), bounds.center().y()};
    moved();
}

void PlaceholderStage::zoom(ui::ZoomTarget target, bool) {
    // Keeps the centre and makes px() exactly 25.4/96 mm. A 960 px wide widget then spans 254 mm.
    if (target == ui::ZoomTarget::RealSize) {
        spanX_ = width() * kRealSizePx;
        spanY_ = height() * kRealSizePx;
        moved();
        return;
    }
    const auto& doc = state_->document();
    // With All, or with no selection, every part counts. Otherwise only the selected part counts,
    // and for Connection also its direct children and its parent.
    auto shown = [&](ObjectId id) {
        if (target == ui::ZoomTarget::All || !doc.selectedId) return true;
        if (id == *doc.selectedId) return true;
        if (target != ui::ZoomTarget::Connection) return false;
        const document::Object* object = document::findObject(doc, id);
        const document::Object* selected = document::findObject(doc, *doc.selectedId);
        return (object && object->parentId == doc.selectedId) ||
               (selected && selected->parentId == id);
    };
    QRectF bounds;
    for (const Part& part : parts_)
        if (shown(part.id)) bounds = bounds.united(part.path.boundingRect());
    fit(bounds, kFitMargin);
}

bool PlaceholderStage::laidOut() const {
    return isVisible() && width() >= 2 && height() >= 2;
}

void PlaceholderStage::showView(const std::optional<document::View2d>& saved) {
    // Before a real layout the request is stored, even an empty one (hence the nested optional),
    // and replayed from resizeEvent or showEvent.
    if (!laidOut()) {
        pending_ = saved;
        return;
    }
    pending_.reset();
    if (saved && document::canRestore(*saved, width(), height())) {
        centre_ = saved->c;
        // Spans of size × k make px() equal the saved k.
        spanX_ = width() * saved->k;
        spanY_ = height() * saved->k;
        moved();
    } else {
        zoom(ui::ZoomTarget::All, false);
    }
}

std::optional<document::View2d> PlaceholderStage::visibleView() const {
    if (!laidOut()) return std::nullopt;
    return document::View2d{.c = centre_, .k = px()};
}

void PlaceholderStage::moved() {
    update();
    // Repaints first, then tells the state so it can record the new view.
    if (state_) state_->viewportMoved();
}

// A hidden stage has no real size yet: a saved view waits for the first real one.
void PlaceholderStage::resizeEvent(QResizeEvent*) {
    if (pending_ && laidOut()) showView(*pending_);
}

void PlaceholderStage::showEvent(QShowEvent*) {
    if (pending_ && laidOut()) showView(*pending_);
}

// ---- Drawing -------------------------------------------------------------------------------

void PlaceholderStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a state the background still paints in Blueprint colours.
    const Colours colours =
        coloursOf(state_ ? state_->settings().theme : document::Theme::Blueprint);
    painter.fillRect(rect(), colours.background);
    if (!state_) return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The same mapping as widgetPoint, with the y flip done once in the scale.
    QTransform world;
    world.translate(width() / 2.0, height() / 2.0);
    world.scale(1 / px(), -1 / px());
    world.translate(-centre_.x, -centre_.y);
    painter.setTransform(world);
    QPen pen(colours.stroke, 1);
    // A cosmetic pen stays 1 px wide at every zoom.
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    const auto selected = state_->document().selectedId;
    for (const Part& part : parts_) {
        painter.setBrush(part.id == selected ? colours.selected : colours.fill);
        painter.drawPath(part.path);
    }
}

// ---- Pointer -------------------------------------------------------------------------------

std::optional<ObjectId> PlaceholderStage::hit(QPointF widget) const {
    const Point p = worldPoint(widget);
    // contains() follows the odd-even fill, so a click inside a bore misses that part and can hit
    // one beneath.
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)  // the topmost first
        if (it->path.contains(QPointF(p.x, p.y))) return it->id;
    return std::nullopt;
}

void PlaceholderStage::mousePressEvent(QMouseEvent* event) {
    // Left or middle starts a press. Both can pan, but only a left release can select.
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    press_ = event->position();
    pressCentre_ = centre_;
    dragging_ = false;
}

void PlaceholderStage::mouseMoveEvent(QMouseEvent* event) {
    if (!press_) return;
    const QPointF d = event->position() - *press_;
    // The first 4 px of motion are ignored. Once dragging starts it continues even if the pointer
    // returns near the press point.
    if (!dragging_ && std::hypot(d.x(), d.y()) <= kClickSlop) return;
    dragging_ = true;
    // Pans from the centre at press time, so errors don't accumulate. The y term is added because
    // world y points up.
    centre_ = {pressCentre_.x - d.x() * px(), pressCentre_.y + d.y() * px()};
    moved();
}

void PlaceholderStage::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = press_ && !dragging_ && !skipRelease_ &&
                       event->button() == Qt::LeftButton && state_;
    press_.reset();
    dragging_ = false;
    skipRelease_ = false;
    if (!click) return;
    const auto selected = state_->document().selectedId;
    // Records the selection before this click changes it, for a following double click.
    beforeClick_ = selected;
    const auto id = hit(event->position());
    // Clicking the already selected part, or empty space, clears the selection.
    state_->select(id && id == selected ? std::nullopt : id);
}

// A double click fits everything and keeps the selection it found before its first click.
void PlaceholderStage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !state_) return;
    // Qt sends press, release, double click, release. The flag keeps the last release from
    // selecting again, and select() undoes the first release's change.
    skipRelease_ = true;
    state_->select(beforeClick_);
    state_->zoom(ui::ZoomTarget::All);
}

void PlaceholderStage::wheelEvent(QWheelEvent* event) {
    event->accept();
    // One wheel notch forward is -120 × 0.0015 = -0.18, so k = e^-0.18 ≈ 0.835 and the spans
    // shrink, zooming in. With Ctrl held, k ≈ 0.30.
    const double delta = -event->angleDelta().y();
    const double rate = event->modifiers() & Qt::ControlModifier ? 0.01 : 0.0015;
    double k = std::exp(delta * rate);
    // Keeps the smaller span at least 0.2 mm and the larger at most 100000 mm.
    k = std::clamp(k, 0.2 / std::min(spanX_, spanY_), 100000 / std::max(spanX_, spanY_));
    const Point p = worldPoint(event->position());
    // Scales about the world point under the cursor, so that point stays under the cursor.
    centre_ = p + (centre_ - p) * k;
    spanX_ *= k;
    spanY_ *= k;
    moved();
}

// The factory hands back the placeholder as the stage; its parent owns it.
StageView* createStage(QWidget* parent) {
    return new PlaceholderStage(parent);
}

}  // namespace dentara::views
