/*
 * Builds the row of tool buttons once from toolRow's looks and then keeps it in step with
 * AppState. The constructor makes one QToolButton per look, puts a gap before each group, and
 * files the button in buttons_ under its tool. refresh reads the state into a ToolInput and
 * applies each look's text, tooltip, visibility, enabled state and check. A click goes through
 * clicked to the state and then back through refresh. setTheme restyles the row and redraws the
 * Undo and Redo arrows, and setCompact adds tighter padding after it has noted the full width.
 */
#include "desktop/stage/stage_tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "desktop/stage/furniture_style.h"
#include "desktop/stage/stage_theme.h"
#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// Undo's and Redo's arrows, when the button is off, are its text at this opacity.
constexpr double kDisabledArrowOpacity = 0.35;

// The object name each button carries; the closing fallback is reached only by a value outside the
// listed cases.
const char* toolName(Tool tool) {
    switch (tool) {
        case Tool::View2d:
            return "tool-2d";
        case Tool::View3d:
            return "tool-3d";
        case Tool::Fit:
            return "tool-fit";
        case Tool::Selection:
            return "tool-selection";
        case Tool::RealSize:
            return "tool-100";
        case Tool::Projection:
            return "tool-projection";
        case Tool::Fit3d:
            return "tool-fit3d";
        case Tool::Undo:
            return "tool-undo";
        case Tool::Redo:
            return "tool-redo";
        case Tool::Help:
            return "tool-help";
        case Tool::Info:
            return "tool-info";
    }
    return "tool";
}

// Tools that start a group of their own: a small gap goes before them.
bool startsGroup(Tool tool) {
    // The constructor skips this gap for the first button, so the row never starts with spacing.
    return tool == Tool::Fit || tool == Tool::Projection || tool == Tool::Undo ||
           tool == Tool::Help;
}

// A bent arrow for Undo (pointing left) or Redo (pointing right), in `colour`.
QPixmap arrowPixmap(bool redo, const QColor& colour, qreal dpr) {
    // Drawn in 18 × 18 logical units on a pixmap dpr times larger, so at a ratio of 2 it is 36 ×
    // 36 device pixels and stays sharp.
    const int size = 18;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The transform maps x to 18 − x, turning the left-pointing Undo arrow into Redo; the tip at x
    // = 4 lands at x = 14.
    if (redo) p.setTransform(QTransform(-1, 0, 0, 1, size, 0));
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(4, 8);
    path.lineTo(11, 8);
    path.cubicTo(17, 8, 17, 15, 11, 15);
    path.lineTo(7, 15);
    p.drawPath(path);
    QPainterPath head;
    head.moveTo(7.5, 4.5);
    head.lineTo(4, 8);
    head.lineTo(7.5, 11.5);
    p.drawPath(head);
    return pixmap;
}

// Both pixmaps go into one icon, so Qt itself shows the faint one while the button is disabled.
QIcon arrowIcon(bool redo, const QColor& colour, const QColor& disabled, qreal dpr) {
    QIcon icon;
    icon.addPixmap(arrowPixmap(redo, colour, dpr), QIcon::Normal);
    icon.addPixmap(arrowPixmap(redo, disabled, dpr), QIcon::Disabled);
    return icon;
}

}  // namespace

StageTools::StageTools(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("stageTools"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bool first = true;
    // Default input lists every tool. refresh and setTheme look buttons up with std::map::at,
    // which throws for a tool left out here.
    for (const ToolLook& look : toolRow({})) {
        if (!first && startsGroup(look.tool)) row->addSpacing(8);
        first = false;
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(toolName(look.tool)));
        button->setText(QString::fromStdString(look.label));
        // Only these four buttons are checkable, and refresh sets the checked state only on them.
        button->setCheckable(look.tool == Tool::View2d || look.tool == Tool::View3d ||
                             look.tool == Tool::Help || look.tool == Tool::Info);
        // The keys stay with the stage.
        button->setFocusPolicy(Qt::NoFocus);
        if (look.tool == Tool::Undo || look.tool == Tool::Redo)
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        const Tool tool = look.tool;
        connect(button, &QToolButton::clicked, this, [this, tool] { clicked(tool); });
        row->addWidget(button);
        buttons_[look.tool] = button;
    }
    // refresh calls setTheme, which needs the Undo and Redo buttons, so it must come after the
    // loop.
    refresh();
}

