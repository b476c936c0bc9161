#include "desktop/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPalette>
#include <QShortcut>
#include <QStyle>
#include <QUrl>

#include "desktop/panel/property_panel.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/menu_bar.h"
#include "desktop/shell/overlays.h"
#include "desktop/stage/stage_furniture.h"
#include "desktop/stage/stage_theme.h"
#include "desktop/stage/stage_view.h"
#include "desktop/state/app_state.h"
#include "desktop/view3d/stage_views.h"

namespace dentara::shell {

MainWindow::MainWindow(ui::AppState& state, QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(kProductName);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    stage_ = views::createStage(this);
    stage_->setState(&state);
    // The property panel stands beside the stage's place, which the 2-D stage and the 3-D view
    // share (the 3-D view takes it in 3-D mode).
    auto* centre = new QWidget(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    panel_ = new ui::PropertyPanel(state, centre);
    auto* stageViews = new views::StageViews(stage_, state, centre);
    row->addWidget(panel_);
    row->addWidget(stageViews, 1);
    setCentralWidget(centre);

    // Over both views: the tool row, and the info box or the manual panel in its corner.
    furniture_ = new ui::StageFurniture(state, stageViews);

    menus_ = new ui::MenuBar(menuBar(), QUrl(kWebsite).host(), this);
    overlays_ = new ui::OverlayHost(this);
    connect(overlays_, &ui::OverlayHost::openChanged, menus_, &ui::MenuBar::setBlocked);
    // F10 opens the first menu, as Alt does with the menus' underlined letters.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        if (!overlays_->anyOpen() && !menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().front());
    });
}

void MainWindow::bringForward() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    stage_->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    event->ignore();
    bringForward();
    emit closeRequested();
}

void applyLook(bool dark) {
    if (!dark) {
        QApplication::setPalette(QApplication::style()->standardPalette());
        return;
    }
    const scene::WindowPalette& c = scene::darkWindowPalette();
    const QColor window = views::toQColor(c.window), base = views::toQColor(c.base),
                 text = views::toQColor(c.text), disabled = views::toQColor(c.disabledText);
    // The shades (light, mid, dark, shadow) follow the dark window; a disabled item's text
    // carries no light emboss, which made it look as bright as an enabled one.
    QPalette palette(window, window);
    palette.setColor(QPalette::Disabled, QPalette::Light, window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, views::toQColor(c.highlight));
    palette.setColor(QPalette::HighlightedText, views::toQColor(c.highlightedText));
    palette.setColor(QPalette::PlaceholderText, views::toQColor(c.placeholder));
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    QApplication::setPalette(palette);
}

}  // namespace dentara::shell
