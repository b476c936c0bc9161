// The overlays are child widgets of the window, not modal dialogs: the program keeps running
// under them (the train turns), and tests open and close them without a window manager.
#include "desktop/shell/overlays.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

namespace dentara::ui {

namespace {

// The box is 80 % of the window wide, held between these widths (px), with this padding.
constexpr int kBoxMinWidth = 500;
// With the 80 % rule, the box follows the window only for window widths between 625 and 750 px;
// outside that range it is pinned to one of these widths.
constexpr int kBoxMaxWidth = 600;
constexpr int kBoxPadding = 32;
constexpr int kButtonGap = 16;
// The layer's darkness: black at 80 %.
constexpr int kLayerAlpha = 204;

// Every rule is scoped to the box by its object name, and the label rules select the names that
// paragraph() and heading() give, so a label's colour follows the name it was created with.
const char* const kBoxStyle = R"(
QWidget#overlayBox, QWidget#overlayBox QLabel { color: white; background: transparent; }
QWidget#overlayBox QLabel#heading { font-weight: bold; }
QWidget#overlayBox QLabel#note, QWidget#overlayBox QLabel#smallPrint { color: #bbbbbb; }
QWidget#overlayBox QLabel#status { color: #ff8a65; }
QWidget#overlayBox QPushButton {
    font-weight: bold; font-size: 20px; color: white; background: transparent;
    border: 2px solid white; border-radius: 19px; padding: 6px 22px; min-height: 22px; }
QWidget#overlayBox QPushButton:hover { background: white; color: black; }
QWidget#overlayBox QPlainTextEdit { color: white; background: rgba(255,255,255,30);
    border: 1px solid white; }
)";

// Creates a parentless, wrapped, centred label; the layout it is added to later gives it a parent.
// The name picks its rule in kBoxStyle.
QLabel* paragraph(const QString& text, const char* name = "text") {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QLabel* heading(const QString& text) {
    QLabel* label = paragraph(text, "heading");
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    return label;
}

// Selects the whole URL with one click, so that it is copied by hand at once.
class UrlBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // The base handler runs first, so the press still focuses the box and places the cursor; the
    // full selection then replaces whatever the base handler chose.
    void mousePressEvent(QMouseEvent* event) override {
        QPlainTextEdit::mousePressEvent(event);
        selectAll();
    }
    // The base release handler is skipped, so a drag always ends with the whole text selected,
    // never part of it.
    void mouseReleaseEvent(QMouseEvent*) override { selectAll(); }
};

// Enter opens, Shift+Enter starts a new line.
class LinkEdit : public QPlainTextEdit {
public:
    std::function<void()> onEnter;

protected:
    // Return and the keypad's Enter both count. Without Shift they are swallowed even when onEnter
    // is unset, so the edit never gains a line break that way.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
            if (onEnter) onEnter();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

}  // namespace

// ---- Overlay -------------------------------------------------------------------------------

Overlay::Overlay(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_DeleteOnClose);
    box_ = new QWidget(this);
    box_->setObjectName("overlayBox");
    box_->setAttribute(Qt::WA_NoMousePropagation);  // presses in the box never close it
    box_->setStyleSheet(kBoxStyle);
    QFont font = box_->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    box_->setFont(font);
    content_ = new QVBoxLayout(box_);
    content_->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
    content_->setSpacing(14);
    // The window's resizes and the box's layout requests both reach eventFilter, which refits the
    // box.
    window->installEventFilter(this);
    box_->installEventFilter(this);
}

// The buttons sit between two stretches, so the row stays centred.
void Overlay::addButtonRow() {
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(kButtonGap);
    // The stretches stay at the two ends. addButton inserts each button before the last stretch,
    // so buttons appear left to right in the order they are added.
    buttons_->addStretch();
    buttons_->addStretch();
    content_->addLayout(buttons_);
}

QPushButton* Overlay::addButton(const QString& text) {
    if (!buttons_) addButtonRow();
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    buttons_->insertWidget(buttons_->count() - 1, button);
    return button;
}

