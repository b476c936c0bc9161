// The file record, the unsaved-changes question, the save and open steps and the session file.
#include "desktop/shell/document_files.h"

#include <QDebug>
#include <nlohmann/json.hpp>

#include "desktop/rules/menu_model.h"
#include "desktop/shell/file_io.h"
#include "desktop/state/menu_state.h"
#include "persist/document_file.h"
#include "persist/document_json.h"
#include "persist/fingerprint.h"
#include "persist/json_text.h"
#include "persist/loader.h"
#include "persist/share_link.h"

namespace dentara::shell {

namespace {

using Json = nlohmann::ordered_json;

// Edits are found by comparing this fingerprint with the record's saved one rather than by
// counting changes, so a document whose content matches the saved state again counts as unedited.
std::uint64_t fingerprintOf(const ui::AppState& state) {
    return persist::changeFingerprint(state.document());
}

// The record keeps the name without its document ending; displayName shows the full file name
// instead whenever the record has a path.
QString nameWithoutEnding(const QString& fileName) {
    return QString::fromStdString(persist::documentName(fileName.toStdString()));
}

// A document that was never saved writes path as JSON null, which recordFrom reads back as no path
// because it accepts only strings.
Json recordJson(const FileRecord& record) {
    Json json = Json::object();
    json["path"] = record.path ? Json(record.path->toStdString()) : Json(nullptr);
    json["name"] = record.name.toStdString();
    json["saved"] = record.saved;
    json["dn2"] = record.dn2;
    return json;
}

// Missing or mistyped members become null, "Untitled", 0 and false.
FileRecord recordFrom(const Json& json) {
    FileRecord record;
    if (!json.is_object()) return record;
    if (const auto it = json.find("path"); it != json.end() && it->is_string())
        record.path = QString::fromStdString(it->get<std::string>());
    if (const auto it = json.find("name"); it != json.end() && it->is_string())
        record.name = QString::fromStdString(it->get<std::string>());
    // The fingerprint is taken from an unsigned integer or from a non-negative floating number
    // truncated toward zero, so 12.9 becomes 12; a negative integer or any other type leaves saved
    // at 0.
    if (const auto it = json.find("saved"); it != json.end() && it->is_number_unsigned())
        record.saved = it->get<std::uint64_t>();
    else if (it != json.end() && it->is_number_float() && it->get<double>() >= 0)
        record.saved = static_cast<std::uint64_t>(it->get<double>());
    if (const auto it = json.find("dn2"); it != json.end() && it->is_boolean())
        record.dn2 = it->get<bool>();
    return record;
}

}  // namespace

DocumentFiles::DocumentFiles(ui::AppState& state, ShellServices& shell,
                             const persist::KeyValueStore& store,
                             std::function<void(const QString&, const QString&)> message,
                             QObject* parent)
    : QObject(parent), state_(state), shell_(shell), store_(store), message_(std::move(message)) {
    // The record starts out matching the document as constructed, so nothing counts as edited
    // before the first change.
    record_.saved = fingerprintOf(state_);
    // Calling start() on a running single-shot timer restarts its interval, which is how a burst
    // of changes collapses into one delayed call.
    titleTimer_.setSingleShot(true);
    titleTimer_.setInterval(kTitleDelayMs);
    connect(&titleTimer_, &QTimer::timeout, this, &DocumentFiles::updateTitle);
    sessionTimer_.setSingleShot(true);
    sessionTimer_.setInterval(kSessionDelayMs);
    connect(&sessionTimer_, &QTimer::timeout, this, [this] { writeSession(); });
    connect(&state_, &ui::AppState::changed, this, &DocumentFiles::stateChanged);
}

bool DocumentFiles::edited() const {
    return fingerprintOf(state_) != record_.saved;
}

QString DocumentFiles::displayName() const {
    return record_.path ? fileNameOf(*record_.path) : record_.name;
}

// The change listener: the menu at once, the title 250 ms after an edit, the session 1 s
// after a change of the document or the view. Frames change none of them.
void DocumentFiles::stateChanged(ui::ChangeSet what) {
    // Only a change set made of Motion alone is ignored; Motion together with any other change
    // still refreshes.
    if (what == ui::ChangeSet(ui::Change::Motion)) return;
    // Nothing is refreshed before the state reports ready; ready() pushes the menu and title once
    // it is.
    if (!state_.isReady()) return;
    shell_.menuState(ui::menuState(state_));
    if (what & ui::Change::Document) titleTimer_.start();
    if (what & (ui::Change::Document | ui::Change::Settings | ui::Change::Selection |
                ui::Change::View | ui::Change::ViewMode))
        sessionTimer_.start();
}

void DocumentFiles::updateTitle() {
    // Stopping the timer lets direct calls, from recordChanged and ready, cancel a delayed update
    // that is still waiting.
    titleTimer_.stop();
    std::pair<QString, bool> title{displayName(), edited()};
    // The shell is told only when the name or the edited flag differs from what was sent last; the
    // first call always sends, because lastTitle_ starts empty.
    if (lastTitle_ == title) return;
    lastTitle_ = title;
    shell_.setDocument(title.first, title.second);
}

// Every replacement of the record writes the session at once and refreshes the title; a failed
// session write is only logged here, never shown.
void DocumentFiles::recordChanged(FileRecord record) {
    record_ = std::move(record);
    if (const auto written = writeSession(); !written.ok())
        qWarning().noquote() << "session:" << written.error;
    updateTitle();
}

template <typename Operation>
bool DocumentFiles::guarded(Operation&& operation) {
    // An operation started while another is still running, for example while its dialog is open,
    // returns false and does not run.
    if (busy_) return false;
    busy_ = true;
    operation();
    busy_ = false;
    // Once the flag clears, an open request that arrived during the operation runs; it is itself
    // guarded, so it can queue the next one.
    runPending();
    return true;
}

void DocumentFiles::runPending() {
    if (!pending_ || busy_) return;
    // The request is copied and cleared before it runs, so a request that arrives meanwhile is
    // stored as the new pending one rather than lost.
    const OpenRequest request = *pending_;
    pending_.reset();
    openRequest(request);
}

// ---- Asking --------------------------------------------------------------------------------

bool DocumentFiles::askUnsavedChanges(bool quitting) {
    if (!edited()) return true;
    const QString answer = shell_.ask(
        "Do you want to save the changes you made to \"" + displayName() + "\"?",
        quitting ? QStringLiteral("If you don't save them, they will be here again, still "
                                  "unsaved, the next time Dentara starts.")
                 : QStringLiteral("Your changes will be lost if you don't save them."),
        QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel"));
    // A save that is cancelled or fails returns false, so the caller stops; Don't Save lets it
    // continue, and Cancel or any other answer stops it.
    if (answer == kAnswerYes) return saveThrough(false);
    return answer == kAnswerNo;
}

// ---- Operations ----------------------------------------------------------------------------

bool DocumentFiles::newDocument() {
    return guarded([this] {
        if (!askUnsavedChanges(false)) return;
        state_.newDocument();
        // The new document gets no path and the default name, and its own fingerprint as the saved
        // one, so it starts unedited.
        recordChanged({.saved = fingerprintOf(state_)});
    });
}

bool DocumentFiles::open() {
    return guarded([this] {
        if (!askUnsavedChanges(false)) return;
        // An error from the open step is shown; an empty value means the dialog was cancelled, and
        // nothing changes.
        const auto reply = shell_.openDocument();
        if (!reply.ok()) {
            message_(QStringLiteral("Open"), reply.error);
            return;
        }
        if (reply.value) openReply(*reply.value);
    });
}

bool DocumentFiles::save() {
    return guarded([this] { saveThrough(false); });
}

bool DocumentFiles::saveAs() {
    return guarded([this] { saveThrough(true); });
}

bool DocumentFiles::quit() {
    return guarded([this] {
        if (!askUnsavedChanges(true)) return;
        // A pending autosave is flushed before the session is written and the program quits.
        state_.flushAutosave();
        const auto written = writeSession();
        // Only the first failed session write stops the quit; the flag is not reset here, so every
        // later quit goes ahead even if the write fails again.
        if (!written.ok() && !sessionFailedAtQuit_) {
            sessionFailedAtQuit_ = true;
            message_(QStringLiteral("Quit"),
                     "The session could not be written: " + written.error +
                         " Dentara stays open: save your design, or quit again to leave "
                         "without the session.");
            return;
        }
        shell_.quitNow();
    });
}

void DocumentFiles::openRequest(const OpenRequest& request) {
    if (busy_) {
        pending_ = request;  // a dialog is up: this runs when it has been answered
        return;
    }
    // Capturing the request by reference holds because guarded runs the lambda before this
    // function returns.
    guarded([this, &request] {
        if (!askUnsavedChanges(false)) return;
        // A link wins when the request carries both a link and a path; a request with neither ends
        // after the question.
        if (request.link) {
            openLink(*request.link);
            return;
        }
        if (!request.path) return;
        // Read failures, such as an unopenable file, one over the size limit or one that is not
        // UTF-8, are logged with the path and shown.
        auto text = readTextFile(*request.path);
        if (!text.ok()) {
            qWarning().noquote() << "open" << *request.path + ":" << text.error;
            message_(QStringLiteral("Open"), text.error);
            return;
        }
        openReply({.path = *request.path,
                   .name = fileNameOf(*request.path),
                   .text = std::move(text.value)});
    });
}

// Save: the convert question for a previous-version file saved in place, the in-place write,
// and the dialog when there is no path, the write failed or the user asked for it.
bool DocumentFiles::saveThrough(bool dialog) {
    // The view is captured into the document first, so the text includes the current view; the
    // in-place write and the dialog both use this same text.
    state_.captureView();
    const std::string text = persist::documentText(state_.document());
    // The convert question comes only for an in-place save of a record read as Dentara 2: Convert
    // keeps the in-place write, Save As… switches to the dialog, Cancel stops.
    if (!dialog && record_.path && record_.dn2) {
        const QString answer = shell_.ask(
            "\"" + displayName() + "\" is a Dentara 2 document.",
            QStringLiteral("Saving it here stores it in the Dentara 3 format, which Dentara 2 "
                           "can't open. Save it as a new file to keep the original as it is."),
            QStringLiteral("Convert"), QStringLiteral("Save As…"), QStringLiteral("Cancel"));
        if (answer == kAnswerCancel) return false;
        dialog = answer == kAnswerNo;
    }
    if (!dialog && record_.path) {
        const auto written = shell_.saveDocument(*record_.path, text);
        if (written.ok()) {
            // A successful in-place write keeps the path and name and clears dn2, since the file
            // now holds the new format.
            recordChanged({.path = record_.path,
                           .name = record_.name,
                           .saved = fingerprintOf(state_),
                           .dn2 = false});
            return true;
        }
        // A failed in-place write is shown and then falls through to the save dialog instead of
        // returning.
        qWarning().noquote() << "save:" << written.error;
        message_(QStringLiteral("Save"), written.error);
    }
    // A saved record proposes its name plus ".dn", so "train" proposes "train.dn"; a document
    // never saved proposes "gearset.dn".
    const QString defaultName = (record_.path ? record_.name : QStringLiteral("gearset")) + ".dn";
    const auto reply = shell_.saveDocumentAs(defaultName, text);
    if (!reply.ok()) {
        message_(QStringLiteral("Save"), reply.error);
        return false;
    }
    // No value means the dialog was cancelled; the record stays as it was.
    if (!reply.value) return false;
    recordChanged({.path = reply.value->path,
                   .name = nameWithoutEnding(reply.value->name),
                   .saved = fingerprintOf(state_),
                   .dn2 = false});
    return true;
}

void DocumentFiles::openReply(const DocumentFile& file) {
    auto read = persist::readDocumentText(file.text);
    // Text that cannot be read as a document leaves both the current document and the record
    // untouched.
    if (!read) {
        message_(QStringLiteral("Open"), kNotADocument);
        return;
    }
    // The opened document replaces the whole state, with the history reset and the view fitted;
    // its fingerprint is taken after the replacement, so it starts unedited.
    state_.replaceDocument(std::move(read->document), {.resetHistory = true, .fit = true});
    recordChanged({.path = file.path,
                   .name = nameWithoutEnding(file.name),
                   .saved = fingerprintOf(state_),
                   .dn2 = read->dn2});
}

// A link from outside replaces the document as a new one: the receiver's view settings, the
// history reset, fitted, and no file, so that Save never writes it over the file that was open.
void DocumentFiles::openLink(const QString& link) {
    // A link that cannot be read is only logged: no message box, and the document and record are
    // kept.
    auto read = persist::openLinkText(link.toStdString());
    if (!read) {
        qWarning().noquote() << "Could not load the shared document:"
                             << QString::fromStdString(read.reason);
        return;
    }
    state_.replaceDocument(document::copyViewSettings(std::move(*read.value), state_.document()),
                           {.resetHistory = true, .fit = true});
    recordChanged({.saved = fingerprintOf(state_)});
}

bool DocumentFiles::openLinkText(const QString& text) {
    auto read = persist::openLinkText(text.toStdString());
    if (!read) {
        qWarning().noquote() << QString::fromStdString(read.reason);
        return false;
    }
    // Unlike openLink, the history is kept so the replacement can be undone, and the record is
    // left alone, so the result counts as edited when its fingerprint differs from the saved one.
    state_.replaceDocument(document::copyViewSettings(std::move(*read.value), state_.document()),
                           {.resetHistory = false, .fit = true});
    return true;
}

void DocumentFiles::exportFile(const QByteArray& bytes, const QString& name) {
    const auto written = shell_.saveExport(bytes, name);
    if (!written.ok()) message_(QStringLiteral("Export"), written.error);
}

// ---- Session -------------------------------------------------------------------------------

CommandResult<> DocumentFiles::writeSession() {
    // Stopping the timer first means a direct write also cancels a delayed one that is still
    // waiting.
    sessionTimer_.stop();
    state_.captureView();
    Json session = Json::object();
    // The session holds a version number, the file record and the whole document as JSON, written
    // in compact layout.
    session["version"] = 1;
    session["file"] = recordJson(record_);
    session["doc"] = persist::documentJson(state_.document());
    return shell_.sessionSave(persist::jsonText(session, persist::JsonLayout::Compact));
}

void DocumentFiles::restoreSession() {
    // Read with the document reader's limits: a damaged session is no session.
    std::optional<Json> session;
    // A session that is missing, does not parse within the document reader's limits or is not a
    // JSON object counts as no session.
    if (const auto text = shell_.sessionLoad())
        if (auto json = persist::parseDocumentJson(*text); json && json->is_object())
            session = std::move(*json);
    std::optional<document::Document> doc;
    // When the doc member is absent or loadDocument rejects it, the legacy store entry is tried
    // instead.
    if (session && session->contains("doc")) doc = persist::loadDocument((*session)["doc"]);
    FileRecord record;
    if (doc) {
        state_.replaceDocument(std::move(*doc), {.resetHistory = true, .fit = true});
        // The record comes from the session only when its document loaded; a session without a
        // file member keeps the default record.
        if (session->contains("file")) record = recordFrom((*session)["file"]);
    } else if (const auto legacy = store_.get("dn3.file")) {
        // The legacy entry supplies the record only when it is an object with a path member; the
        // current document is kept as it is.
        const auto json = persist::parseDocumentJson(*legacy);
        if (json && json->is_object() && json->contains("path")) record = recordFrom(*json);
    }
    // A saved value of 0, meaning missing or unreadable, takes the current fingerprint, so the
    // restored document starts unedited; a non-zero one from the session can leave it marked as
    // edited.
    if (record.saved == 0) record.saved = fingerprintOf(state_);
    record_ = std::move(record);
}

void DocumentFiles::ready() {
    shell_.menuState(ui::menuState(state_));
    updateTitle();
    shell_.frontendReady();
}

}  // namespace dentara::shell
