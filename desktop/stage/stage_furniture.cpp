#include "desktop/stage/stage_furniture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/state/app_state.h"
#include "desktop/stage/manual_browser.h"
#include "desktop/stage/stage_theme.h"

namespace dentara::ui {

namespace {

// The tool row sits this far from the stage's top and right edges (px).
constexpr int kToolsTop = 14;
constexpr int kEdge = 16;
// The corner panels: their top (px from the stage's top), the info box's width, the manual
// panel's width (at most the stage's width less two edges) and its gap to the stage's bottom.
constexpr int kCornerTop = 55;
constexpr int kInfoWidth = 290;
constexpr int kManualWidth = 420;
constexpr int kManualBottomGap = 48;
// The manual's fades: at most this tall (px), full once this much is left to scroll.
constexpr int kFadeMaxHeight = 56;
constexpr int kFadeFullScroll = 32;

// The colours of the furniture in one theme.
struct FurnitureColours {
    const char* button;
    const char* buttonText;
    const char* border;
    const char* hover;
    const char* pressed;
    const char* pressedText;
    const char* disabledText;
    const char* box;
    const char* boxText;
    const char* muted;
    const char* panel;  // the manual panel's own background: opaque
};

FurnitureColours furnitureColours(document::Theme theme) {
    switch (theme) {
        case document::Theme::Light:
            return {"#ffffff", "#333333", "#b9b9b9", "#ececec", "#444444", "#ffffff", "#aaaaaa",
                    "rgba(255,255,255,242)", "#222222", "#666666", "#ffffff"};
        case document::Theme::Dark:
            return {"#2b2b2b", "#dddddd", "#555555", "#3a3a3a", "#dddddd", "#1c1c1c", "#6f6f6f",
                    "rgba(38,38,38,242)", "#dddddd", "#9a9a9a", "#262626"};
        case document::Theme::Blueprint:
            break;
    }
    return {"rgba(0,45,90,150)", "#ffffff", "rgba(255,255,255,150)", "rgba(255,255,255,45)",
            "#ffffff", "#0071b8", "rgba(255,255,255,100)", "rgba(0,58,105,235)", "#ffffff",
            "#cde3f4", "#003c6c"};
}

const char* toolName(Tool tool) {
    switch (tool) {
        case Tool::View2d: return "tool-2d";
        case Tool::View3d: return "tool-3d";
        case Tool::Fit: return "tool-fit";
        case Tool::Selection: return "tool-selection";
        case Tool::RealSize: return "tool-100";
        case Tool::Projection: return "tool-projection";
        case Tool::Fit3d: return "tool-fit3d";
        case Tool::Undo: return "tool-undo";
        case Tool::Redo: return "tool-redo";
        case Tool::Help: return "tool-help";
        case Tool::Info: return "tool-info";
    }
    return "tool";
}

// Tools that start a group of their own: a small gap goes before them.
bool startsGroup(Tool tool) {
    return tool == Tool::Fit || tool == Tool::Projection || tool == Tool::Undo ||
           tool == Tool::Help;
}

// A bent arrow for Undo (pointing left) or Redo (pointing right), in `colour`.
QPixmap arrowPixmap(bool redo, const QColor& colour, qreal dpr) {
    const int size = 18;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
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

QIcon arrowIcon(bool redo, const QColor& colour, const QColor& disabled, qreal dpr) {
    QIcon icon;
    icon.addPixmap(arrowPixmap(redo, colour, dpr), QIcon::Normal);
    icon.addPixmap(arrowPixmap(redo, disabled, dpr), QIcon::Disabled);
    return icon;
}

QString escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

}  // namespace

QString furnitureStyle(document::Theme theme) {
    const FurnitureColours c = furnitureColours(theme);
    return QStringLiteral(
               "QToolButton { background: %1; color: %2; border: 1px solid %3; "
               "border-radius: 4px; padding: 3px 9px; min-height: 20px; }\n"
               "QToolButton:hover { background: %4; }\n"
               "QToolButton:checked { background: %5; color: %6; border-color: %5; }\n"
               "QToolButton:disabled { color: %7; }\n"
               "QFrame#infoBox, QFrame#manualPanel { background: %8; color: %9; "
               "border: 1px solid %3; border-radius: 6px; }\n"
               "QFrame#infoBox QLabel, QFrame#manualPanel QLabel { color: %9; "
               "background: transparent; border: none; }\n"
               "QFrame#infoBox QScrollArea, QFrame#infoBox QScrollArea > QWidget > QWidget "
               "{ background: transparent; border: none; }\n"
               "QLabel#manualTitle { font-weight: bold; }\n"
               "QScrollBar:vertical { width: 8px; background: transparent; margin: 2px 0; }\n"
               "QScrollBar::handle:vertical { background: %3; border-radius: 3px; "
               "min-height: 24px; }\n"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
               "{ background: transparent; }\n")
        .arg(c.button, c.buttonText, c.border, c.hover, c.pressed, c.pressedText, c.disabledText,
             c.box, c.boxText);
}

// ---- The tool row ------------------------------------------------------------------------------

StageTools::StageTools(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("stageTools"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    bool first = true;
    for (const ToolLook& look : toolRow({})) {
        if (!first && startsGroup(look.tool)) row->addSpacing(8);
        first = false;
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(toolName(look.tool)));
        button->setText(QString::fromStdString(look.label));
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
    refresh();
}

void StageTools::refresh() {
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
    adjustSize();
}

void StageTools::setCompact(bool compact) {
    if (compact == compact_) return;
    if (compact) fullWidth_ = sizeHint().width();
    compact_ = compact;
    restyle();
    adjustSize();
}

void StageTools::restyle() {
    if (!theme_) return;
    QString style = furnitureStyle(*theme_);
    if (compact_) style += QStringLiteral("QToolButton { padding: 3px 4px; }\n");
    setStyleSheet(style);
}

void StageTools::setTheme(document::Theme theme) {
    if (theme_ == theme) return;
    theme_ = theme;
    restyle();
    const FurnitureColours c = furnitureColours(theme);
    const QColor text(QLatin1String(c.buttonText));
    QColor disabled = text;
    disabled.setAlphaF(0.35);
    const qreal dpr = devicePixelRatioF();
    buttons_.at(Tool::Undo)->setIcon(arrowIcon(false, text, disabled, dpr));
    buttons_.at(Tool::Redo)->setIcon(arrowIcon(true, text, disabled, dpr));
}

void StageTools::clicked(Tool tool) {
    using document::ViewMode;
    switch (tool) {
        case Tool::View2d: state_.setViewMode(ViewMode::TwoD); break;
        case Tool::View3d: state_.setViewMode(ViewMode::ThreeD); break;
        case Tool::Fit:
        case Tool::Fit3d: state_.zoom(ZoomTarget::All); break;
        case Tool::Selection: state_.zoom(ZoomTarget::Selection); break;
        case Tool::RealSize: state_.zoom(ZoomTarget::RealSize); break;
        case Tool::Projection:
            state_.editSettings("projection", [](document::Settings& s) {
                s.projection = s.projection == document::Projection::Perspective
                                   ? document::Projection::Axonometric
                                   : document::Projection::Perspective;
            });
            break;
        case Tool::Undo: state_.undo(); break;
        case Tool::Redo: state_.redo(); break;
        case Tool::Help:
            if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
                state_.openHelpWindow();
            else
                state_.switchHelp();
            break;
        case Tool::Info: state_.switchInfo(); break;
    }
    // A checkable button shows the state, not the click.
    refresh();
}

// ---- The info box ------------------------------------------------------------------------------

InfoBox::InfoBox(AppState& state, QWidget* parent) : QFrame(parent), state_(state) {
    setObjectName(QStringLiteral("infoBox"));
    label_ = new QLabel;
    label_->setObjectName(QStringLiteral("infoText"));
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::RichText);
    label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(label_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 8, 10);
    layout->addWidget(scroll_);
    setFixedWidth(kInfoWidth);
}

int InfoBox::wantedHeight() const {
    const QMargins margins = layout()->contentsMargins();
    const int textWidth = kInfoWidth - margins.left() - margins.right() - 2 * frameWidth();
    // A few pixels to spare, so that a text that fits never shows a scroll bar.
    constexpr int kSlack = 8;
    return label_->heightForWidth(textWidth) + margins.top() + margins.bottom() +
           2 * frameWidth() + kSlack;
}

QString InfoBox::text() const {
    return label_->text();
}

void InfoBox::refill() {
    const document::Theme theme = state_.settings().theme;
    if (theme_ != theme) {
        theme_ = theme;
        setStyleSheet(furnitureStyle(theme));
    }
    content_ = infoBoxContent(state_.document(), state_.geometry(), state_.kinematics(),
                              state_.loads(), state_.unitContext());
    const QString warn = views::stageColours(theme).accent.name();
    const QString muted = QLatin1String(furnitureColours(theme).muted);
    QString html;
    if (!content_.remark.empty()) {
        html = QStringLiteral("<p style='color:%1'>%2</p>").arg(muted, escaped(content_.remark));
    } else {
        html = QStringLiteral("<table width='100%' cellspacing='0' cellpadding='1'>");
        for (const solver::InfoRow& row : content_.rows) {
            if (row.heading) {
                html += QStringLiteral("<tr><td colspan='2' style='padding-top:6px'><b>%1</b>"
                                       "</td></tr>")
                            .arg(escaped(row.label));
                continue;
            }
            const QString value = row.warn ? QStringLiteral("<span style='color:%1'>%2</span>")
                                                 .arg(warn, escaped(row.value))
                                           : escaped(row.value);
            html += QStringLiteral("<tr><td style='color:%1'>%2</td><td align='right'>%3</td>"
                                   "</tr>")
                        .arg(muted, escaped(row.label), value);
        }
        html += QStringLiteral("</table>");
        if (!content_.warnings.empty()) {
            html += QStringLiteral("<ul style='margin-left:14px; -qt-list-indent:0; color:%1'>")
                        .arg(warn);
            for (const std::string& w : content_.warnings)
                html += QStringLiteral("<li>%1</li>").arg(escaped(w));
            html += QStringLiteral("</ul>");
        }
    }
    label_->setText(html);
}

// ---- The manual panel --------------------------------------------------------------------------

// An edge that fades the page into the panel's background; it never takes the pointer.
class ManualPanel::Fade : public QWidget {
public:
    Fade(bool top, QWidget* parent) : QWidget(parent), top_(top) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient gradient(0, top_ ? 0 : height(), 0, top_ ? height() : 0);
        QColor clear = colour;
        clear.setAlpha(0);
        gradient.setColorAt(0, colour);
        gradient.setColorAt(1, clear);
        p.fillRect(rect(), gradient);
    }

private:
    bool top_;
};

ManualPanel::ManualPanel(document::Theme theme, std::function<void(const QUrl&)> openUrl,
                         QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("manualPanel"));
    auto* title = new QLabel(QStringLiteral("User manual"));
    title->setObjectName(QStringLiteral("manualTitle"));
    windowLink_ = new QLabel;
    windowLink_->setObjectName(QStringLiteral("manualWindowLink"));
    windowLink_->setTextFormat(Qt::RichText);
    windowLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(windowLink_, &QLabel::linkActivated, this, &ManualPanel::openInWindow);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 6);
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(windowLink_);
    browser_ = new ManualBrowser(true, std::move(openUrl));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    topFade_ = new Fade(true, browser_);
    bottomFade_ = new Fade(false, browser_);
    browser_->installEventFilter(this);
    connect(browser_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ManualPanel::placeFades);
    connect(browser_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ManualPanel::placeFades);
    setTheme(theme);
    browser_->setSource(kManualUrl);
}

