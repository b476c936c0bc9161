// The 2-D stage widget: draws the train with QPainter and turns the pointer into calls on its
// host (select, turn by hand) and on its own viewport (pan, zoom, fit). It keeps only caches —
// the scene's drawings and their Qt paths, keyed by what they were built from — and repaints
// only when something it shows has changed: a train at rest costs no frames. In the program the
// host is the application state (setState); tests may give any host (setHost) and plain inputs.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/units/quantities.h"
#include "desktop/stage/stage_paint.h"
#include "desktop/stage/stage_view.h"
#include "desktop/state/app_state.h"
#include "desktop/state/app_viewport.h"
#include "scene/stage_overlays.h"
#include "scene/stage_pointer.h"
#include "scene/stage_scene.h"
#include "scene/viewport.h"

namespace dentara::views {

// What the stage asks of the application state.
class StageHost {
public:
    virtual ~StageHost() = default;
    virtual void select(std::optional<ObjectId> id) = 0;
    // Takes hold of a part at a world point (mm); false when refused (the train runs, the part
    // cannot be turned by hand).
    virtual bool startTurn(solver::DriveHand part, Point world) = 0;
    virtual void moveTurn(Point world) = 0;
    virtual void endTurn() = 0;
    // The train stands still: markers answer the pointer.
    virtual bool isStopped() const = 0;
    // The stage needs display frames: a glide or a pan is under way.
    virtual void wake() = 0;
    // The view rectangle changed.
    virtual void viewMoved() = 0;
};

// What the stage draws. The records are the caller's and must stay valid until the next sync.
struct StageInput {
    const document::Document* doc = nullptr;
    const pass::GeometryResult* geo = nullptr;
    const solver::Kinematics* kin = nullptr;
    units::UnitContext units{};
};

class Stage2d : public StageView, public ui::Viewport2d {
    Q_OBJECT
public:
    explicit Stage2d(QWidget* parent = nullptr);
    ~Stage2d() override;

    // Draws the application state and sends input to it; the stage becomes its 2-D viewport.
    void setState(ui::AppState* state) override;
    QPointF widgetPoint(Point world) const override;

    // A host other than the application state (tests); null leaves selections and turns undone.
    void setHost(StageHost* host) { host_ = host; }

    // The structural update after any change of the document, its settings or the selection:
    // objects whose drawing is out of date are built anew.
    void sync(const StageInput& input, std::span<const double> thetas);

    // The parts move to the drive angles; paints only when something shown changed.
    void motion(std::span<const double> thetas);

    // One display frame: motion, then the view's step.
    bool frame(std::span<const double> thetas, double nowMs) {
        motion(thetas);
        return step(nowMs);
    }

    // ---- The 2-D viewport ------------------------------------------------------------------
    // The zoom commands; a glide starts at the next step. With nothing loaded the view stays.
    void zoom(scene::ZoomTarget target, bool glide);
    void zoom(ui::ZoomTarget target, bool animate) override;
    // A saved view at once, or all fitted when it cannot be shown; a stage not laid out yet
    // does it when it first gets its size.
    void showView(const std::optional<document::View2d>& saved) override;
    // The visible world's centre and mm per pixel; nothing while the stage has no size.
    std::optional<document::View2d> visibleView() const override;
    // Pan smoothing and glides move on to `nowMs`; true while they still run.
    bool step(double nowMs) override;
    const scene::Viewport& viewport() const { return view_; }

    // The status line's lines and its dimmer hint, drawn along the bottom of the stage.
    void setStatus(const std::vector<std::string>& lines, const std::string& hint);

    // Paints the whole stage as it stands onto `painter`, directly.
    void paintTo(QPainter& painter);
    // What a paint event does: paints `region` (widget pixels) onto `painter`, on the threads
    // of Qt's pool. Straight into the pixels under the painter when they are an opaque raster
    // image and the region one rectangle, no pixel beyond it changing; otherwise into the
    // stage's own frame, brought up to date there, and that part of it copied onto `painter`.
    void paintRegion(QPainter& painter, const QRegion& region);
    // The pixels the stage has asked to repaint since it last painted: after a frame that only
    // moved parts, the places they left and took.
    const QRegion& damage() const { return damage_; }
    // How many times the widget was painted: a train at rest should not add to it.
    int paintCount() const { return paints_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    class StateHost;
    struct Press {
        scene::PanAnchor anchor;
        Point pixel{};
        bool dragging = false;
        bool turn = false;
    };

    scene::SceneInput sceneInput() const;
    // The viewport takes the widget's size (a hidden widget gets no resize event).
    void fitToWidget();
    bool loaded() const { return input_.doc && input_.geo && input_.kin; }
    // Poses and overlays at `thetas`; the pixels that changed (empty when none did).
    QRegion place(std::span<const double> thetas);
    // Repaints `region` of the stage, or all of it.
    void invalidate(const QRegion& region);
    void invalidate();
    StagePicture picture(const std::optional<scene::Hit>& hover, const QRegion* region) const;
    void setView(const scene::Viewport& view);
    std::optional<scene::Hit> hitAt(Point pixel) const;
    void hover(Point pixel);
    void updateCursor();
    bool stopped() const;
    void refreshScale();
    bool laidOut() const;
    void showPending();
    // The application state changed: sync, move, and refresh the status line.
    void stateChanged(ui::ChangeSet what);
    void syncState();
    void refreshStatus();
    QRegion uncoveredRegion() const;

    ui::AppState* state_ = nullptr;
    std::unique_ptr<StateHost> stateHost_;
    // The status line is written at most every kStatusMs.
    QElapsedTimer statusClock_;
    QTimer statusTimer_;
    std::optional<std::optional<document::View2d>> pendingView_;  // shown once laid out
    StageHost* host_ = nullptr;
    StageInput input_{};
    std::vector<double> thetas_;
    scene::Viewport view_{};
    scene::StageScene scene_{};
    std::vector<scene::ObjectPose> poses_;
    std::vector<scene::ObjectClasses> classes_;
    scene::LineOfAction lineOfAction_{};
    scene::DimensionOverlay dimensions_{};
    PathCache paths_;
    QImage frame_;    // the stage as last painted through it, device pixels (see paintRegion)
    QRegion damage_;  // widget pixels asked to repaint since the last paint
    StageBar bar_{};
    std::optional<scene::Hit> hover_;
    bool markerUnder_ = false;  // a marker that would start a turn lies under the pointer
    std::optional<Press> press_;
    bool skipRelease_ = false;                            // the release that ends a double click
    std::optional<std::optional<ObjectId>> beforeClick_;  // the selection a double click keeps
    int paints_ = 0;
};

}  // namespace dentara::views
