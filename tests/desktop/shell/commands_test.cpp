// The commands in the assembled program, with scripted dialogs: the view switches, themes (the
// window's palette with them) and units, unknown ids, share links copied and imported, undo in
// a text field, and exports of the selection and of everything through the save dialog.
#include "desktop/shell/commands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "desktop/shell/application.h"
#include "desktop/shell/menu_bar.h"
#include "desktop/shell/overlays.h"
#include "desktop/stage/stage_view.h"
#include "persist/share_link.h"
#include "support/qt_support.h"

namespace dentara::shell {
namespace {

using testing_support::StubDialogs;

// Warning texts caught by recordWarning. It is a global because a Qt message handler is a plain
// function with no object to write into, so the test clears it by hand before each use.
std::vector<QString> warnings;
// Keeps only QtWarningMsg texts, so debug or info output during the run cannot change the list the
// test compares.
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) warnings.push_back(text);
}

// Each test gets a fresh temporary home, scripted dialogs and an Application whose data folder
// lies inside that home, so nothing carries from one test to the next. home and dialogs are
// declared before program, so they are built first and destroyed after it.
struct CommandsTest : ::testing::Test {
    QTemporaryDir home;
    StubDialogs dialogs;
    Application program{dialogs, home.filePath("data")};

    void SetUp() override {
        // Every test starts with train.dn open; the first test checks this through the file
        // record's name "train".
        program.start(OpenRequest{.path = QString(DENTARA_TEST_DATA "/train.dn")});
    }
    // Runs a command by its id through the program's command table, the same way a menu item does.
    void run(std::string_view id) { program.commands().run(id); }
    // The texts of the overlays shown now.
    QString lastMessage() {
        // Collects the label texts of every visible overlay in findChildren order and joins them
        // with '|', e.g. "Share URL|Share URL copied to the clipboard (N characters)."; returns an
        // empty string when no overlay is shown.
        QStringList texts;
        for (ui::Overlay* overlay : program.window().findChildren<ui::Overlay*>())
            if (overlay->isVisible())
                for (QLabel* label : overlay->findChildren<QLabel*>()) texts << label->text();
        return texts.join('|');
    }
};

TEST_F(CommandsTest, SwitchesThemesAndUnitsChangeTheSettingsAndTheMenu) {
    auto& state = program.state();
    ASSERT_EQ(program.files().record().name, "train");
    // The grid is expected to be on after opening, so a single toggle turns it off, and the menu's
    // check mark follows the setting.
    run("set_grid");
    EXPECT_FALSE(state.settings().grid);
    EXPECT_FALSE(program.window().menus().action("set_grid")->isChecked());
    run("theme_dark");
    EXPECT_EQ(state.settings().theme, document::Theme::Dark);
    EXPECT_TRUE(program.window().menus().action("theme_dark")->isChecked());
    EXPECT_FALSE(state.canUndo()) << "view settings make no undo step";
    // A theme change does not mark the file as edited either.
    EXPECT_FALSE(program.files().edited());
    // The window's own widgets turn dark too, and a disabled item reads fainter than an enabled
    // one (no light emboss under its text).
    const auto lightness = [](QPalette::ColorGroup group, QPalette::ColorRole role) {
        return QApplication::palette().color(group, role).lightness();
    };
    // A window background below 100 out of 255 counts as dark.
    EXPECT_LT(lightness(QPalette::Active, QPalette::Window), 100);
    // In a dark palette text is light, so "fainter" means darker: disabled text must be more than
    // 60 levels below active text.
    EXPECT_GT(lightness(QPalette::Active, QPalette::Text) - 60,
              lightness(QPalette::Disabled, QPalette::Text));
    // The Light role is drawn as the emboss under disabled text. Keeping it no lighter than the
    // window background leaves no visible emboss.
    EXPECT_LE(lightness(QPalette::Disabled, QPalette::Light),
              lightness(QPalette::Active, QPalette::Window));
    run("units_imperial");
    EXPECT_EQ(state.settings().unitSystem, document::UnitSystem::Imperial);
    // Unlike the view settings, the unit system makes an undo step, and the menu's undo item
    // becomes enabled with it.
    EXPECT_TRUE(state.canUndo());
    EXPECT_TRUE(program.window().menus().action("undo")->isEnabled());

    warnings.clear();
    // The handler is installed only around the unknown command and is then restored, so the list
    // holds exactly what that one run produced: a single warning.
    const auto previous = qInstallMessageHandler(recordWarning);
    run("no_such_command");
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, std::vector<QString>{"menu: nothing for no_such_command"});
}

TEST_F(CommandsTest, UndoInATextFieldUndoesTheTyping) {
    run("units_imperial");
    // The field is parented to the main window, so it lies inside the window whose focus decides
    // where undo goes. The window owns the field.
    auto* field = new QLineEdit(&program.window());
    field->show();
    field->setFocus();
    // Key clicks reach the focused widget only in an active window, so the test waits for
    // activation before typing.
    QApplication::setActiveWindow(&program.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&program.window()));
    QTest::keyClicks(field, "36");
    // With the field focused, undo clears the typed "36" and leaves the document's unit change in
    // place.
    run("undo");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(program.state().settings().unitSystem, document::UnitSystem::Imperial);
    // Once the focus is on the stage, undo goes to the document and reverts the unit system to
    // Metric.
    program.window().stage()->setFocus();
    run("undo");
    EXPECT_EQ(program.state().settings().unitSystem, document::UnitSystem::Metric);
}

