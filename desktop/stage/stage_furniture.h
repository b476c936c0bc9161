// What sits over the stage: the tool row along its top edge, and in its top-right corner the
// info box and the manual panel, of which at most one is shown. This places them as the stage
// resizes and shows or hides them as the state's flags and the window's width say; the widgets
// themselves are stage_tools.h, info_box.h and manual_panel.h.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "desktop/stage/info_box.h"
#include "desktop/stage/manual_panel.h"
#include "desktop/stage/stage_tools.h"
#include "desktop/state/app_change.h"

class QUrl;

namespace dentara::ui {

class AppState;

// The tool row, the info box and the manual panel over `stage`, placed as the stage resizes;
// the window's width goes to the state, which shows or hides the manual panel by it.
class StageFurniture : public QObject {
    Q_OBJECT
public:
    // `openUrl` hands the manual's web addresses to the desktop's browser (by default through
    // QDesktopServices).
    StageFurniture(AppState& state, QWidget* stage, std::function<void(const QUrl&)> openUrl = {});

    StageTools& tools() const { return *tools_; }
    InfoBox& infoBox() const { return *info_; }
    // The manual panel, or null until it is first shown.
    ManualPanel* manualPanel() const { return manual_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged(ChangeSet what);
    void applyPanels();
    void place();

    AppState& state_;
    QWidget* stage_;
    QPointer<QWidget> window_;
    StageTools* tools_;
    InfoBox* info_;
    ManualPanel* manual_ = nullptr;
    std::function<void(const QUrl&)> openUrl_;
};

}  // namespace dentara::ui
