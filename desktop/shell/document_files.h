// Which file the open document belongs to and whether it has unsaved changes; New, Open, Save,
// Save As, Quit and opening documents and links from outside, each asking before changes are
// lost; exports written through the save dialog; the window title; and the session file that
// lets the next start continue where this one ended.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "desktop/shell/arguments.h"
#include "desktop/shell/shell_services.h"
#include "desktop/state/app_state.h"
#include "persist/store.h"

namespace dentara::shell {

// The window title waits this long after an edit (ms), and the session this long after a
// change of the document or the view: quick edits make one update.
inline constexpr int kTitleDelayMs = 250;
inline constexpr int kSessionDelayMs = 1000;

struct FileRecord {
    std::optional<QString> path{};              // none for a document never saved
    QString name = QStringLiteral("Untitled");  // the file name without its document ending
    std::uint64_t saved = 0;  // change fingerprint of the document as last opened or saved
    bool dn2 = false;         // read as a previous-version document, not saved since
    friend bool operator==(const FileRecord&, const FileRecord&) = default;
};

// Message box texts.
inline const QString kNotADocument =
    QStringLiteral("This file could not be read as a Dentara 3 or Dentara 2 document.");

class DocumentFiles : public QObject {
    Q_OBJECT
public:
    // `message` shows a message box (title, text); `store` is read once for the legacy file
    // record. All must outlive this object.
    DocumentFiles(ui::AppState& state, ShellServices& shell, const persist::KeyValueStore& store,
                  std::function<void(const QString&, const QString&)> message,
                  QObject* parent = nullptr);

    const FileRecord& record() const { return record_; }
    bool edited() const;
    // The file name with its extension when there is a file, else the record's name.
    QString displayName() const;
    bool busy() const { return busy_; }

    // Guarded operations: while one runs, another is dropped (an "open-file" request is kept,
    // the latest one, and runs when the running one ends). Each returns whether it went ahead.
    bool newDocument();  // also Close
    bool open();
    bool save();    // in place when possible
    bool saveAs();  // always through the dialog
    // The main window's close box or Exit: asks, writes the session, quits. When the session
    // cannot be written it says so and the program stays open; a second quit goes ahead.
    bool quit();
    // The "open-file" event: a document file or a share link from outside.
    void openRequest(const OpenRequest& request);

    // An export: the bytes through the save dialog under the proposed name. Not guarded.
    void exportFile(const QByteArray& bytes, const QString& name);

    // The import dialog's handler: pasted link text as an undoable replacement, fitted.
    bool openLinkText(const QString& text);

    // Start-up: the session's document and file record, when the session holds one.
    void restoreSession();
    // Start-up finished: menu state, title and frontend_ready, in that order.
    void ready();

    // The session now: the view captured, then the whole session file.
    CommandResult<> writeSession();

private:
    template <typename Operation>
    bool guarded(Operation&& operation);
    bool askUnsavedChanges(bool quitting);
    bool saveThrough(bool dialog);
    void openReply(const DocumentFile& file);
    void openLink(const QString& link);
    void recordChanged(FileRecord record);
    void updateTitle();
    void stateChanged(ui::ChangeSet what);
    void runPending();

    ui::AppState& state_;
    ShellServices& shell_;
    const persist::KeyValueStore& store_;
    std::function<void(const QString&, const QString&)> message_;
    FileRecord record_;
    bool busy_ = false;
    bool sessionFailedAtQuit_ = false;
    std::optional<OpenRequest> pending_;
    std::optional<std::pair<QString, bool>> lastTitle_;
    QTimer titleTimer_;
    QTimer sessionTimer_;
};

}  // namespace dentara::shell