TEST_F(CommandsTest, F10OpensTheFirstMenuUnlessAnOverlayIsShown) {
    QMainWindow& window = program.window();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // While an overlay is open, F10 leaves the menu bar without an active action.
    program.window().overlays().message("Export", "Nothing to export.");
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(window.menuBar()->activeAction(), nullptr);
    program.window().overlays().closeAll();
    QTest::keyClick(&window, Qt::Key_F10);
    EXPECT_EQ(window.menuBar()->activeAction(), window.menuBar()->actions().front());
    // Clears the opened menu so it does not stay open into the fixture's teardown.
    window.menuBar()->setActiveAction(nullptr);
}

TEST_F(CommandsTest, ShareLinksAreCopiedAndImportedAsAnUndoableStep) {
    run("share_link");
    // share_link puts the URL on the system clipboard and reports its length in characters.
    const QString url = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(url.startsWith("dentara:/#d3:"));
    EXPECT_EQ(lastMessage(), "Share URL|Share URL copied to the clipboard (" +
                                 QString::number(url.size()) + " characters).");

    program.window().overlays().closeAll();
    // An edit with an empty key clears the document. The cleared document keeps exactly one
    // object.
    program.state().edit({}, [](document::Document& doc) { document::clearDocument(doc); });
    ASSERT_EQ(program.state().document().objects.size(), 1u);
    run("import_link");
    // import_link opens an overlay whose text box is the QPlainTextEdit named "link".
    auto* edit = program.window().findChild<QPlainTextEdit*>("link");
    ASSERT_NE(edit, nullptr);
    // Breaks the URL after 20 characters with a newline and indentation. The dialog drops white
    // space before it reads the link, so this still imports.
    edit->setPlainText(url.left(20) + "\n  " + url.mid(20));
    QTest::keyClick(edit, Qt::Key_Return);
    // The overlay closes asynchronously, so QTRY_VERIFY polls until none is open.
    QTRY_VERIFY(!program.window().overlays().anyOpen());
    EXPECT_EQ(program.state().document().objects.size(), 2u);
    // A single undo returns to one object, so the import was one undoable step.
    ASSERT_TRUE(program.state().undo());
    EXPECT_EQ(program.state().document().objects.size(), 1u);
}

TEST_F(CommandsTest, ExportsNeedASelectionAndGoThroughTheSaveDialog) {
    // With nothing selected, exporting the selection shows a message and never reaches the save
    // dialog.
    program.state().select(std::nullopt);
    run("export_svg_selected");
    EXPECT_EQ(lastMessage(), "Export|Select an object first.");
    EXPECT_TRUE(dialogs.saveRequests.empty());
    program.window().overlays().closeAll();

    // The first save dialog of this export answers with this path.
    dialogs.saveAnswers = {home.filePath("all.svg")};
    run("export_svg_all");
    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveRequests[0].proposedName, "dn_gearset.svg");
    QFile file(home.filePath("all.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parses the written file as XML. hasError shows whether it is well formed, and counting path
    // elements shows that more than one shape was drawn.
    QXmlStreamReader xml(&file);
    int paths = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"path") ++paths;
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GE(paths, 2);
}

}  // namespace
}  // namespace dentara::shell

namespace dentara::shell {
namespace {

// A link from the command line or a later launch opens as a new design without a file, fitted,
// with nothing to undo; over unsaved changes it asks first.
TEST(OutsideLinks, OpenAsANewDesignAndAskBeforeReplacingUnsavedWork) {
    // Builds its own Application instead of using the fixture, because this program starts from a
    // link rather than from train.dn.
    QTemporaryDir home;
    StubDialogs dialogs;
    Application program(dialogs, home.filePath("data"));
    auto linked = document::defaultDocument();
    // Gives gear 1 forty teeth so the linked design can be told apart from the default one.
    std::get<document::GearParams>(linked.objects.at(ObjectId{1}).params).N = 40;
    const QString url = QString::fromStdString(persist::shareUrl(linked));
    program.start(OpenRequest{.link = url});
    const auto teeth = [&] {
        return std::get<document::GearParams>(
                   program.state().document().objects.at(ObjectId{1}).params)
            .N;
    };
    EXPECT_EQ(teeth(), 40);
    EXPECT_FALSE(program.state().canUndo());
    // No path in the record: the link opened as a new design without a file.
    EXPECT_FALSE(program.files().record().path);
    EXPECT_EQ(program.window().windowTitle(), "Untitled - Dentara");
    // Nothing was unsaved, so no question was asked.
    EXPECT_TRUE(dialogs.questions.empty());

    // Changing gear 1's teeth under the key "f:1:N" leaves unsaved work behind.
    program.state().edit("f:1:N", [](document::Document& doc) {
        std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).N = 41;
    });
    dialogs.askAnswers = {Answer::Cancel};
    // section("d3:", 1) returns everything after the first "d3:", so this passes the link from
    // "d3:" onward, without its "dentara:/#" prefix.
    program.receive({"d3:" + url.section("d3:", 1)});
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(teeth(), 41) << "cancelled: the unsaved design stays";
}

}  // namespace
}  // namespace dentara::shell
