// The main window's size, position, maximised and full-screen state, kept between runs in
// ".window-state.json" in the per-user data folder. Visibility is not kept: the window always
// starts hidden.
#pragma once

#include <QString>

class QWidget;

namespace dentara::shell {

// Gives `window` its remembered geometry, or the first-run size 1280 × 820; false when
// nothing was remembered (or the file was damaged).
bool restoreWindowState(QWidget* window, const QString& file);

// Writes the window's geometry; the failure's message, empty on success.
QString saveWindowState(const QWidget* window, const QString& file);

}  // namespace dentara::shell
