// The command interface: what the application asks of the desktop (files, dialogs, the
// clipboard, the window, the session), one method per command. Failures come back as the plain
// message of the failure, which the caller shows or logs; nothing here throws.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "desktop/rules/menu_model.h"

namespace dentara::shell {

// A command's answer: its value, or the message of its failure.
template <typename T = std::monostate>
struct CommandResult {
    T value{};
    QString error{};  // empty on success
    bool ok() const { return error.isEmpty(); }
};

template <typename T>
CommandResult<T> failure(QString message) {
    return {.value = {}, .error = std::move(message)};
}

// A document read from a file.
struct DocumentFile {
    QString path{};      // the full path
    QString name{};      // the file name with its extension; empty when the path has none
    std::string text{};  // the whole file, UTF-8
};

// Where a document was saved.
struct SavedFile {
    QString path{};
    QString name{};
};

struct WindowFrame {
    bool fullscreen = false;
    int top = 0;  // logical pixels of system title area over the content: none with Qt
};

// The answers of `ask`.
inline const QString kAnswerYes = QStringLiteral("yes");
inline const QString kAnswerNo = QStringLiteral("no");
inline const QString kAnswerCancel = QStringLiteral("cancel");

// What a failed in-place save says when the path is not a document's.
inline const QString kNotADocumentPath =
    QStringLiteral("only Dentara documents are saved in place");

class ShellServices {
public:
    virtual ~ShellServices() = default;

    // frontend_ready: the application has started; the window is shown and focused, and a
    // document that arrived meanwhile is delivered.
    virtual void frontendReady() = 0;
    // set_document: the window title, "*" (when edited) + name + " - Dentara".
    virtual void setDocument(const QString& name, bool edited) = 0;
    // menu_state: the menu's enabled and checked marks, and the window's light or dark look.
    virtual void menuState(const ui::MenuState& state) = 0;
    // window_frame
    virtual WindowFrame windowFrame() const = 0;
    // ask: "yes", "no" or "cancel" (closing the box answers "cancel").
    virtual QString ask(const QString& message, const QString& detail, const QString& yes,
                        const QString& no, const QString& cancel) = 0;
    // open_document: the chosen document, nothing when cancelled; files over the size limit
    // and files that are not UTF-8 text are refused.
    virtual CommandResult<std::optional<DocumentFile>> openDocument() = 0;
    // save_document: writes `text` over `path`; only .dn and .dn3 paths.
    virtual CommandResult<> saveDocument(const QString& path, const std::string& text) = 0;
    // save_document_as: the save dialog proposing `defaultName`; ".dn" is added to a path of
    // another extension (asking first when that file exists); nothing when cancelled.
    virtual CommandResult<std::optional<SavedFile>> saveDocumentAs(const QString& defaultName,
                                                                   const std::string& text) = 0;
    // save_export: the save dialog proposing a cleaned `name`; true when written, false when
    // cancelled.
    virtual CommandResult<bool> saveExport(const QByteArray& bytes, const QString& name) = 0;
    // session_save: replaces session.json whole.
    virtual CommandResult<> sessionSave(const std::string& json) = 0;
    // session_load: nothing when there is no session file or it cannot be read.
    virtual std::optional<std::string> sessionLoad() = 0;
    // copy_text
    virtual CommandResult<> copyText(const QString& text) = 0;
    // open_url: only http and https URLs; anything else is ignored.
    virtual void openUrl(const QString& url) = 0;
    // open_help_window
    virtual CommandResult<> openHelpWindow() = 0;
    // quit_now: the program ends with exit code 0 once control returns to the event loop.
    virtual void quitNow() = 0;
};

}  // namespace dentara::shell