void ManualPanel::setTheme(document::Theme theme) {
    setStyleSheet(furnitureStyle(theme) +
                  QStringLiteral("QFrame#manualPanel { background: %1; border-radius: 0; }\n")
                      .arg(QLatin1String(furnitureColours(theme).panel)));
    const QString link = QLatin1String(theme == document::Theme::Blueprint ? "#ffd34d"
                                       : theme == document::Theme::Dark    ? "#7cb8ff"
                                                                           : "#1f5fa8");
    windowLink_->setText(
        QStringLiteral("<a href='window' style='color:%1'>open in new window</a>").arg(link));
    browser_->setTheme(theme);
    topFade_->colour = bottomFade_->colour = manualBackground(theme);
    placeFades();
}

std::pair<int, int> ManualPanel::fades() const {
    const QScrollBar* bar = browser_->verticalScrollBar();
    auto height = [](int remaining) {
        return kFadeMaxHeight * std::clamp(remaining, 0, kFadeFullScroll) / kFadeFullScroll;
    };
    return {height(bar->value() - bar->minimum()), height(bar->maximum() - bar->value())};
}

void ManualPanel::placeFades() {
    const auto [top, bottom] = fades();
    const QRect area = browser_->viewport()->geometry();
    topFade_->setGeometry(area.x(), area.y(), area.width(), top);
    bottomFade_->setGeometry(area.x(), area.bottom() + 1 - bottom, area.width(), bottom);
    topFade_->setVisible(top > 0);
    bottomFade_->setVisible(bottom > 0);
    topFade_->raise();
    bottomFade_->raise();
    topFade_->update();
    bottomFade_->update();
}

