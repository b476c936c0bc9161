// A plain stage until the full one lands: every placed part's outline filled even-odd, the
// selection, click to select, drag to pan, the wheel and the zoom commands, double click to fit.
// No grid, decorations, glides or caches.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <vector>

#include "core/common/ids.h"
#include "ui/app_viewport.h"
#include "views/scene/compose.h"
#include "views/qt/stage_view.h"

namespace dentara::views {

class PlaceholderStage : public StageView, public ui::Viewport2d {
    Q_OBJECT
public:
    explicit PlaceholderStage(QWidget* parent = nullptr);
    ~PlaceholderStage() override;

    void setState(ui::AppState* state) override;
    QPointF widgetPoint(Point world) const override;

    void zoom(ui::ZoomTarget target, bool animate) override;
    void showView(const std::optional<document::View2d>& saved) override;
    std::optional<document::View2d> visibleView() const override;
    bool step(double) override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Part {
        ObjectId id;
        QPainterPath path;  // world, mm, y up
    };
    void rebuild();
    Point worldPoint(QPointF widget) const;
    std::optional<ObjectId> hit(QPointF widget) const;
    void fit(const QRectF& bounds, double margin);
    void moved();
    double px() const;     // mm per pixel
    bool laidOut() const;  // shown, and at least 2 pixels each way

    ui::AppState* state_ = nullptr;
    std::vector<Part> parts_;
    scene::RecordNumbers numbers_;
    // The view rectangle: the world it shows, as large as fits, centred; a resize keeps it.
    Point centre_{};
    double spanX_ = 200, spanY_ = 200;  // mm
    std::optional<std::optional<document::View2d>> pending_;  // shown at the first layout
    std::optional<QPointF> press_;
    Point pressCentre_{};
    bool dragging_ = false;
    bool skipRelease_ = false;
    std::optional<ObjectId> beforeClick_;  // the selection a double click restores
};

}  // namespace dentara::views
