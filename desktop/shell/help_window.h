// The manual's own window ("Dentara Manual", 960 × 820, at least 480 × 400): one window, brought
// forward when asked for again, in the application's colour theme. Links inside the manual stay
// in it; web links go to the default browser; anything else is refused.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

#include "desktop/stage/manual_browser.h"

namespace dentara::shell {

inline constexpr int kHelpWidth = 960;
inline constexpr int kHelpHeight = 820;
inline constexpr int kHelpMinimumWidth = 480;
inline constexpr int kHelpMinimumHeight = 400;

using ui::kManualResource;
using ui::kManualUrl;
using ui::LinkRoute;
using ui::routeOf;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `openUrl` hands web addresses to the browser (the desktop's by default).
    explicit HelpWindow(const QUrl& source, std::function<void(const QUrl&)> openUrl = {},
                        QWidget* parent = nullptr);

    ui::ManualBrowser& browser() const { return *browser_; }
    void setTheme(document::Theme theme) { browser_->setTheme(theme); }

private:
    ui::ManualBrowser* browser_;
};

}  // namespace dentara::shell