// Opaque, so that the stage's frames need not paint it again (its square corners are all drawn).
// Style sheets clear the mark when they polish the widget, so it is set again after each; an
// opaque widget gets no background from Qt, so it draws its style sheet's itself.
void ManualPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QFrame::paintEvent(event);
}

bool ManualPanel::event(QEvent* event) {
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

bool ManualPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browser_ && event->type() == QEvent::Resize) placeFades();
    return QFrame::eventFilter(watched, event);
}

// ---- Placing them over the stage ---------------------------------------------------------------

StageFurniture::StageFurniture(AppState& state, QWidget* stage,
                               std::function<void(const QUrl&)> openUrl)
    : QObject(stage), state_(state), stage_(stage), openUrl_(std::move(openUrl)) {
    if (!openUrl_) openUrl_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    tools_ = new StageTools(state, stage);
    info_ = new InfoBox(state, stage);
    stage->installEventFilter(this);
    window_ = stage->window();
    if (window_ != stage) window_->installEventFilter(this);
    connect(&state, &AppState::changed, this, &StageFurniture::stateChanged);
    state_.setWindowWidth(window_->width());
    applyPanels();
    place();
}

void StageFurniture::stateChanged(ChangeSet what) {
    // Frames, pans and glides change nothing shown here.
    if (!(what & ~ChangeSet(Change::Motion | Change::View))) return;
    tools_->refresh();
    if (what & Change::Panels) applyPanels();
    if (state_.infoOpen() &&
        (what & (Change::Document | Change::Settings | Change::Selection | Change::Panels)))
        info_->refill();
    if (manual_ && (what & Change::Settings)) manual_->setTheme(state_.settings().theme);
    place();
}

