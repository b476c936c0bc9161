#include "desktop/stage/manual_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <algorithm>

#include "desktop/stage/furniture_style.h"
#include "desktop/stage/manual_browser.h"
#include "desktop/stage/stage_theme.h"

namespace dentara::ui {

namespace {

// The fades: at most this tall (px), full once this much is left to scroll.
constexpr int kFadeMaxHeight = 56;
constexpr int kFadeFullScroll = 32;

}  // namespace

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
    const scene::ThemeColours& colours = scene::themeColours(theme);
    setStyleSheet(furnitureStyle(theme) +
                  QStringLiteral("QFrame#manualPanel { background: %1; border-radius: 0; }\n")
                      .arg(views::styleColour(colours.furniture.panel)));
    // The link reads as the page's own links do.
    windowLink_->setText(QStringLiteral("<a href='window' style='color:%1'>open in new window</a>")
                             .arg(views::styleColour(colours.page.link)));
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

}  // namespace dentara::ui
