// Plain keys of the main window and the dialog overlays: the keys act only when no text field,
// drop-down list or overlay takes them; one Escape closes every overlay; only a press on the
// dark layer closes one; the share-link dialog's Enter, Shift+Enter and warning.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/document/train_fixtures.h"
#include "desktop/shell/overlays.h"
#include "desktop/state/app_state.h"
#include "support/key_window.h"
#include "support/qt_support.h"

namespace dentara::ui {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;

struct Window : testing_support::KeyWindow {
    void SetUp() override {
        KeyWindow::SetUp();
        // Two gears, the second meshing with the first, so Delete has a second object to remove.
        state.replaceDocument(
            makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}}));
        // Key clicks reach the focused widget only while the window is active.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void press(QWidget* focus, int key, Qt::KeyboardModifiers modifiers = {}) {
        // The focus is set first so the key goes to that widget.
        focus->setFocus();
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
};

TEST_F(Window, PlainKeysRunTheirCommandsOnTheStage) {
    // Each plain key adds one command id to run, in order.
    for (int key : {Qt::Key_F, Qt::Key_S, Qt::Key_C, Qt::Key_1, Qt::Key_I, Qt::Key_H})
        press(stage, key);
    EXPECT_EQ(run, (std::vector<std::string>{"zoom_all", "zoom_selection", "zoom_connection",
                                             "zoom_100", "info", "help"}));
    press(stage, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(run.size(), 6u) << "keys with Ctrl are the menu's";

    // Space stops the clock: its target speed becomes 0.
    press(stage, Qt::Key_Space);
    EXPECT_EQ(state.clock().targetSpeed, 0);
    state.select(ObjectId{2});
    // Delete removes the selected gear 2 and leaves one object.
    press(stage, Qt::Key_Delete);
    EXPECT_EQ(state.document().objects.size(), 1u);
    press(stage, Qt::Key_Escape);
    EXPECT_FALSE(state.document().selectedId);
}

TEST_F(Window, TextFieldsAndListsKeepTheirKeys) {
    state.select(ObjectId{2});
    // The field and the list take these keys. F types "f", and Escape in the field keeps the
    // selection.
    press(field, Qt::Key_Backspace);  // in an empty field: nothing is deleted
    press(field, Qt::Key_F);
    press(list, Qt::Key_S);
    press(field, Qt::Key_Escape);
    EXPECT_TRUE(run.empty());
    EXPECT_EQ(state.document().objects.size(), 2u);
    EXPECT_EQ(state.document().selectedId, ObjectId{2});
    EXPECT_EQ(field->text(), "f");
}

TEST_F(Window, OneEscapeClosesEveryOverlayAndNothingElse) {
    state.select(ObjectId{2});
    // Two overlays give only two signals: true when the first opens, false when the last one
    // closes.
    QSignalSpy open(overlays, &OverlayHost::openChanged);
    overlays->message("Export", "Select an object first.");
    overlays->about("3.2.1", "https://dentara.example/");
    ASSERT_TRUE(overlays->anyOpen());
    press(stage, Qt::Key_F);
    EXPECT_TRUE(run.empty()) << "keys are off under an overlay";
    // The Escape goes to whatever widget holds the focus, which is inside an overlay.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!overlays->anyOpen());
    EXPECT_EQ(state.document().selectedId, ObjectId{2}) << "the Escape went no further";
    ASSERT_EQ(open.count(), 2);
    EXPECT_TRUE(open.at(0).at(0).toBool());
    EXPECT_FALSE(open.at(1).at(0).toBool());
}

// About links to the web address only when there is one: no placeholder is ever shown as a link.
TEST_F(Window, AboutShowsALinkOnlyForAWebAddress) {
    // Tried once with an empty web address and once with a real one; a label whose text contains
    // "href" counts as a link.
    for (const QString& website : {QString(), QStringLiteral("https://example.org/")}) {
        Overlay* overlay = overlays->about("3.2.1", website);
        int links = 0;
        for (const QLabel* label : overlay->findChildren<QLabel*>())
            if (label->text().contains("href")) ++links;
        EXPECT_EQ(links, website.isEmpty() ? 0 : 1) << website.toStdString();
        overlay->close();
        QTRY_VERIFY(!overlays->anyOpen());
    }
}

TEST_F(Window, OnlyAPressOnTheDarkLayerClosesAnOverlay) {
    Overlay* overlay = overlays->message("Open", "This file could not be read.");
    // A click inside the box keeps the overlay open; a click at the same point on the overlay
    // itself, outside the box, closes it.
    QTest::mouseClick(overlay->box(), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(overlays->anyOpen());
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(!overlays->anyOpen());
}

TEST_F(Window, TheShareLinkDialogOpensOnEnterWithoutWhiteSpace) {
    std::vector<QString> tried;
    bool accept = false;
    // The callback records each text it receives. Returning false keeps the dialog open and shows
    // kNotAShareLink.
    Overlay* overlay = overlays->openShareLink(
        [&](const QString& text) {
            tried.push_back(text);
            return accept;
        },
        "A note", "dentara:/");
    auto* edit = overlay->findChild<QPlainTextEdit*>("link");
    auto* status = overlay->findChild<QLabel*>("status");
    ASSERT_TRUE(edit && status);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->placeholderText(), "dentara:/#...");

    // Spaces alone: Return does not call the callback.
    QTest::keyClicks(edit, "   ");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(tried.empty()) << "only white space: nothing happens";

    edit->setPlainText("d3: abc");
    edit->moveCursor(QTextCursor::End);
    // Shift+Return inserts a newline instead of submitting.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit, "def ");
    EXPECT_EQ(edit->toPlainText(), "d3: abc\ndef ");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(tried.size(), 1u);
    // Every white space character, the newline included, is removed before the callback: "d3:
    // abc\ndef " becomes "d3:abcdef".
    EXPECT_EQ(tried.back(), "d3:abcdef");
    EXPECT_EQ(status->text(), kNotAShareLink);
    EXPECT_TRUE(overlays->anyOpen());

    accept = true;
    // The keypad Enter submits as well, and an accepted link closes the dialog.
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(tried.size(), 2u);
    QTRY_VERIFY(!overlays->anyOpen());
}

TEST_F(Window, TheShareUrlDialogCountsTheCharacters) {
    Overlay* copied = overlays->shareUrl("dentara:/#d3:abc", true);
    auto texts = copied->findChildren<QLabel*>("text");
    ASSERT_EQ(texts.size(), 1);
    // "dentara:/#d3:abc" is 10 + 6 = 16 characters. true gives the copied wording; false shows the
    // URL in an edit named "url".
    EXPECT_EQ(texts.front()->text(), "Share URL copied to the clipboard (16 characters).");
    Overlay* shown = overlays->shareUrl("dentara:/#d3:abc", false);
    EXPECT_EQ(shown->findChildren<QLabel*>("text").front()->text(),
              "Copy the share URL (16 characters):");
    EXPECT_EQ(shown->findChild<QPlainTextEdit*>("url")->toPlainText(), "dentara:/#d3:abc");
}

}  // namespace
}  // namespace dentara::ui
