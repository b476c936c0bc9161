/*
 * Builds the manual's top-level window: one manual browser fills a margin-free layout, receives
 * the URL opener, and then loads the source.
 */
#include "desktop/shell/help_window.h"

#include <QDesktopServices>
#include <QVBoxLayout>

#include "desktop/shell/identity.h"

namespace dentara::shell {

HelpWindow::HelpWindow(const QUrl& source, std::function<void(const QUrl&)> openUrl,
                       QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(kProductName + " Manual");
    resize(kHelpWidth, kHelpHeight);
    setMinimumSize(kHelpMinimumWidth, kHelpMinimumHeight);
    // An empty opener is replaced by the desktop's, so the browser always receives one it can
    // call.
    if (!openUrl) openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    browser_ = new ui::ManualBrowser(false, std::move(openUrl), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setSource(source);
}

}  // namespace dentara::shell
