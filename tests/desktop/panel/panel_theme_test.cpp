// The property panel takes the colours of the theme it is switched to, both ways.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "desktop/panel/property_panel.h"
#include "desktop/shell/application.h"
#include "desktop/shell/commands.h"
#include "desktop/shell/main_window.h"
#include "persist/document_file.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

TEST(PanelTheme, FollowsTheThemeBothWays) {
    QTemporaryDir home;
    document::Document doc = document::defaultDocument();
    doc.settings.theme = document::Theme::Light;
    const QString path = home.filePath("light.dn");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(persist::documentText(doc)));
    }
    testing_support::StubDialogs dialogs;
    Application program{dialogs, home.filePath("data")};
    program.start(OpenRequest{.path = path});
    const auto panelWindow = [&] {
        return program.window().panel().palette().color(QPalette::Window).lightness();
    };
    const auto appWindow = [] {
        return QApplication::palette().color(QPalette::Window).lightness();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return appWindow() > 128; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelWindow() > 128; })) << panelWindow();

    program.commands().run("theme_dark");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelWindow() < 128; })) << panelWindow();
    program.commands().run("theme_light");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panelWindow() > 128; })) << panelWindow();
}

}  // namespace
}  // namespace dentara::shell
