/*
 * Implements ShellServices for the desktop: dialogs go through the DialogProvider, files through
 * the file_io helpers, and everything touching the main window through WindowHooks that may be
 * unset. A ready flag splits its life in two: deliver() holds the latest open request until
 * frontendReady(), which shows the window and replays the request as openRequested. menuState()
 * remembers the last state so the light or dark look is only reapplied when the theme changes.
 */
#include "desktop/shell/desktop_shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "desktop/shell/export_name.h"
#include "desktop/shell/file_io.h"
#include "desktop/shell/identity.h"

namespace dentara::shell {

FileFilter documentFilter() {
    return {.label = QStringLiteral("Dentara Document"), .extensions = {"dn", "dn3"}};
}

DesktopShell::DesktopShell(DialogProvider& dialogs, QString dataFolder, QObject* parent)
    : QObject(parent), dialogs_(dialogs), dataFolder_(std::move(dataFolder)) {}

QString DesktopShell::sessionFile() const {
    return QDir(dataFolder_).filePath(kSessionFileName);
}

// Before readiness a second request replaces the first; nothing is queued.
void DesktopShell::deliver(const OpenRequest& request) {
    if (ready_)
        emit openRequested(request);
    else
        pending_ = request;
}

void DesktopShell::frontendReady() {
    ready_ = true;
    if (hooks_.showReady) hooks_.showReady();
    if (pending_) {
        // The request is copied out and pending_ cleared before emitting, so a handler that
        // delivers again does not replay the old one.
        const OpenRequest request = *pending_;
        pending_.reset();
        emit openRequested(request);
    }
}

void DesktopShell::setDocument(const QString& name, bool edited) {
    // For example an edited "gear.dn" gives "*gear.dn - " followed by kProductName.
    if (hooks_.setTitle) hooks_.setTitle((edited ? "*" : "") + name + " - " + kProductName);
}

void DesktopShell::menuState(const ui::MenuState& state) {
    // The first call always applies the look because lastMenu_ is empty, later calls only when the
    // theme differs; every theme but Light counts as dark, Blueprint included.
    const bool themeChanged = !lastMenu_ || lastMenu_->theme != state.theme;
    lastMenu_ = state;
    if (themeChanged && hooks_.setDark) hooks_.setDark(state.theme != document::Theme::Light);
    if (hooks_.applyMenu) hooks_.applyMenu(state);
}

WindowFrame DesktopShell::windowFrame() const {
    // top is always 0 here, and an unset fullscreen hook counts as not fullscreen.
    return {.fullscreen = hooks_.fullscreen && hooks_.fullscreen(), .top = 0};
}

QString DesktopShell::ask(const QString& message, const QString& detail, const QString& yes,
                          const QString& no, const QString& cancel) {
    // The switch has no default: Cancel breaks out to kAnswerCancel, as does any value outside the
    // three cases.
    switch (dialogs_.ask(message, detail, yes, no, cancel)) {
        case Answer::Yes:
            return kAnswerYes;
        case Answer::No:
            return kAnswerNo;
        case Answer::Cancel:
            break;
    }
    return kAnswerCancel;
}

CommandResult<std::optional<DocumentFile>> DesktopShell::openDocument() {
    const auto path = dialogs_.openFile(documentFilter());
    // A dismissed dialog gives a default result that carries no document.
    if (!path) return {};
    auto text = readTextFile(*path);
    if (!text.ok()) return failure<std::optional<DocumentFile>>(text.error);
    return {.value = DocumentFile{
                .path = *path, .name = fileNameOf(*path), .text = std::move(text.value)}};
}

CommandResult<> DesktopShell::saveDocument(const QString& path, const std::string& text) {
    // A path without a .dn or .dn3 extension is refused before anything is written.
    if (!isDocumentPath(path)) return failure<std::monostate>(kNotADocumentPath);
    const QString error = writeFileAtomically(path, QByteArray::fromStdString(text));
    if (!error.isEmpty()) return failure<std::monostate>(error);
    return {};
}

CommandResult<std::optional<SavedFile>> DesktopShell::saveDocumentAs(const QString& defaultName,
                                                                     const std::string& text) {
    // Save As offers only .dn, unlike documentFilter, which also lists .dn3.
    const FileFilter filter{.label = QStringLiteral("Dentara Document"), .extensions = {"dn"}};
    for (;;) {
        auto chosen = dialogs_.saveFile(defaultName, filter);
        if (!chosen) return {};
        QString path = *chosen;
        if (!isDocumentPath(path)) {
            // A name without a document extension gets ".dn" added: "gear" becomes "gear.dn",
            // while "gear.dn3" is kept.
            path += QStringLiteral(".dn");
            // The dialog asked about the name it was given, not about this one.
            if (QFileInfo::exists(path)) {
                const Answer answer = dialogs_.ask(
                    "\"" + fileNameOf(path) + "\" already exists. Do you want to replace it?",
                    QStringLiteral("Replacing it overwrites what it holds now."),
                    QStringLiteral("Replace"), QStringLiteral("Choose Another Name"),
                    QStringLiteral("Cancel"));
                // Choose Another Name goes back to the save dialog; Replace falls through to the
                // write.
                if (answer == Answer::No) continue;
                if (answer == Answer::Cancel) return {};
            }
        }
        const QString error = writeFileAtomically(path, QByteArray::fromStdString(text));
        if (!error.isEmpty()) return failure<std::optional<SavedFile>>(error);
        return {.value = SavedFile{.path = path, .name = fileNameOf(path)}};
    }
}

CommandResult<bool> DesktopShell::saveExport(const QByteArray& bytes, const QString& name) {
    const QString proposed = proposedExportName(name);
    const auto path = dialogs_.saveFile(proposed, exportFilter(proposed));
    // A cancelled dialog is value false, not an error; true means the file was written.
    if (!path) return {.value = false};
    const QString error = writeFileAtomically(*path, bytes);
    if (!error.isEmpty()) return failure<bool>(error);
    return {.value = true};
}

CommandResult<> DesktopShell::sessionSave(const std::string& json) {
    const QString error = writeFileAtomically(sessionFile(), QByteArray::fromStdString(json), true);
    if (!error.isEmpty()) return failure<std::monostate>(error);
    return {};
}

std::optional<std::string> DesktopShell::sessionLoad() {
    // A missing and an unreadable session file both give nothing, so the caller cannot tell them
    // apart.
    if (!QFileInfo::exists(sessionFile())) return std::nullopt;
    auto text = readTextFile(sessionFile());
    if (!text.ok()) return std::nullopt;
    return std::move(text.value);
}

CommandResult<> DesktopShell::copyText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // Reading the text back finds a clipboard that did not accept it.
    if (clipboard->text() != text)
        return failure<std::monostate>(QStringLiteral("The clipboard could not be written."));
    return {};
}

void DesktopShell::openUrl(const QString& url) {
    const QUrl parsed(url);
    // Only http and https URLs reach the browser; other schemes are ignored without a word.
    if (parsed.scheme() == "https" || parsed.scheme() == "http") QDesktopServices::openUrl(parsed);
}

CommandResult<> DesktopShell::openHelpWindow() {
    const QString error =
        hooks_.openHelp ? hooks_.openHelp() : QStringLiteral("The manual is not available.");
    if (!error.isEmpty()) return failure<std::monostate>(error);
    return {};
}

void DesktopShell::quitNow() {
    // quitting_ is set before the hook runs, so isQuitting() is already true during the shutdown
    // it starts.
    quitting_ = true;
    if (hooks_.quit) hooks_.quit();
}

}  // namespace dentara::shell
