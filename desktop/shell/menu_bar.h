// The menu bar: one QAction per command id, built from the menu tree, with the Ctrl shortcuts
// (auto-repeating only for undo and redo). Its enabled and checked marks mirror the last menu
// state the application sent; a chosen item is sent on as its command id.
#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "desktop/rules/menu_model.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace dentara::ui {

class MenuBar : public QObject {
    Q_OBJECT
public:
    // Fills `bar` with the four menus; `website` labels the Help menu's web address item.
    MenuBar(QMenuBar* bar, QString website, QObject* parent = nullptr);

    // Marks every item as the state says (and stores it as the last state).
    void apply(const MenuState& state);
    const std::optional<MenuState>& lastState() const { return last_; }

    // Features that land later keep their items, disabled.
    void setAvailable(const std::string& id, bool available);
    // While a dialog overlay is shown every item and shortcut is off.
    void setBlocked(bool blocked);

    // The action of a command id, or null.
    QAction* action(const std::string& id) const;
    // Every command id of the menus.
    std::vector<std::string> ids() const;

signals:
    void commandChosen(const QString& id);

private:
    void build(QMenu* menu, const std::vector<MenuItem>& items);
    void chosen(const std::string& id);
    void mark();

    QMenuBar* bar_;
    QString website_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QActionGroup*> choices_;  // exclusive items, by their id's prefix
    std::set<std::string> unavailable_;
    std::optional<MenuState> last_;
    bool blocked_ = false;
};

}  // namespace dentara::ui
