/*
 * Keeps a table from command id to action and runs entries by id. The constructor binds each menu
 * or key id to the file operations, the overlays, the shell or the application state. The view
 * switches, themes and unit systems are generated from small tables, and define() can add or
 * replace entries later. run() looks an id up, calls its action and then sends the menu state of
 * the new application state to the shell, so each command is followed by one menu update.
 */
#include "desktop/shell/commands.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDebug>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "desktop/rules/menu_model.h"
#include "desktop/shell/document_files.h"
#include "desktop/shell/identity.h"
#include "desktop/shell/overlays.h"
#include "desktop/shell/shell_services.h"
#include "desktop/state/app_state.h"
#include "desktop/state/menu_state.h"
#include "persist/share_link.h"

namespace dentara::shell {

namespace {

// Undo or redo in the text field that has the focus; false when no text field has it. A line
// field with nothing to undo (a panel field right after Enter, whose text the program set) leaves
// the key to the design, so that Enter then Ctrl+Z takes the change back.
bool fieldUndo(bool redo) {
    // A spin box keeps its text in a child QLineEdit, so the check moves to that child.
    QWidget* focus = QApplication::focusWidget();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) focus = spin->findChild<QLineEdit*>();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (!(redo ? line->isRedoAvailable() : line->isUndoAvailable())) return false;
        redo ? line->redo() : line->undo();
        return true;
    }
    // Plain and rich text editors always take the key, even with nothing to undo.
    if (auto* text = qobject_cast<QPlainTextEdit*>(focus)) {
        redo ? text->redo() : text->undo();
        return true;
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus)) {
        redo ? text->redo() : text->undo();
        return true;
    }
    return false;
}

}  // namespace

Commands::Commands(ui::AppState& state, DocumentFiles& files, ShellServices& shell,
                   ui::OverlayHost& overlays, std::function<void()> closeRequest, QObject* parent)
    : QObject(parent), state_(state), shell_(shell) {
    using document::Settings;
    using document::Theme;
    using document::UnitSystem;
    using document::ViewMode;
    // The actions hold files and overlays by reference, so both must outlive this object;
    // Application destroys the commands before the files and the window.
    auto& a = actions_;
    // New and Close both start a new document.
    a["new"] = a["close"] = [&files] { files.newDocument(); };
    a["open"] = [&files] { files.open(); };
    a["save"] = [&files] { files.save(); };
    a["save_as"] = [&files] { files.saveAs(); };
    a["quit"] = std::move(closeRequest);
    // Text entered in the share-link overlay goes to files.openLinkText; the other two arguments
    // are a hint text and the link base.
    a["import_link"] = [&files, &overlays] {
        overlays.openShareLink([&files](const QString& text) { return files.openLinkText(text); },
                               QStringLiteral("A Dentara 2 or 3 file goes through File · Open…"),
                               QString::fromUtf8(persist::kShareUrlBase));
    };
    a["share_link"] = [this, &overlays] {
        const QString url = QString::fromStdString(persist::shareUrl(state_.document()));
        // The overlay is told whether the copy worked, since copyText checks the clipboard by
        // reading it back.
        overlays.shareUrl(url, shell_.copyText(url).ok());
    };
    // Undo goes to the focused text field first and to the design only when fieldUndo declines.
    a["undo"] = [this] {
        if (!fieldUndo(false)) state_.undo();
    };
    a["redo"] = [this] {
        if (!fieldUndo(true)) state_.redo();
    };
    a["view_2d"] = [this] { state_.setViewMode(ViewMode::TwoD); };
    a["view_3d"] = [this] { state_.setViewMode(ViewMode::ThreeD); };
    a["zoom_all"] = [this] { state_.zoom(ui::ZoomTarget::All); };
    a["zoom_selection"] = [this] { state_.zoom(ui::ZoomTarget::Selection); };
    a["zoom_connection"] = [this] { state_.zoom(ui::ZoomTarget::Connection); };
    a["zoom_100"] = [this] { state_.zoom(ui::ZoomTarget::RealSize); };
    a["info"] = [this] { state_.switchInfo(); };
    a["help"] = [this] { state_.switchHelp(); };
    // With no website there is no "website" action, so Application greys out that menu entry.
    if (!kWebsite.isEmpty()) a["website"] = [this] { shell_.openUrl(kWebsite); };
    a["about"] = [&overlays] { overlays.about(kVersion, kWebsite); };

    // The view switches invert; `lostMotion` counts as on when it was never set.
    const std::pair<const char*, bool Settings::*> switches[] = {
        {"grid", &Settings::grid},
        {"guides", &Settings::guides},
        {"labels", &Settings::labels},
        {"centerMarks", &Settings::centerMarks},
        {"curveTypes", &Settings::curveTypes},
        {"bezierNodes", &Settings::bezierNodes},
        {"lineOfAction", &Settings::lineOfAction},
        {"lostMotion", &Settings::lostMotion},
    };
    // Each switch becomes "set_" plus its key, e.g. "set_grid", which flips Settings::grid through
    // the member pointer and passes the key name to editSettings.
    for (const auto& [key, field] : switches)
        a[std::string("set_") + key] = [this, key, field] {
            state_.editSettings(key, [field](Settings& s) { s.*field = !(s.*field); });
        };
    const std::pair<const char*, Theme> themes[] = {
        {"light", Theme::Light}, {"blueprint", Theme::Blueprint}, {"dark", Theme::Dark}};
    // All three theme ids edit under the one settings key "theme", just as both unit ids use
    // "unitSystem".
    for (const auto& [name, theme] : themes)
        a[std::string("theme_") + name] = [this, theme] {
            state_.editSettings("theme", [theme](Settings& s) { s.theme = theme; });
        };
    const std::pair<const char*, UnitSystem> systems[] = {{"metric", UnitSystem::Metric},
                                                          {"imperial", UnitSystem::Imperial}};
    for (const auto& [name, system] : systems)
        a[std::string("units_") + name] = [this, system] {
            state_.editSettings("unitSystem", [system](Settings& s) { s.unitSystem = system; });
        };
}

void Commands::define(std::string id, std::function<void()> action) {
    actions_[std::move(id)] = std::move(action);
}

void Commands::run(std::string_view id) {
    const auto it = actions_.find(id);
    // An id mapped to an empty function also counts as unknown, so define(id, {}) disables an id
    // while has() still reports it.
    if (it == actions_.end() || !it->second) {
        qWarning().noquote() << "menu: nothing for" << QString::fromUtf8(id.data(), id.size());
        return;
    }
    it->second();
    // Sent after every action, even one that changed nothing; an unknown id sends nothing.
    shell_.menuState(ui::menuState(state_));
}

}  // namespace dentara::shell
