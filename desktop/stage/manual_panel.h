// The manual beside the gears, in the stage's top-right corner: a bar with the title and a link
// that opens the manual in its own window, above the page; the page's top and bottom edges fade
// while there is more to scroll.
#pragma once

#include <QFrame>
#include <functional>
#include <utility>

#include "core/document/settings.h"

class QLabel;
class QUrl;

namespace dentara::ui {

class ManualBrowser;

class ManualPanel : public QFrame {
    Q_OBJECT
public:
    // `openUrl` hands web addresses to the desktop's browser.
    ManualPanel(document::Theme theme, std::function<void(const QUrl&)> openUrl,
                QWidget* parent = nullptr);
    void setTheme(document::Theme theme);
    ManualBrowser& browser() const { return *browser_; }
    QLabel& windowLink() const { return *windowLink_; }
    // The fades' heights (px) at the top and bottom edges now.
    std::pair<int, int> fades() const;

signals:
    // "open in new window" was clicked.
    void openInWindow();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Fade;
    void placeFades();

    ManualBrowser* browser_;
    QLabel* windowLink_;
    Fade* topFade_;
    Fade* bottomFade_;
};

}  // namespace dentara::ui