void Overlay::place() {
    QWidget* window = parentWidget();
    setGeometry(window->rect());
    // For a 1000 px window: 800, clamped to 600, kept. For 550 px: 440, raised to 500. For 450 px:
    // 360, raised to 500, then cut to the window's 450.
    const int width =
        std::min(std::clamp(window->width() * 8 / 10, kBoxMinWidth, kBoxMaxWidth), window->width());
    // Word-wrapped labels make the height depend on the width, so the layout is asked for its
    // height at the chosen width when it can give one. The result is then cut to the window's
    // height.
    const int wanted = content_->hasHeightForWidth() ? content_->totalHeightForWidth(width)
                                                     : content_->totalSizeHint().height();
    const int height = std::min(wanted, window->height());
    box_->setGeometry((window->width() - width) / 2, (window->height() - height) / 2, width,
                      height);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event) {
    // Both cases refit the box, and the event is passed on as the base filter would pass it.
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    if (watched == box_ && event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

void Overlay::showEvent(QShowEvent*) {
    place();
}

void Overlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, kLayerAlpha));
}

// Only a press on the layer itself closes: a drag that starts in the box and ends out here
// does not, as its press went to the box.
void Overlay::mousePressEvent(QMouseEvent*) {
    close();
}

void Overlay::close() {
    // The window's filter goes at once, so resizes no longer refit a closing overlay. deleteLater
    // keeps the object alive until control returns to the event loop, so code still running, such
    // as the closed handlers, can use it.
    parentWidget()->removeEventFilter(this);
    hide();
    emit closed();
    deleteLater();
}

// ---- Host ----------------------------------------------------------------------------------

namespace {

// Escape anywhere closes every overlay and goes no further.
class EscapeFilter : public QObject {
public:
    explicit EscapeFilter(OverlayHost* host) : QObject(host), host_(host) {}
    // ShortcutOverride is accepted too, so no shortcut claims Escape while an overlay is open.
    // Only the KeyPress that follows closes them, and both events are eaten; with nothing open,
    // Escape passes on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || !host_->anyOpen())
            return false;
        if (event->type() == QEvent::KeyPress) host_->closeAll();
        event->accept();
        return true;
    }

private:
    OverlayHost* host_;
};

}  // namespace

OverlayHost::OverlayHost(QWidget* window) : QObject(window), window_(window) {
    // The filter is the host's child and is destroyed with it. Installed on the application, it
    // sees Escape whichever widget has the focus.
    qApp->installEventFilter(new EscapeFilter(this));
}

bool OverlayHost::anyOpen() const {
    return std::ranges::any_of(overlays_, [](const QPointer<Overlay>& o) { return !o.isNull(); });
}

void OverlayHost::closeAll() {
    // A copy is walked because close() emits closed, whose handler erases from overlays_ during
    // the loop. Overlays already deleted are skipped by their null pointers.
    const auto open = overlays_;
    for (const QPointer<Overlay>& overlay : open)
        if (overlay) overlay->close();
}

Overlay* OverlayHost::open() {
    // This is taken before the new overlay is added, so openChanged(true) is emitted only on the
    // step from none open to one.
    const bool first = !anyOpen();
    std::erase_if(overlays_, [](const QPointer<Overlay>& o) { return o.isNull(); });
    auto* overlay = new Overlay(window_);
    overlays_.emplace_back(overlay);
    connect(overlay, &Overlay::closed, this, [this, overlay] {
        // The overlay is hidden here but not yet deleted, so its pointer is still set and must be
        // matched by address.
        std::erase_if(overlays_, [overlay](const QPointer<Overlay>& o) {
            return o.isNull() || o.data() == overlay;
        });
        // With two overlays open, only the second close reports false.
        if (!anyOpen()) emit openChanged(false);
    });
    if (first) emit openChanged(true);
    return overlay;
}

QPushButton* OverlayHost::closeButton(Overlay* overlay) {
    QPushButton* close = overlay->addButton(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, overlay, &Overlay::close);
    return close;
}

