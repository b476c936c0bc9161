// The 3-D view: one level of the train as translucent solids under an orbit camera, drawn with
// OpenGL 3.3 (render_3d.h), and the pointer turned into orbit, pan, wheel zoom, picking and
// turning a gear by its first-tooth marker. It keeps only its camera and GL caches; the rules
// are scene/'s (camera_3d, pick_3d, view_3d_scene). stage_views.h puts it beside the 2-D
// stage, or its notice where OpenGL 3.3 cannot be had.
#pragma once

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "core/solver/clock.h"
#include "desktop/stage/stage_paint.h"
#include "desktop/state/app_state.h"
#include "desktop/state/app_view3d.h"
#include "desktop/view3d/render_3d.h"
#include "scene/camera_3d.h"
#include "scene/compose.h"
#include "scene/pick_3d.h"
#include "scene/view_3d_targets.h"

namespace dentara::views {

// The notice shown in place of the view.
inline constexpr const char* kNoOpenGlTitle = "3D settings";
inline constexpr const char* kNoOpenGlText =
    "This computer has no OpenGL 3.3, so the 3D preview can't be shown.";
inline constexpr const char* kNoOpenGlNote =
    "The 3D properties on the left still work and are used by the exports.";

// Whether an OpenGL 3.3 core context can be made here (a throwaway context on an offscreen
// surface). Needs the QGuiApplication.
bool openGl33Available();

class View3d : public QOpenGLWidget, public ui::Viewport3d {
    Q_OBJECT
public:
    explicit View3d(QWidget* parent = nullptr);
    ~View3d() override;

    // Draws `state` and sends input to it; the view attaches itself as its 3-D view.
    void setState(ui::AppState* state);

    // ---- ui::Viewport3d --------------------------------------------------------------------
    bool available() const override { return !failed_; }
    void fit(bool glide) override;
    std::optional<document::View3d> camera() const override;
    void setCamera(const document::View3d& saved, bool ortho) override;

    // Re-reads colours and projection and finds the level; a new level fits at once.
    void sync();
    // On switching to 3-D: sync, then a fit at once.
    void enter();

    const scene::Orbit& orbit() const { return orbit_; }
    void setOrbit(const scene::Orbit& orbit);
    int level() const { return level_; }
    const FrameStats& lastStats() const { return stats_; }
    // Frames drawn so far.
    int framesDrawn() const { return frame_; }
    // The renderer, for tests that read back what the card computed; the context must be current.
    Renderer3d& renderer() { return renderer_; }
    // The parts drawn in the last frame.
    const std::vector<scene::ScenePart>& shownParts() const { return parts_; }
    // The handles of the last frame, surface pixels.
    const std::vector<scene::Handle>& handles() const { return handles_; }

signals:
    // OpenGL 3.3 could not be had after all (the context or a shader failed).
    void failed();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class StatusOverlay;
    struct Press {
        Point previous{}, first{};
        bool pan = false;
        bool moved = false;
    };
    struct HandlePress {
        double planeZ = 0;
    };

    void stateChanged(ui::ChangeSet what);
    // The shown parts at the current drive angles, and the line of action.
    void collect();
    Frame3d frameInput();
    // The marker handles of the shown parts under the current camera.
    void updateHandles();
    std::optional<Point> planePoint(Point pixel, double z) const;
    scene::Ray rayAt(Point pixel) const;
    void kick();  // frames while the camera still moves
    // The status line: the selection's or the drives' read-out and the 3-D pointer hint.
    void paintStatus();
    void fail(const std::string& reason);

    ui::AppState* state_ = nullptr;
    Renderer3d renderer_;
    bool failed_ = false;
    scene::Orbit orbit_{};
    std::optional<bool> fitRequest_;  // glide or not
    int level_ = 0;
    std::optional<int> syncedLevel_;
    int frame_ = 0;
    Colours3d colours_{};
    scene::RecordNumbers numbers_;
    std::vector<scene::ScenePart> parts_;
    std::vector<Contact3d> contacts_;
    std::vector<scene::Handle> handles_;
    std::vector<scene::PickTarget> targets_;
    std::vector<scene::SolidExtent> solids_;  // per shown part, from the mesh cache
    FrameStats stats_{};
    QElapsedTimer clock_;
    double lastMs_ = -1;
    QTimer ticker_;
    StatusOverlay* status_;
    QColor readout_;
    QElapsedTimer statusClock_;
    bool statusPending_ = false;
    std::optional<Press> press_;
    std::optional<HandlePress> handlePress_;
};

}  // namespace dentara::views
