// The stage's place in the main window: the 2-D stage, and in 3-D mode the 3-D view, or where
// this computer gives no OpenGL 3.3 a notice that says so. The switch follows the application
// state's view mode.
#pragma once

#include <QStackedWidget>

#include "desktop/stage/stage_view.h"
#include "desktop/state/app_view3d.h"

namespace dentara::views {

class View3d;

class StageViews : public QStackedWidget {
    Q_OBJECT
public:
    // Takes `stage` in; the 3-D view is made only when an OpenGL 3.3 context can be had.
    StageViews(StageView* stage, ui::AppState& state, QWidget* parent = nullptr);
    ~StageViews() override;

    StageView* stage() const { return stage_; }
    View3d* view3d() const { return view3d_; }  // null without OpenGL 3.3
    QWidget* notice() const { return notice_; }

private:
    // Stands in for the 3-D view where there is none: 3-D mode then shows the notice.
    class NoView3d : public ui::Viewport3d {
    public:
        bool available() const override { return false; }
        void fit(bool) override {}
        std::optional<document::View3d> camera() const override { return std::nullopt; }
        void setCamera(const document::View3d&, bool) override {}
    };

    void follow();

    ui::AppState& state_;
    StageView* stage_;
    View3d* view3d_ = nullptr;
    QWidget* notice_;
    NoView3d none_;
};

}  // namespace dentara::views
