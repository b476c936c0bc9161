// The 2-D stage as the main window sees it: a widget that draws the application state and turns
// pointer input into calls on it. createStage() makes the program's stage; the window never
// names the class behind it.
#pragma once

#include <QPointF>
#include <QWidget>

#include "core/common/point.h"

namespace dentara::ui {
class AppState;
}

namespace dentara::views {

class StageView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Draws `state` and sends input to it; the state must outlive the stage. The stage attaches
    // itself as the state's 2-D viewport.
    virtual void setState(ui::AppState* state) = 0;

    // Where the world point (mm, y up) is drawn now, in the stage's own pixels.
    virtual QPointF widgetPoint(Point world) const = 0;
};

// The program's 2-D stage.
StageView* createStage(QWidget* parent = nullptr);

}  // namespace dentara::views
