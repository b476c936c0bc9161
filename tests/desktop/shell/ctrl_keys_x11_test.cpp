// The Ctrl shortcuts on a keyboard layout without Latin letters, on a real X server (where the
// key codes name the physical keys): Ctrl with the key in the place of S saves, and so on for
// every shortcut; undo and redo stay with a text field, a held key repeats only undo and redo,
// and nothing runs while an overlay is shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include "desktop/shell/overlays.h"
#include "support/key_window.h"

namespace dentara::ui {
namespace {

// X key codes of the keys in the places of N, O, W, S, Z and Y on a US keyboard, and of A.
enum KeyCode : quint32 { N = 57, O = 32, W = 25, S = 39, Z = 52, Y = 29, A = 38 };

struct CyrillicKeys : testing_support::KeyWindow {
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        KeyWindow::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();  // without a window manager: the X input focus, asked for
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // What one press runs, with the focus on `focus`: the key as a Russian layout gives it.
    std::vector<std::string> press(QWidget* focus, char32_t letter, quint32 code,
                                   Qt::KeyboardModifiers modifiers = Qt::ControlModifier,
                                   bool held = false) {
        focus->setFocus();
        run.clear();
        QKeyEvent event(QEvent::KeyPress, static_cast<int>(letter), modifiers, code, 0, 0,
                        QString::fromUcs4(&letter, 1), held);
        QApplication::sendEvent(focus, &event);
        return run;
    }
};

using Ran = std::vector<std::string>;

TEST_F(CyrillicKeys, CtrlFindsTheShortcutByTheKeysPlace) {
    const struct {
        char32_t letter;
        quint32 code;
        Qt::KeyboardModifiers modifiers;
        Ran ran;
    } cases[] = {
        {U'Ы', S, Qt::ControlModifier, {"save"}},
        {U'Ы', S, Qt::ControlModifier | Qt::ShiftModifier, {"save_as"}},
        {U'Я', Z, Qt::ControlModifier, {"undo"}},
        {U'Я', Z, Qt::ControlModifier | Qt::ShiftModifier, {"redo"}},
        {U'Н', Y, Qt::ControlModifier, {"redo"}},
        {U'Т', N, Qt::ControlModifier, {"new"}},
        {U'Щ', O, Qt::ControlModifier, {"open"}},
        {U'Ц', W, Qt::ControlModifier, {"close"}},
        {U'Ф', A, Qt::ControlModifier, {}},                      // no shortcut there
        {U'Ц', W, Qt::ControlModifier | Qt::ShiftModifier, {}},  // nor with Shift
        {U'Ы', S, Qt::ControlModifier | Qt::AltModifier, {}},    // Alt is not Ctrl
        {U'S', S, Qt::ControlModifier, {}},                      // a Latin S is the menu's
        {U'Ы', S, Qt::NoModifier, {}},                           // a plain key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        EXPECT_EQ(press(stage, c.letter, c.code, c.modifiers), c.ran);
    }
}

TEST_F(CyrillicKeys, TextFieldsHeldKeysAndOverlaysKeepTheirRules) {
    EXPECT_EQ(press(field, U'Я', Z), Ran{}) << "the field undoes its typing";
    EXPECT_EQ(press(field, U'Ы', S), Ran{"save"});
    EXPECT_EQ(press(stage, U'Ы', S, Qt::ControlModifier, true), Ran{}) << "held: saves once";
    EXPECT_EQ(press(stage, U'Я', Z, Qt::ControlModifier, true), Ran{"undo"});
    overlays->message("Export", "Select an object first.");
    EXPECT_EQ(press(stage, U'Ы', S), Ran{});
}

}  // namespace
}  // namespace dentara::ui