// The remembered flags and the window's width decide what shows. Hidden, the manual panel
// keeps its page and its place on it.
void StageFurniture::applyPanels() {
    if (state_.infoOpen()) info_->refill();
    info_->setVisible(state_.infoOpen());
    if (state_.helpOpen() && !manual_) {
        manual_ = new ManualPanel(state_.settings().theme, openUrl_, stage_);
        connect(manual_, &ManualPanel::openInWindow, this, [this] {
            state_.openHelpWindow();
            state_.switchHelp(false);
        });
    }
    if (manual_) manual_->setVisible(state_.helpOpen());
    place();
}

void StageFurniture::place() {
    const int width = stage_->width();
    const int height = stage_->height();
    // The row tightens its buttons when it would not fit the stage at full size.
    tools_->setCompact(tools_->fullWidth() > width - 2 * kEdge);
    const QSize row = tools_->sizeHint();
    tools_->setGeometry(std::max(kEdge, width - kEdge - row.width()), kToolsTop, row.width(),
                        row.height());
    tools_->raise();
    const int cornerHeight = std::max(0, height - kCornerTop - kManualBottomGap);
    // Shown or not by the flags, whether or not the window shows yet: a stage that is laid out
    // before its children are shown must still place them.
    if (!info_->isHidden()) {
        const int wanted = info_->wantedHeight();
        info_->setGeometry(width - kEdge - kInfoWidth, kCornerTop, kInfoWidth,
                           std::min(wanted, cornerHeight));
        info_->raise();
    }
    if (manual_ && !manual_->isHidden()) {
        const int panelWidth = std::max(0, std::min(kManualWidth, width - 2 * kEdge));
        manual_->setGeometry(width - kEdge - panelWidth, kCornerTop, panelWidth, cornerHeight);
        manual_->raise();
    }
}

bool StageFurniture::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == window_)
            state_.setWindowWidth(window_->width());
        else if (watched == stage_)
            place();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace dentara::ui
