// The program put together: the stored state, the application state, the main window, the
// command interface, the file operations, the commands and the keys, started in the order the
// program needs and wired by signals. main() and the tests that drive the whole program build
// one Application; only the dialogs differ.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "desktop/shell/arguments.h"
#include "desktop/shell/commands.h"
#include "desktop/shell/desktop_shell.h"
#include "desktop/shell/dialog_provider.h"
#include "desktop/shell/document_files.h"
#include "desktop/shell/key_handler.h"
#include "desktop/shell/main_window.h"
#include "desktop/state/app_state.h"
#include "persist/store.h"

namespace dentara::shell {

// The main window is shown anyway this long (ms) after start if start-up never finishes.
inline constexpr int kShowFallbackMs = 4000;

class HelpWindow;

class Application : public QObject {
    Q_OBJECT
public:
    // `dataFolder` holds the session, the stored state and the window state; `dialogs` must
    // outlive the application.
    Application(DialogProvider& dialogs, QString dataFolder, QObject* parent = nullptr);
    ~Application() override;

    // The start-up sequence: the window created hidden, the autosaved or default document, the
    // session, ready; `request` (a document or link from the command line) opens once ready.
    void start(const std::optional<OpenRequest>& request);

    // A later launch handed over its arguments: the window comes forward and the first
    // document or link among them opens.
    void receive(const QStringList& arguments);

    // Once ready: the main window drawn into a PNG file at `path`; false when it could not be
    // written.
    bool screenshot(const QString& path) const;

    ui::AppState& state() { return state_; }
    MainWindow& window() { return *window_; }
    DocumentFiles& files() { return *files_; }
    Commands& commands() { return *commands_; }
    DesktopShell& shell() { return shell_; }

private:
    void quit();
    QString openHelp();

    QString dataFolder_;
    persist::KeyValueStore store_;
    ui::AppState state_;
    DesktopShell shell_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<DocumentFiles> files_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<HelpWindow> help_;
};

}  // namespace dentara::shell
