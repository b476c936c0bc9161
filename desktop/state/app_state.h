// The application state: the one owner of the open document and everything made from it (the
// geometry cache and result, the kinematic solution, loads, the clock and lost motion), the undo
// history, the view mode and the autosave. Every change goes through it; after each it runs the
// refresh in a fixed order and emits one `changed` signal. It holds no widget: the 2-D view is
// reached through the Viewport2d interface, so tests drive the state without a window.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "core/common/ids.h"
#include "core/common/outcome.h"
#include "core/common/point.h"
#include "core/document/document.h"
#include "core/document/editing.h"
#include "core/geometry/cache.h"
#include "core/solver/train.h"
#include "core/units/quantities.h"
#include "desktop/rules/app_panels.h"
#include "desktop/state/app_change.h"
#include "desktop/state/app_view3d.h"
#include "desktop/state/app_viewport.h"
#include "persist/autosave.h"
#include "persist/history.h"
#include "persist/store.h"

namespace dentara::ui {

// The display frame: one precise timer tick per 16 ms, about 60 frames a second.
inline constexpr int kFrameIntervalMs = 16;

struct ReplaceOptions {
    bool resetHistory = true;  // forget every undo step; else the current document is one
    bool fit = true;           // show the document's saved view, or fit all when it has none
};

class AppState : public QObject {
    Q_OBJECT
public:
    // `store` keeps the autosave and the remembered panels; it must outlive the state. The
    // history's clock is replaceable for tests of step joining.
    explicit AppState(persist::KeyValueStore& store,
                      persist::MonotonicClock historyClock = persist::steadyMilliseconds,
                      QObject* parent = nullptr);

    // ---- Reading --------------------------------------------------------------------------
    const document::Document& document() const { return doc_; }
    const document::Settings& settings() const { return doc_.settings; }
    const pass::GeometryResult& geometry() const { return train_.geo; }
    const solver::Kinematics& kinematics() const { return train_.kin; }
    const solver::Loads& loads() const { return train_.loads; }
    const solver::ClockState& clock() const { return train_.clock; }
    std::span<const double> thetas() const { return train_.clock.thetas; }
    document::ViewMode viewMode() const { return viewMode_; }
    units::UnitContext unitContext() const;
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Something is selected in 2-D (`selectedId`) or in 3-D (`selected3d`).
    bool hasSelection() const;
    bool isStopped() const { return solver::isStopped(train_.clock); }
    bool isReady() const { return ready_; }
    bool infoOpen() const { return panels_.info; }
    // Whether the display frame timer runs: while the train moves or the view glides.
    bool framesRunning() const { return frameTimer_.isActive(); }

    // ---- The edit cycle --------------------------------------------------------------------
    // One change of the design: an undo step keyed by `key` ("f:3:N"; empty for a structural
    // edit, which never joins another step), the change, the refresh. A change that leaves the
    // document as it was makes no step and no refresh.
    Outcome edit(std::string_view key, const std::function<void(document::Document&)>& change);
    // One setting by its document key ("theme", "unitSystem"): a view setting changes without
    // an undo step; any other goes through edit with the key "settings:" + key.
    void editSettings(std::string_view key, const std::function<void(document::Settings&)>& change);
    // Installs `doc` in place of the open document: the clock's angles back to 0, lost motion
    // and any hand turn cleared, the refresh, and with `fit` its saved view shown (or all).
    void replaceDocument(document::Document doc, ReplaceOptions options = {});
    // The default document with the current view settings, history reset, fitted.
    void newDocument();
    // The design of the step before or after, with the current view settings; false when the
    // history has none.
    bool undo();
    bool redo();
    // `selectedId` = id when that object exists, else none: no undo step, no recomputation;
    // the autosave follows.
    void select(std::optional<ObjectId> id);

    // Train edits, each one undo step (the operations are editing.h's).
    std::optional<ObjectId> addChild(document::Kind kind);
    void removeSelected();  // nothing for no selection or the root
    void clearAll();
    Outcome changeType(document::Kind kind);

    // ---- Motion ----------------------------------------------------------------------------
    void startStop();
    void freeze();
    void resetAnimation();
    // Turning a part by hand at a world point (mm); startTurn is refused while the train runs.
    bool startTurn(solver::DriveHand part, Point pointer);
    void moveTurn(Point pointer);
    void endTurn();

    // ---- Views -----------------------------------------------------------------------------
    // The 2-D view the state talks to; null detaches it. Not owned.
    void attachViewport(Viewport2d* viewport);
    // 3-D is taken only while a 3-D view is attached; otherwise the mode stays 2-D. An attached
    // view that cannot draw shows its notice in 3-D.
    void setViewMode(document::ViewMode mode);
    void setView3dAvailable(bool available) { view3dAvailable_ = available; }
    bool view3dAvailable() const { return view3dAvailable_; }
    // ---- The 3-D view ----
    // The 3-D view the state talks to; null detaches it. Not owned. Its availability decides
    // whether a saved 3-D view is shown again.
    void attachView3d(Viewport3d* view);
    void zoom(ZoomTarget target, bool animate = true);
    // Once start-up has finished: the live view written into the document's `view`.
    void captureView();
    // The 2-D view moved: sends a View change (the session follows it).
    void viewportMoved();
    // The views need frames (a glide or pan smoothing started): the frame timer runs until the
    // train is at rest and the views are still.
    void wake();
    // ---- The info box and the manual panel ---------------------------------------------------
    // Their flags are remembered between runs; opening one closes the other. Without a state,
    // switchInfo flips the info box and switchHelp the manual panel as shown now; wanting the
    // manual in a window narrower than kManualPanelMinWindowWidth asks for the manual's own
    // window instead (helpWindowRequested) and changes nothing else.
    void switchInfo(std::optional<bool> state = std::nullopt);
    void switchHelp(std::optional<bool> state = std::nullopt);
    // Whether the manual panel is shown: wanted, in a window wide enough.
    bool helpOpen() const { return manualShown(panels_, windowWidth_); }
    const CornerPanels& panels() const { return panels_; }
    // The main window's width (px): the manual panel shows or hides by it.
    void setWindowWidth(int width);
    int windowWidth() const { return windowWidth_; }
    // Asks for the manual in a window of its own.
    void openHelpWindow() { emit helpWindowRequested(); }

    // ---- Start-up and shut-down -------------------------------------------------------------
    // The autosaved document, or the default one; refreshed and fitted; the frame loop starts.
    void start();
    // Start-up has finished: the current view counts as seen, listeners hear Ready.
    void markReady();
    // Writes the autosave now if one is pending (when the program ends).
    void flushAutosave();

signals:
    void changed(dentara::ui::ChangeSet what);
    void helpWindowRequested();

private:
    void refresh(ChangeSet what);
    void scheduleAutosave();
    void writeAutosave();
    void frame();
    double nowSeconds() const;
    void install(document::Document doc);
    void setPanels(CornerPanels panels);

    persist::KeyValueStore& store_;
    document::Document doc_;
    geometry::GeometryCache cache_;
    solver::Train train_;
    persist::History history_;
    persist::Autosave autosave_;
    document::KindMemory memory_;
    document::ViewMode viewMode_ = document::ViewMode::TwoD;
    bool view3dAvailable_ = false;
    bool ready_ = false;
    CornerPanels panels_;
    int windowWidth_ = 0;
    Viewport2d* viewport_ = nullptr;
    Viewport3d* view3d_ = nullptr;
    QTimer frameTimer_;
    QTimer autosaveTimer_;
    QElapsedTimer elapsed_;
};

}  // namespace dentara::ui