void StageTools::refresh() {
    // setTheme returns at once when the theme is unchanged, so refreshing after each change
    // restyles only when the theme really changes.
    setTheme(state_.settings().theme);
    const ToolInput input{.viewMode = state_.viewMode(),
                          .view3dAvailable = state_.view3dAvailable(),
                          .projection = state_.settings().projection,
                          .canUndo = state_.canUndo(),
                          .canRedo = state_.canRedo(),
                          .infoShown = state_.infoOpen(),
                          .manualShown = state_.helpOpen()};
    for (const ToolLook& look : toolRow(input)) {
        QToolButton* button = buttons_.at(look.tool);
        button->setText(QString::fromStdString(look.label));
        button->setToolTip(QString::fromStdString(look.tooltip));
        button->setVisible(look.visible);
        button->setEnabled(look.enabled);
        if (button->isCheckable()) button->setChecked(look.checked);
    }
    // Labels and visibility may have changed the row's width.
    adjustSize();
}

void StageTools::setCompact(bool compact) {
    if (compact == compact_) return;
    // The width is measured before the tighter padding applies, so fullWidth keeps reporting the
    // uncompacted row while compact.
    if (compact) fullWidth_ = sizeHint().width();
    compact_ = compact;
    restyle();
    adjustSize();
}

void StageTools::restyle() {
    // Until refresh has set a theme there is no style sheet; a compact flag set before then takes
    // effect at the first restyle.
    if (!theme_) return;
    QString style = furnitureStyle(*theme_);
    // Appended after the furniture rules, so this padding overrides theirs.
    if (compact_) style += QStringLiteral("QToolButton { padding: 3px 4px; }\n");
    setStyleSheet(style);
}

void StageTools::setTheme(document::Theme theme) {
    if (theme_ == theme) return;
    theme_ = theme;
    restyle();
    const QColor text = views::toQColor(scene::themeColours(theme).furniture.buttonText);
    QColor disabled = text;
    disabled.setAlphaF(kDisabledArrowOpacity);
    const qreal dpr = devicePixelRatioF();
    buttons_.at(Tool::Undo)->setIcon(arrowIcon(false, text, disabled, dpr));
    buttons_.at(Tool::Redo)->setIcon(arrowIcon(true, text, disabled, dpr));
}

void StageTools::clicked(Tool tool) {
    using document::ViewMode;
    switch (tool) {
        case Tool::View2d:
            state_.setViewMode(ViewMode::TwoD);
            break;
        case Tool::View3d:
            state_.setViewMode(ViewMode::ThreeD);
            break;
        case Tool::Fit:
        // Zoom frames the 3-D view in 3-D whatever the target, so both fit buttons can share it.
        case Tool::Fit3d:
            state_.zoom(ZoomTarget::All);
            break;
        case Tool::Selection:
            state_.zoom(ZoomTarget::Selection);
            break;
        case Tool::RealSize:
            state_.zoom(ZoomTarget::RealSize);
            break;
        case Tool::Projection:
            // Perspective becomes Axonometric and any other projection becomes Perspective;
            // editSettings decides from the key whether this makes an undo step.
            state_.editSettings("projection", [](document::Settings& s) {
                s.projection = s.projection == document::Projection::Perspective
                                   ? document::Projection::Axonometric
                                   : document::Projection::Perspective;
            });
            break;
        case Tool::Undo:
            state_.undo();
            break;
        case Tool::Redo:
            state_.redo();
            break;
        case Tool::Help:
            // A Shift-click asks for the manual in its own window instead of switching the panel.
            if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
                state_.openHelpWindow();
            else
                state_.switchHelp();
            break;
        case Tool::Info:
            state_.switchInfo();
            break;
    }
    // A checkable button shows the state, not the click.
    refresh();
}

}  // namespace dentara::ui
