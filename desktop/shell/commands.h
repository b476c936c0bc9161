// The action table: every command id of the menus, the keys and the native menu, and what it
// does. After every command the menu state goes to the shell, so the marks follow at once.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace dentara::ui {
class AppState;
class OverlayHost;
}  // namespace dentara::ui

namespace dentara::shell {

class DocumentFiles;
class ShellServices;

class Commands : public QObject {
    Q_OBJECT
public:
    // `closeRequest` is what the window's close box does (Exit runs it); `exportCommand` runs
    // the export ids, or is empty while the exports are not built in.
    Commands(ui::AppState& state, DocumentFiles& files, ShellServices& shell,
             ui::OverlayHost& overlays, std::function<void()> closeRequest,
             QObject* parent = nullptr);

    // Runs the command; an unknown id is written to the console and otherwise ignored.
    void run(std::string_view id);
    bool has(std::string_view id) const { return actions_.contains(std::string(id)); }

    // Adds or replaces the action of an id (the exports, features that land later).
    void define(std::string id, std::function<void()> action);

private:
    ui::AppState& state_;
    ShellServices& shell_;
    std::map<std::string, std::function<void()>, std::less<>> actions_;
};

}  // namespace dentara::shell
