/*
 * Shows the manual and decides where its links go. With openLinks off, every click reaches follow,
 * which sorts it through routeOf. Page links stay in the view, web links go to the openUrl
 * callback, and anything else does nothing. The page's colours come from loadResource, which
 * answers any request for "theme.css" with the current theme's sheet. setTheme therefore reloads
 * the page to fetch it again, and restores the scroll position afterwards.
 */
#include "desktop/stage/manual_browser.h"

#include <QScrollBar>
#include <QTextDocument>

#include "desktop/stage/stage_theme.h"

namespace dentara::ui {

namespace {

// The page's margin (px): tighter in the stage's panel.
constexpr int kEmbeddedMargin = 12;
constexpr int kWindowMargin = 28;

}  // namespace

LinkRoute routeOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme.isEmpty() || scheme == "qrc" || scheme == "data" || scheme == "blob" ||
        scheme == "about")
        return LinkRoute::Inside;
    if (scheme != "http" && scheme != "https") return LinkRoute::Refused;
    const QString host = url.host().toLower();
    return host == "localhost" || host == "127.0.0.1" ? LinkRoute::Inside : LinkRoute::Browser;
}

QColor manualBackground(document::Theme theme) {
    return views::toQColor(scene::themeColours(theme).page.background);
}

QString manualThemeStyle(document::Theme theme, bool embedded) {
    const scene::PagePalette& c = scene::themeColours(theme).page;
    using views::styleColour;
    QString css = QStringLiteral(
                      "body { background-color: %1; color: %2; }\n"
                      "a { color: %4; }\n"
                      "h1, h2, h3 { color: %5; }\n"
                      ".lead, .caption, .small { color: %3; }\n"
                      "th { background-color: %7; }\n"
                      "td, th { border-color: %6; }\n"
                      "table { border-color: %6; }\n"
                      "code, kbd, .key { background-color: %7; }\n"
                      ".note, .warning { background-color: %8; }\n"
                      "hr { color: %6; }\n")
                      .arg(styleColour(c.background), styleColour(c.text), styleColour(c.muted),
                           styleColour(c.link), styleColour(c.heading), styleColour(c.rule),
                           styleColour(c.shade), styleColour(c.note));
    // Only the embedded view shrinks its headings, to fit the narrower panel.
    if (embedded) css += QStringLiteral("h1 { font-size: 150%; }\nh2 { font-size: 125%; }\n");
    return css;
}

ManualBrowser::ManualBrowser(bool embedded, std::function<void(const QUrl&)> openUrl,
                             QWidget* parent)
    : QTextBrowser(parent), embedded_(embedded), openUrl_(std::move(openUrl)) {
    setObjectName(QStringLiteral("manual"));
    setOpenLinks(false);
    setFrameShape(QFrame::NoFrame);
    // The page wraps at the view's width; nothing on it is wider than the narrowest view.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The margin is 12 px in the panel and 28 px in the window.
    document()->setDocumentMargin(embedded ? kEmbeddedMargin : kWindowMargin);
    connect(this, &QTextBrowser::anchorClicked, this, &ManualBrowser::follow);
    // Called while the style sheet is still empty, so it applies the default theme even though
    // theme_ already equals it.
    setTheme(theme_);
}

void ManualBrowser::setTheme(document::Theme theme) {
    // An empty style sheet marks the first call, because an equal theme alone would skip it.
    const bool first = styleSheet().isEmpty();
    if (!first && theme == theme_) return;
    theme_ = theme;
    const scene::PagePalette& c = scene::themeColours(theme).page;
    // The widget's own background matches the page's, so no other colour shows at the edges.
    setStyleSheet(QStringLiteral("QTextBrowser#manual { background-color: %1; color: %2; "
                                 "border: none; }")
                      .arg(views::styleColour(c.background), views::styleColour(c.text)));
    // With no page loaded there is nothing to reload; theme.css is fetched when a source is first
    // set.
    if (source().isEmpty()) return;
    const int place = verticalScrollBar()->value();
    // Reloading asks loadResource for theme.css again, so the page takes the new colours.
    reload();
    verticalScrollBar()->setValue(place);
}

void ManualBrowser::follow(const QUrl& url) {
    switch (routeOf(url)) {
        case LinkRoute::Inside: {
            // Only the manual's own resources can be shown here; a local web server's page or
            // a blank page would leave an empty view.
            const QUrl target = source().resolved(url);
            if (target.scheme() != QLatin1String("qrc")) return;
            // A link to the same page, ignoring the fragment, only scrolls to the anchor, without
            // loading the page again.
            if (target.adjusted(QUrl::RemoveFragment) == source().adjusted(QUrl::RemoveFragment))
                scrollToAnchor(target.fragment());
            else
                setSource(target);
            return;
        }
        case LinkRoute::Browser:
            // Without a callback, web links do nothing.
            if (openUrl_) openUrl_(url);
            return;
        case LinkRoute::Refused:
            return;
    }
}

QVariant ManualBrowser::loadResource(int type, const QUrl& name) {
    // Any stylesheet whose file name is theme.css gets the generated one, whatever its path.
    if (type == QTextDocument::StyleSheetResource && name.fileName() == QLatin1String("theme.css"))
        return manualThemeStyle(theme_, embedded_);
    return QTextBrowser::loadResource(type, name);
}

}  // namespace dentara::ui