Overlay* OverlayHost::present(Overlay* overlay, QWidget* focus) {
    overlay->show();
    overlay->raise();
    // The keyboard goes into the overlay, to the Close button or to the link edit.
    focus->setFocus();
    return overlay;
}

Overlay* OverlayHost::message(const QString& title, const QString& text) {
    Overlay* overlay = open();
    overlay->content()->addWidget(heading(title));
    overlay->content()->addWidget(paragraph(text));
    return present(overlay, closeButton(overlay));
}

Overlay* OverlayHost::shareUrl(const QString& url, bool copied) {
    Overlay* overlay = open();
    const QString count = QString::number(url.size());
    overlay->content()->addWidget(heading(QStringLiteral("Share URL")));
    overlay->content()->addWidget(
        paragraph(copied ? "Share URL copied to the clipboard (" + count + " characters)."
                         : "Copy the share URL (" + count + " characters):"));
    auto* box = new UrlBox(url);
    box->setObjectName("url");
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAnywhere);  // long words broken anywhere
    // This is fixed from the window's height at opening; a later resize does not change it.
    box->setMaximumHeight(window_->height() * 4 / 10);
    overlay->content()->addWidget(box);
    return present(overlay, closeButton(overlay));
}

Overlay* OverlayHost::openShareLink(const std::function<bool(const QString&)>& open,
                                    const QString& note, const QString& placeholder) {
    Overlay* overlay = this->open();
    overlay->content()->addWidget(heading(QStringLiteral("Open a share link")));
    overlay->content()->addWidget(paragraph(QStringLiteral(
        "Paste a Dentara 3 or Dentara 2 share link (or just the part after the #).")));
    auto* edit = new LinkEdit;
    edit->setObjectName("link");
    edit->setPlaceholderText(placeholder + "#...");
    // A fixed height makes a long paste scroll inside the edit instead of growing the box.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 5 + 12);  // five rows
    overlay->content()->addWidget(edit);
    QLabel* status = paragraph({}, "status");
    overlay->content()->addWidget(status);
    QPushButton* openButton = overlay->addButton(QStringLiteral("Open"));
    QPushButton* cancel = overlay->addButton(QStringLiteral("Cancel"));
    overlay->content()->addWidget(paragraph(note, "note"));
    // All whitespace is removed first, so a link pasted with line breaks still works. An empty
    // result does nothing; a refused one shows kNotAShareLink and leaves the overlay open for
    // another try.
    auto submit = [overlay, edit, status, open] {
        QString text = edit->toPlainText();
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        if (text.isEmpty()) return;
        if (open(text))
            overlay->close();
        else
            status->setText(kNotAShareLink);
    };
    edit->onEnter = submit;
    connect(openButton, &QPushButton::clicked, overlay, submit);
    connect(cancel, &QPushButton::clicked, overlay, &Overlay::close);
    return present(overlay, edit);
}

Overlay* OverlayHost::about(const QString& version, const QString& website) {
    Overlay* overlay = open();
    auto* icon = new QLabel;
    icon->setPixmap(QApplication::windowIcon().pixmap(96, 96));
    icon->setAlignment(Qt::AlignHCenter);
    overlay->content()->addWidget(icon);
    overlay->content()->addWidget(heading(QStringLiteral("Dentara")));
    overlay->content()->addWidget(paragraph(version.isEmpty() ? QString() : "Version " + version));
    overlay->content()->addWidget(
        paragraph(QStringLiteral("Involute gear designer and simulator.")));
    QString notice = QStringLiteral("© The Dentara developers. Free to use for any design.");
    if (!website.isEmpty())
        notice += QStringLiteral(
                      "<br>Questions and bug reports: <a style=\"color:#bbbbbb\" "
                      "href=\"%1\">%1</a>")
                      .arg(website.toHtmlEscaped());
    QLabel* small = paragraph(notice, "smallPrint");
    small->setTextFormat(Qt::RichText);
    small->setOpenExternalLinks(true);
    QFont font = small->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    small->setFont(font);
    overlay->content()->addWidget(small);
    return present(overlay, closeButton(overlay));
}

}  // namespace dentara::ui
