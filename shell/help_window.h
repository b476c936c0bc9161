// The manual's own window ("Dentara Manual", 960 × 820, at least 480 × 400): one window, brought
// forward when asked for again. Links inside the manual stay in it; web links go to the
// default browser; anything else is refused.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

namespace dentara::shell {

inline constexpr int kHelpWidth = 960;
inline constexpr int kHelpHeight = 820;
inline constexpr int kHelpMinimumWidth = 480;
inline constexpr int kHelpMinimumHeight = 400;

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

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(const QUrl& source, QWidget* parent = nullptr);

private:
    void follow(const QUrl& url);
    QTextBrowser* browser_;
};

}  // namespace dentara::shell
