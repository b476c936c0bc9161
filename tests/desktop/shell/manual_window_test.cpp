// The manual in the assembled program: Help in a window 900 px wide opens the manual's own
// window, at 1000 px and more the panel over the stage; the manual's window follows the theme;
// the key I and H close each other's panel; Escape closes the manual first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include "desktop/shell/application.h"
#include "desktop/shell/help_window.h"
#include "desktop/shell/menu_bar.h"
#include "desktop/stage/stage_furniture.h"
#include "desktop/stage/stage_view.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

using testing_support::StubDialogs;

HelpWindow* helpWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(top)) return help;
    return nullptr;
}

struct ManualWindow : ::testing::Test {
    QTemporaryDir home;
    StubDialogs dialogs;
    Application program{dialogs, home.filePath("data")};

    void open(int width) {
        program.start(std::nullopt);
        program.window().resize(width, 760);
        program.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&program.window()));
        QApplication::setActiveWindow(&program.window());
    }
    ui::StageFurniture& furniture() { return program.window().furniture(); }
    bool panelShown() {
        return furniture().manualPanel() && furniture().manualPanel()->isVisible();
    }
    void key(Qt::Key k) {
        program.window().stage()->setFocus();
        QTest::keyClick(program.window().stage(), k);
    }
};

TEST_F(ManualWindow, HelpAt900PxOpensTheManualsOwnWindow) {
    open(900);
    ASSERT_EQ(helpWindow(), nullptr);
    QTest::mouseClick(furniture().tools().button(ui::Tool::Help), Qt::LeftButton);
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(program.state().panels().helpWanted);
    EXPECT_FALSE(help->browser().embedded());
    EXPECT_GT(help->browser().document()->characterCount(), 1000);

    // The window follows the theme, in each of the three.
    for (auto theme : {document::Theme::Light, document::Theme::Dark, document::Theme::Blueprint}) {
        program.commands().run(theme == document::Theme::Light  ? "theme_light"
                               : theme == document::Theme::Dark ? "theme_dark"
                                                                : "theme_blueprint");
        EXPECT_EQ(help->browser().theme(), theme);
    }
    help->close();
}

TEST_F(ManualWindow, HelpAt1000PxAndMoreOpensThePanelAndTheKeysSwitchIt) {
    open(1000);
    program.commands().run("help");
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_TRUE(program.window().menus().action("help")->isEnabled());

    key(Qt::Key_I);
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(furniture().infoBox().isVisible());
    EXPECT_TRUE(program.window().menus().action("info")->isChecked());
    key(Qt::Key_H);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(furniture().infoBox().isVisible());
    EXPECT_FALSE(program.window().menus().action("info")->isChecked());

    // Escape closes the manual first and keeps the selection.
    program.state().select(ObjectId{1});
    key(Qt::Key_Escape);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(program.state().document().selectedId, ObjectId{1});
    key(Qt::Key_Escape);
    EXPECT_FALSE(program.state().document().selectedId);
}

}  // namespace
}  // namespace dentara::shell
