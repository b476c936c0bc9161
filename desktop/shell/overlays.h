// Dialog overlays: a dark layer over the whole window with a centred box, for messages, the
// share URL, opening a share link and the About box. Any number may be open, the newest on top;
// Escape closes them all, a press on the dark layer outside the box closes that one. Questions
// that must block (save changes?) are native message boxes of the shell instead.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace dentara::ui {

// One overlay: the layer, and the box whose contents its builder fills.
class Overlay : public QWidget {
    Q_OBJECT
public:
    explicit Overlay(QWidget* window);
    QWidget* box() const { return box_; }
    QVBoxLayout* content() const { return content_; }
    // A centred row of buttons 16 px apart; each returned button is bold and white-outlined.
    QPushButton* addButton(const QString& text);
    void addButtonRow();

signals:
    void closed();

public slots:
    void close();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QWidget* box_;
    QVBoxLayout* content_;
    QHBoxLayout* buttons_ = nullptr;
};

// Opens overlays over one window and knows which are open.
class OverlayHost : public QObject {
    Q_OBJECT
public:
    explicit OverlayHost(QWidget* window);

    bool anyOpen() const;
    void closeAll();

    // A heading, one paragraph and "Close".
    Overlay* message(const QString& title, const QString& text);
    // "Share URL": the paragraph, the URL in a bordered box selected whole by one click, "Close".
    Overlay* shareUrl(const QString& url, bool copied);
    // "Open a share link": `open` gets the pasted text without white space and says whether it
    // gave a design; the dialog closes on success and shows a warning otherwise. `placeholder`
    // is the web address shown greyed in the empty text area.
    Overlay* openShareLink(const std::function<bool(const QString&)>& open, const QString& note,
                           const QString& placeholder);
    // The About box with the version line.
    Overlay* about(const QString& version, const QString& website);

signals:
    // The first overlay opened, or the last one closed.
    void openChanged(bool anyOpen);

private:
    Overlay* open();
    QPushButton* closeButton(Overlay* overlay);
    Overlay* present(Overlay* overlay, QWidget* focus);
    QWidget* window_;
    std::vector<QPointer<Overlay>> overlays_;
};

// The status line text of the share-link dialog when a text gave no design.
inline const QString kNotAShareLink =
    QStringLiteral("That doesn't look like a Dentara share link.");

}  // namespace dentara::ui
