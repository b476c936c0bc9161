// The manual's page as the program shows it, in the stage's panel and in its own window: a
// QTextBrowser over the page among the program's resources, in the application's colour theme.
// Links inside the manual stay in it, web links go to the desktop's browser, anything else is
// refused: nothing else leaves the program.
#pragma once

#include <QColor>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

#include "core/document/settings.h"

namespace dentara::ui {

// Where the manual lives among the program's resources.
inline const QString kManualResource = QStringLiteral(":/manual/help.html");
inline const QUrl kManualUrl(QStringLiteral("qrc") + kManualResource);

// What a link in the manual does.
enum class LinkRoute {
    Inside,   // the program's own pages (resources, data, about) and local web servers
    Browser,  // any other http or https address: the default browser
    Refused,  // everything else
};
LinkRoute routeOf(const QUrl& url);

// The colours of the page in `theme`, as a style sheet the page links under the name
// "theme.css"; `embedded` is the tighter look of the stage's panel.
QString manualThemeStyle(document::Theme theme, bool embedded);
// The page's background colour in `theme`.
QColor manualBackground(document::Theme theme);

class ManualBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // `openUrl` hands a web address to the desktop's browser.
    ManualBrowser(bool embedded, std::function<void(const QUrl&)> openUrl,
                  QWidget* parent = nullptr);

    // Shows the page in `theme` (the place on the page is kept).
    void setTheme(document::Theme theme);
    document::Theme theme() const { return theme_; }
    bool embedded() const { return embedded_; }

    // What a click on a link does: the page follows a link of its own, the browser gets a web
    // address, anything else is ignored.
    void follow(const QUrl& url);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    bool embedded_;
    document::Theme theme_ = document::Theme::Blueprint;
    std::function<void(const QUrl&)> openUrl_;
};

}  // namespace dentara::ui
