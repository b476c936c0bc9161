/*
 * Builds and wires the whole desktop program. The constructor creates the store, the application
 * state on top of it and the shell. start() then creates the window, the file operations and the
 * commands in dependency order, gives the shell its window hooks, connects menus, keys and
 * signals, and finally restores the session and marks everything ready. receive() passes a later
 * launch's arguments through the shell, and quit() saves the window state and the autosave before
 * ending the event loop.
 */
#include "desktop/shell/application.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTimer>

#include "desktop/shell/exports.h"
#include "desktop/shell/help_window.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/menu_bar.h"
#include "desktop/shell/overlays.h"
#include "desktop/shell/window_state.h"
#include "desktop/stage/stage_view.h"

namespace dentara::shell {

// The initializers run in declaration order, which matters here: store_ reads dataFolder_ and
// state_ takes store_, so each is declared after what it uses.
Application::Application(DialogProvider& dialogs, QString dataFolder, QObject* parent)
    : QObject(parent),
      dataFolder_(std::move(dataFolder)),
      store_(dataFolder_.toStdString()),
      state_(store_),
      shell_(dialogs, dataFolder_) {}

Application::~Application() {
    // The commands refer to the window's overlays: they go first.
    help_.reset();
    commands_.reset();
    files_.reset();
    // The window goes last because the file operations' message callback, the commands and the
    // exports all reach into it or its overlays.
    window_.reset();
}

void Application::start(const std::optional<OpenRequest>& request) {
    window_ = std::make_unique<MainWindow>(state_);
    restoreWindowState(window_.get(), QDir(dataFolder_).filePath(kWindowStateFileName));
    // If start-up never brings the window forward through showReady, it still appears after
    // kShowFallbackMs; with the window as context the timer's call is dropped if the window is
    // gone.
    QTimer::singleShot(kShowFallbackMs, window_.get(), [this] {
        if (!window_->isVisible()) window_->show();
    });

    state_.start();

    auto message = [this](const QString& title, const QString& text) {
        window_->overlays().message(title, text);
    };
    files_ = std::make_unique<DocumentFiles>(state_, shell_, store_, message);
    commands_ = std::make_unique<Commands>(state_, *files_, shell_, window_->overlays(),
                                           [this] { window_->close(); });
    defineExports(*commands_, state_, *files_, window_->overlays());
    // Every hook captures this and dereferences window_, so none may run after the window is
    // reset; setDark is applyLook itself.
    shell_.setWindowHooks({
        .showReady = [this] { window_->bringForward(); },
        .setTitle = [this](const QString& title) { window_->setWindowTitle(title); },
        .applyMenu = [this](const ui::MenuState& s) { window_->menus().apply(s); },
        .setDark = applyLook,
        .fullscreen = [this] { return window_->isFullScreen(); },
        .openHelp = [this] { return openHelp(); },
        .quit = [this] { quit(); },
    });
    // The manual's command waits for the manual among the resources.
    window_->menus().setAvailable("help", QFile::exists(kManualResource));
    // The manual in its own window: asked for by Shift+Help, "open in new window", or Help in
    // a window too narrow for the panel.
    connect(&state_, &ui::AppState::helpWindowRequested, this, [this] {
        if (const auto shown = shell_.openHelpWindow(); !shown.ok())
            qWarning().noquote() << "help:" << shown.error;
    });
    connect(&state_, &ui::AppState::changed, this, [this](ui::ChangeSet what) {
        if (help_ && (what & ui::Change::Settings)) help_->setTheme(state_.settings().theme);
    });
    // Menu ids with no action, such as "website" when kWebsite is empty, are greyed out instead of
    // logging "nothing for" when chosen.
    for (const auto& id : window_->menus().ids())
        if (!commands_->has(id)) window_->menus().setAvailable(id, false);
    connect(&window_->menus(), &ui::MenuBar::commandChosen, this,
            [this](const QString& id) { commands_->run(id.toStdString()); });
    connect(window_.get(), &MainWindow::closeRequested, files_.get(), &DocumentFiles::quit);
    connect(&shell_, &DesktopShell::openRequested, files_.get(), &DocumentFiles::openRequest);
    // The key handler is parented to the window. Its last callback closes the help panel and
    // returns true only when the panel was open, so the handler can tell whether the key was used.
    new ui::KeyHandler(
        window_.get(), state_, [this](std::string_view id) { commands_->run(id); },
        [this] { return window_->overlays().anyOpen(); },
        [this] {
            if (!state_.helpOpen()) return false;
            state_.switchHelp(false);
            return true;
        });

    // However the program ends (a desktop logging out too), the autosave is written first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { state_.flushAutosave(); });

    // The session is restored before the command-line request is delivered; the shell holds that
    // request until it is told the front end is ready.
    files_->restoreSession();
    if (request) shell_.deliver(*request);
    state_.markReady();
    files_->ready();
}

void Application::receive(const QStringList& arguments) {
    // Arguments may arrive before start() has made a window; the request still goes to the shell,
    // which holds it until ready.
    if (window_) window_->bringForward();
    if (const auto request = openRequest(arguments)) shell_.deliver(*request);
}

// The manual's window: made once, brought forward afterwards.
QString Application::openHelp() {
    // The returned text is a failure message and empty means success, the contract of
    // WindowHooks::openHelp.
    if (!QFile::exists(kManualResource))
        return QStringLiteral("The manual is not part of this program.");
    if (!help_)
        help_ = std::make_unique<HelpWindow>(
            kManualUrl, [this](const QUrl& url) { shell_.openUrl(url.toString()); });
    help_->setTheme(state_.settings().theme);
    // Only the minimized flag is cleared, so a maximized or fullscreen state survives the restore.
    if (help_->isMinimized()) help_->setWindowState(help_->windowState() & ~Qt::WindowMinimized);
    help_->show();
    help_->raise();
    help_->activateWindow();
    return {};
}

bool Application::screenshot(const QString& path) const {
    // The format is forced to PNG whatever extension the path has.
    return window_->grab().save(path, "PNG");
}

// The window's place is remembered and the autosave written before the event loop ends.
void Application::quit() {
    // The window state is saved while the window still exists; a failure is only logged, so
    // quitting goes on.
    const QString error =
        saveWindowState(window_.get(), QDir(dataFolder_).filePath(kWindowStateFileName));
    if (!error.isEmpty()) qWarning().noquote() << "window state:" << error;
    state_.flushAutosave();
    // allowClose comes before close() so that this close goes through.
    window_->allowClose();
    window_->close();
    QCoreApplication::exit(0);
}

}  // namespace dentara::shell
