// The command interface on the desktop: files through QSaveFile, the session file in the
// per-user data folder, native dialogs through a DialogProvider, the clipboard, the browser,
// and the window through a few hooks the program sets. It also keeps a document or link that
// arrives before the application is ready, and hands it on once it is.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

#include "desktop/shell/arguments.h"
#include "desktop/shell/dialog_provider.h"
#include "desktop/shell/shell_services.h"

namespace dentara::shell {

// What the shell does to the main window; unset hooks do nothing.
struct WindowHooks {
    std::function<void()> showReady{};                      // show, raise and focus
    std::function<void(const QString&)> setTitle{};         // the whole window title
    std::function<void(const ui::MenuState&)> applyMenu{};  // the menu bar's marks
    std::function<void(bool dark)> setDark{};               // the window's light or dark look
    std::function<bool()> fullscreen{};
    std::function<QString()> openHelp{};  // a failure's message, or empty
    std::function<void()> quit{};         // end the event loop with 0
};

class DesktopShell : public QObject, public ShellServices {
    Q_OBJECT
public:
    // `dataFolder` holds session.json; `dialogs` must outlive the shell.
    DesktopShell(DialogProvider& dialogs, QString dataFolder, QObject* parent = nullptr);

    void setWindowHooks(WindowHooks hooks) { hooks_ = std::move(hooks); }
    QString sessionFile() const;

    // A document or link from the command line or a later launch: handed on at once when the
    // application is ready, else kept (only the latest) until it is.
    void deliver(const OpenRequest& request);
    bool isReady() const { return ready_; }
    bool isQuitting() const { return quitting_; }

    void frontendReady() override;
    void setDocument(const QString& name, bool edited) override;
    void menuState(const ui::MenuState& state) override;
    WindowFrame windowFrame() const override;
    QString ask(const QString& message, const QString& detail, const QString& yes,
                const QString& no, const QString& cancel) override;
    CommandResult<std::optional<DocumentFile>> openDocument() override;
    CommandResult<> saveDocument(const QString& path, const std::string& text) override;
    CommandResult<std::optional<SavedFile>> saveDocumentAs(const QString& defaultName,
                                                           const std::string& text) override;
    CommandResult<bool> saveExport(const QByteArray& bytes, const QString& name) override;
    CommandResult<> sessionSave(const std::string& json) override;
    std::optional<std::string> sessionLoad() override;
    CommandResult<> copyText(const QString& text) override;
    void openUrl(const QString& url) override;
    CommandResult<> openHelpWindow() override;
    void quitNow() override;

signals:
    // The "open-file" event: a document or link to open now.
    void openRequested(const dentara::shell::OpenRequest& request);

private:
    DialogProvider& dialogs_;
    QString dataFolder_;
    WindowHooks hooks_;
    std::atomic<bool> ready_ = false;
    std::atomic<bool> quitting_ = false;
    std::optional<OpenRequest> pending_;
    std::optional<ui::MenuState> lastMenu_;
};

// The dialog filter of documents: "Dentara Document", .dn and .dn3.
FileFilter documentFilter();

}  // namespace dentara::shell
