// The main window: the property panel on the left, the stage beside it, the menu bar above,
// overlays over all. Closing it is a request the program answers (it may ask about unsaved
// changes) until it quits.
#pragma once

#include <QMainWindow>

namespace dentara::ui {
class AppState;
class MenuBar;
class OverlayHost;
class StageFurniture;
class PropertyPanel;
}  // namespace dentara::ui

namespace dentara::views {
class StageView;
}

namespace dentara::shell {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ui::AppState& state, QWidget* parent = nullptr);

    views::StageView* stage() const { return stage_; }
    ui::MenuBar& menus() const { return *menus_; }
    ui::OverlayHost& overlays() const { return *overlays_; }
    // The tool row, the info box and the manual panel over the stage.
    ui::StageFurniture& furniture() const { return *furniture_; }
    ui::PropertyPanel& panel() const { return *panel_; }

    // Show, un-minimise, raise and give the keyboard to the stage.
    void bringForward();
    // From now on closing is no longer intercepted.
    void allowClose() { closing_ = true; }

signals:
    // The user closed the window (or chose Exit) while the program has not decided to quit.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    views::StageView* stage_;
    ui::MenuBar* menus_;
    ui::OverlayHost* overlays_;
    ui::StageFurniture* furniture_;
    ui::PropertyPanel* panel_;
    bool closing_ = false;
};

// The look of the window's own widgets (menus, dialogs): dark for the blueprint and dark
// themes, light for the light one.
void applyLook(bool dark);

}  // namespace dentara::shell
