// The commands' menu: the state its marks are read from, and the tree of menus with labels,
// key texts, and disabled and checked items, built anew from that state. The menu bar and
// the keyboard run commands by these ids.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"

namespace dentara::ui {

// Everything the menu's marks depend on.
struct MenuState {
    bool canUndo = false;
    bool canRedo = false;
    bool hasSelection = false;
    document::ViewMode viewMode = document::ViewMode::TwoD;
    bool grid = false, guides = false, labels = false, centerMarks = false;
    bool curveTypes = false, bezierNodes = false, lineOfAction = false, lostMotion = false;
    document::Theme theme = document::Theme::Blueprint;
    document::UnitSystem unitSystem = document::UnitSystem::Metric;
    bool info = false;  // the info box is open
    friend bool operator==(const MenuState&, const MenuState&) = default;
};

// One row: a command, a submenu (`items`), or a separator (neither id nor items).
struct MenuItem {
    std::string id{};     // command id; empty on submenus and separators
    std::string label{};  // empty on separators
    std::string key{};    // the shortcut as shown ("Ctrl+S", "F"); empty when none
    std::vector<MenuItem> items{};
    bool off = false;               // disabled
    std::optional<bool> checked{};  // check items only
    bool separator() const { return id.empty() && items.empty(); }
};

// The four menus File, Edit, View and Help, their labels with the mnemonic "&". The Help menu
// lists the web address `website` only when there is one.
std::vector<MenuItem> menuTree(const MenuState& state, std::string_view website);

// The item with that command id anywhere in the tree, or null.
const MenuItem* findItem(const std::vector<MenuItem>& tree, std::string_view id);

}  // namespace dentara::ui
