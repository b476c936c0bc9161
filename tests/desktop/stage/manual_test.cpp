// The manual among the program's resources: its chapters in their order, every illustration it
// shows present and drawing a picture, every link inside it leading somewhere, and the link
// routes of its view (its own pages inside, web addresses to the browser, nothing else out), and
// the style sheet beside the page in the theme table's colours.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTextDocument>

#include "desktop/stage/manual_browser.h"

namespace dentara::ui {
namespace {

QString manualText() {
    QFile file(kManualResource);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QStringList captures(const QString& text, const QString& pattern) {
    QStringList found;
    for (const auto& match : QRegularExpression(pattern).globalMatch(text))
        found << match.captured(1);
    return found;
}

TEST(Manual, HasItsChaptersInOrder) {
    const QString page = manualText();
    ASSERT_FALSE(page.isEmpty()) << "the manual is among the resources";
    const QStringList chapters = captures(page, "<h2>([^<]*)</h2>");
    const QStringList expected = {
        "Five minutes to a first drive",
        "How a design is put together",
        "The stage",
        "Designing gears",
        "Profile shift and undercut",
        "Backlash and lost motion",
        "Holes, joints and screw holes",
        "Tooth form in 3D: helical, double helical, herringbone",
        "Accuracy",
        "Loads and forces",
        "Warnings",
        "Recipes",
        "Files, sharing and compatibility",
        "Reference card",
    };
    EXPECT_EQ(chapters, expected);
    for (const char* kind : {"Spur gear", "Internal (ring) gear", "Rack", "Planetary set",
                             "Chain wheel set", "Belt wheel set"})
        EXPECT_TRUE(page.contains(QString("<h3>%1</h3>").arg(kind))) << kind;
}

TEST(Manual, EveryIllustrationExistsAndDrawsAPicture) {
    const QString page = manualText();
    const QStringList images = captures(page, "<img[^>]*src=\"([^\"]+)\"");
    const QSet<QString> names(images.begin(), images.end());
    const QSet<QString> expected = {"undercut", "train",     "hero",  "chain",  "anatomy",
                                    "backlash", "planetary", "holes", "bezier", "helix",
                                    "internal", "rack",      "belt",  "forces"};
    QSet<QString> shown;
    for (const QString& src : names) {
        SCOPED_TRACE(src.toStdString());
        const QUrl url = kManualUrl.resolved(QUrl(src));
        ASSERT_EQ(url.scheme(), "qrc");
        const QString resource = ":" + url.path();
        ASSERT_TRUE(QFile::exists(resource));
        QSvgRenderer renderer(resource);
        ASSERT_TRUE(renderer.isValid());
        QImage image(renderer.defaultSize(), QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // Something besides the card: more than a handful of colours.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8);
        // The page's own reader decodes it too.
        const QImage asRead(resource);
        EXPECT_FALSE(asRead.isNull());
        shown.insert(QFileInfo(url.path()).baseName());
    }
    EXPECT_EQ(shown, expected);
}

TEST(Manual, EveryLinkInsideLeadsToAnAnchorOrAResource) {
    const QString page = manualText();
    const QStringList anchors = captures(page, "<a name=\"([^\"]+)\"");
    for (const QString& href : captures(page, "<a href=\"([^\"]+)\"")) {
        SCOPED_TRACE(href.toStdString());
        if (href.startsWith('#')) {
            EXPECT_TRUE(anchors.contains(href.mid(1)));
            continue;
        }
        EXPECT_EQ(routeOf(QUrl(href)), LinkRoute::Browser);
    }
    for (const QString& sheet : captures(page, "<link [^>]*href=\"([^\"]+)\""))
        EXPECT_TRUE(QFile::exists(":/manual/" + sheet)) << sheet.toStdString();
}

// The page links theme.css, which the view serves for the theme of the moment; the file beside
// it is the light theme's, so that the page reads right outside the program too. It must say
// what the table says.
TEST(Manual, TheStyleSheetBesideThePageIsTheLightThemesFromTheTable) {
    QFile file(QStringLiteral(":/manual/theme.css"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(),
              manualThemeStyle(document::Theme::Light, false).toStdString());
}

TEST(ManualBrowser, KeepsItsOwnPagesAndSendsOnlyWebLinksOut) {
    QList<QUrl> opened;
    ManualBrowser browser(false, [&](const QUrl& url) { opened << url; });
    browser.setSource(kManualUrl);
    ASSERT_GT(browser.document()->characterCount(), 1000);

    browser.follow(QUrl("#warnings"));
    EXPECT_EQ(browser.source(), kManualUrl) << "an anchor scrolls the same page";
    emit browser.anchorClicked(QUrl("https://example.org/gears"));  // as a click on a link
    browser.follow(QUrl("HTTP://Example.org"));
    for (const char* refused : {"file:///etc/passwd", "mailto:someone@example.org",
                                "javascript:alert(1)", "http://localhost:8000/x", "about:blank"})
        browser.follow(QUrl(refused));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://example.org/gears"), QUrl("HTTP://Example.org")}));
    EXPECT_EQ(browser.source(), kManualUrl) << "nothing else replaced the page";
    EXPECT_GT(browser.document()->characterCount(), 1000);

    // The page links the theme's style sheet, which the view serves for the theme of the moment.
    for (auto theme : {document::Theme::Light, document::Theme::Dark, document::Theme::Blueprint}) {
        browser.setTheme(theme);
        const QString css = manualThemeStyle(theme, false);
        EXPECT_TRUE(css.contains(manualBackground(theme).name())) << css.toStdString();
    }
    EXPECT_NE(manualThemeStyle(document::Theme::Light, true),
              manualThemeStyle(document::Theme::Light, false));
}

}  // namespace
}  // namespace dentara::ui
