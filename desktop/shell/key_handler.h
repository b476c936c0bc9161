// The plain keys of the main window (no Ctrl, Meta or Alt): Delete and Backspace remove the
// selection, Space starts or stops the train, F, S, C and 1 zoom, I and H switch the info box
// and the manual, Escape steps back. They count only while no text field, drop-down list or
// dialog has the focus and no overlay is shown; the Ctrl shortcuts are the menu bar's (but for
// keyboard layouts without Latin letters, whose Ctrl presses are found by the key's place).
#pragma once

#include <QObject>
#include <functional>
#include <string_view>

class QKeyEvent;
class QWidget;

namespace dentara::ui {

class AppState;

class KeyHandler : public QObject {
    Q_OBJECT
public:
    // `window` is the main window: keys count only while it is the active window. `run` runs a
    // command id; `blocked` says whether an overlay is shown; `closeManual` closes the manual
    // panel and says whether it was open.
    KeyHandler(QWidget* window, AppState& state, std::function<void(std::string_view)> run,
               std::function<bool()> blocked, std::function<bool()> closeManual);

    // Whether the key goes to the focused widget rather than to the program: text fields (not
    // sliders or check boxes), spin boxes and drop-down lists.
    static bool focusTakesKeys(const QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handle(int key);
    bool ctrlByPlace(const QKeyEvent& key);

    QWidget* window_;
    AppState& state_;
    std::function<void(std::string_view)> run_;
    std::function<bool()> blocked_;
    std::function<bool()> closeManual_;
};

}  // namespace dentara::ui
