#include "desktop/shell/menu_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace dentara::ui {

namespace {

// Ctrl shortcuts are real shortcuts; plain keys (F, S, 1, ...) are only shown, because the
// keyboard handler runs them, and only when no text field has the focus.
bool isCtrlShortcut(const std::string& key) {
    return key.starts_with("Ctrl+");
}

// Items of which exactly one holds (the view, the theme, the units) show round marks; the
// prefix before "_" names their choice. The display switches ("set_...") stay check boxes.
std::string choiceOf(const std::string& id) {
    for (const char* choice : {"view_", "theme_", "units_"})
        if (id.starts_with(choice)) return choice;
    return {};
}

}  // namespace

MenuBar::MenuBar(QMenuBar* bar, QString website, QObject* parent)
    : QObject(parent), bar_(bar), website_(std::move(website)) {
    for (const MenuItem& top : menuTree(MenuState{}, website_.toStdString()))
        build(bar_->addMenu(QString::fromStdString(top.label)), top.items);
}

void MenuBar::build(QMenu* menu, const std::vector<MenuItem>& items) {
    for (const MenuItem& item : items) {
        if (item.separator()) {
            menu->addSeparator();
        } else if (!item.items.empty()) {
            build(menu->addMenu(QString::fromStdString(item.label)), item.items);
        } else {
            QString label = QString::fromStdString(item.label);
            if (!item.key.empty() && !isCtrlShortcut(item.key))
                label += '\t' + QString::fromStdString(item.key);
            QAction* action = menu->addAction(label);
            action->setObjectName(QString::fromStdString(item.id));
            action->setCheckable(item.checked.has_value());
            if (const std::string choice = choiceOf(item.id); item.checked && !choice.empty()) {
                QActionGroup*& group = choices_[choice];
                if (!group) group = new QActionGroup(this);
                group->addAction(action);
            }
            action->setAutoRepeat(item.id == "undo" || item.id == "redo");
            if (isCtrlShortcut(item.key)) {
                QList<QKeySequence> keys{QKeySequence(QString::fromStdString(item.key))};
                if (item.id == "redo") keys << QKeySequence(QStringLiteral("Ctrl+Shift+Z"));
                action->setShortcuts(keys);
            }
            const std::string id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { chosen(id); });
            actions_[item.id] = action;
        }
    }
}

// A check item toggles its own mark when clicked; the application's state is put back at
// once, and the mark follows when the command has run and the new state arrives.
void MenuBar::chosen(const std::string& id) {
    if (blocked_) return;
    if (last_) mark();
    emit commandChosen(QString::fromStdString(id));
}

void MenuBar::apply(const MenuState& state) {
    last_ = state;
    mark();
}

void MenuBar::mark() {
    const auto tree = menuTree(last_.value_or(MenuState{}), website_.toStdString());
    for (const auto& [id, action] : actions_) {
        const MenuItem* item = findItem(tree, id);
        if (!item) continue;
        action->setEnabled(!blocked_ && !item->off && !unavailable_.contains(id));
        if (item->checked) action->setChecked(*item->checked);
    }
}

void MenuBar::setAvailable(const std::string& id, bool available) {
    if (available)
        unavailable_.erase(id);
    else
        unavailable_.insert(id);
    mark();
}

void MenuBar::setBlocked(bool blocked) {
    blocked_ = blocked;
    bar_->setEnabled(!blocked);
    mark();
}

QAction* MenuBar::action(const std::string& id) const {
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

}  // namespace dentara::ui

namespace dentara::ui {

std::vector<std::string> MenuBar::ids() const {
    std::vector<std::string> all;
    for (const auto& entry : actions_) all.push_back(entry.first);
    return all;
}

}  // namespace dentara::ui
