#include "desktop/shell/key_handler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "desktop/state/app_state.h"

namespace dentara::ui {

namespace {

// Where the system's key codes name the physical key (X11 and Wayland: the evdev code plus 8),
// the keys of the Ctrl shortcuts by their place on a US keyboard, for layouts that give those
// keys no Latin letter at all (Qt itself finds the letter when the layouts include a Latin one).
bool keyCodesArePhysical() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"xcb" || platform == u"wayland";
}

// The X key codes of the keys in the places of N, O, W, S, Z and Y, and their commands.
struct CtrlKey {
    quint32 code;
    std::string_view plain, shifted;
};
constexpr CtrlKey kCtrlKeys[] = {
    {57, "new", ""},         {32, "open", ""},     {25, "close", ""},
    {39, "save", "save_as"}, {52, "undo", "redo"}, {29, "redo", ""},
};

std::string_view ctrlCommand(quint32 code, bool shift) {
    for (const CtrlKey& key : kCtrlKeys)
        if (key.code == code) return shift ? key.shifted : key.plain;
    return {};
}

}  // namespace

KeyHandler::KeyHandler(QWidget* window, AppState& state, std::function<void(std::string_view)> run,
                       std::function<bool()> blocked, std::function<bool()> closeManual)
    : QObject(window),
      window_(window),
      state_(state),
      run_(std::move(run)),
      blocked_(std::move(blocked)),
      closeManual_(std::move(closeManual)) {
    qApp->installEventFilter(this);
}

bool KeyHandler::focusTakesKeys(const QWidget* focus) {
    if (!focus) return false;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) ||
        qobject_cast<const QAbstractSpinBox*>(focus) || qobject_cast<const QComboBox*>(focus))
        return true;
    // The line edit inside a spin box or an editable combo box reports its parent.
    return focus->parentWidget() && (qobject_cast<const QAbstractSpinBox*>(focus->parentWidget()) ||
                                     qobject_cast<const QComboBox*>(focus->parentWidget()));
}

bool KeyHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::ControlModifier) return ctrlByPlace(*key);
    if (key->modifiers() & (Qt::MetaModifier | Qt::AltModifier)) return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (blocked_() || focusTakesKeys(QApplication::focusWidget())) return false;
    // An unhandled press travels up to the parents; only the first delivery counts. Taking
    // the press here also keeps a focused button from acting on Space.
    if (watched != (QApplication::focusWidget() ? QApplication::focusWidget() : window_))
        return false;
    return handle(key->key());
}

// A Ctrl press that no shortcut took: its key has no Latin letter in any of the layouts, so
// the command is found by the key's place. Undo and redo stay with a text field; a held key
// repeats only undo and redo.
bool KeyHandler::ctrlByPlace(const QKeyEvent& key) {
    const bool latin = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    if (latin || (key.modifiers() & (Qt::MetaModifier | Qt::AltModifier)) || !keyCodesArePhysical())
        return false;
    const std::string_view command =
        ctrlCommand(key.nativeScanCode(), key.modifiers() & Qt::ShiftModifier);
    if (command.empty()) return false;
    const bool history = command == "undo" || command == "redo";
    if (history && focusTakesKeys(QApplication::focusWidget())) return false;
    if (QApplication::activeModalWidget() || blocked_()) return true;
    if (!key.isAutoRepeat() || history) run_(command);
    return true;
}

bool KeyHandler::handle(int key) {
    std::string_view command;
    switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            state_.removeSelected();
            return true;
        case Qt::Key_Space:
            state_.startStop();
            return true;
        case Qt::Key_Tab: {
            // Between the 2-D stage and the 3-D view while one of them has the keyboard; from
            // any other control Tab moves the focus as usual.
            const QWidget* focus = QApplication::focusWidget();
            if (focus && focus != window_ && !focus->property(kStageProperty).toBool())
                return false;
            state_.setViewMode(state_.viewMode() == document::ViewMode::ThreeD
                                   ? document::ViewMode::TwoD
                                   : document::ViewMode::ThreeD);
            return true;
        }
        case Qt::Key_F:
            command = "zoom_all";
            break;
        case Qt::Key_S:
            command = "zoom_selection";
            break;
        case Qt::Key_C:
            command = "zoom_connection";
            break;
        case Qt::Key_1:
            command = "zoom_100";
            break;
        case Qt::Key_I:
            command = "info";
            break;
        case Qt::Key_H:
            command = "help";
            break;
        case Qt::Key_Escape:
            if (closeManual_ && closeManual_()) return true;
            if (state_.viewMode() == document::ViewMode::ThreeD)
                state_.setViewMode(document::ViewMode::TwoD);
            else
                state_.select(std::nullopt);
            return true;
        default:
            return false;
    }
    run_(command);
    return true;
}

}  // namespace dentara::ui
