/*
 * Links in the manual are sorted by routeOf on scheme and host, then follow shows them in the
 * window's own browser, passes them to the desktop or drops them.
 */
#include "shell/help_window.h"

#include <QDesktopServices>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/identity.h"

namespace dentara::shell {

LinkRoute routeOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // An empty scheme means a relative link such as "#part", which follow resolves against the
    // page shown.
    if (scheme.isEmpty() || scheme == "qrc" || scheme == "data" || scheme == "blob" ||
        scheme == "about")
        return LinkRoute::Inside;
    if (scheme != "http" && scheme != "https") return LinkRoute::Refused;
    const QString host = url.host().toLower();
    return host == "localhost" || host == "127.0.0.1" ? LinkRoute::Inside : LinkRoute::Browser;
}

HelpWindow::HelpWindow(const QUrl& source, QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(kProductName + " Manual");
    resize(kHelpWidth, kHelpHeight);
    setMinimumSize(kHelpMinimumWidth, kHelpMinimumHeight);
    browser_ = new QTextBrowser(this);
    // The browser then navigates nowhere itself; each click goes through follow.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setSource(source);
}

void HelpWindow::follow(const QUrl& url) {
    switch (routeOf(url)) {
        case LinkRoute::Inside:
            browser_->setSource(browser_->source().resolved(url));
            break;
        case LinkRoute::Browser:
            QDesktopServices::openUrl(url);
            break;
        case LinkRoute::Refused:
            break;
    }
}

}  // namespace dentara::shell
