// The menus: the rules that disable and check items, one action per command id with the Ctrl
// shortcuts (auto-repeat only for undo and redo), a checked item's mark following the
// application rather than the click, one round mark for each choice (view, theme, units), and
// the bar blocked while an overlay is shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QMenuBar>
#include <QSignalSpy>
#include <set>

#include "desktop/rules/menu_model.h"
#include "desktop/shell/menu_bar.h"

namespace dentara::ui {
namespace {

// Walks the tree depth first and lists ids in pre-order. An item with an empty id adds nothing
// itself, but its children are still visited, so every command is collected however deep it sits.
std::vector<std::string> ids(const std::vector<MenuItem>& tree) {
    std::vector<std::string> all;
    for (const MenuItem& item : tree) {
        if (!item.id.empty()) all.push_back(item.id);
        for (auto& inner : ids(item.items)) all.push_back(inner);
    }
    return all;
}

// Builds the tree with "site" as the web label and reads the item's off flag. findItem gives
// nullptr for an absent id, so only ids that are in the tree may be passed here.
bool off(const MenuState& state, std::string_view id) {
    return findItem(menuTree(state, "site"), id)->off;
}

TEST(MenuModel, EveryCommandOnceWithItsRule) {
    const auto all = ids(menuTree({}, "site"));
    // A set drops repeats, so the two sizes match only when no id occurs twice in the tree.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    // The 39 commands include the website item, which is present because a web label is given.
    EXPECT_EQ(all.size(), 39u);

    // Only canUndo is set and every other field keeps its default, so redo has no history and
    // stays off.
    MenuState state{.canUndo = true};
    EXPECT_FALSE(off(state, "undo"));
    EXPECT_TRUE(off(state, "redo"));
    // Each "selected" export is off without a selection and on once hasSelection is true. The
    // "all" export does not depend on the selection.
    for (const char* id : {"export_svg_selected", "export_dxf_selected", "export_stl_selected",
                           "export_obj_selected"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(off(state, id));
        EXPECT_FALSE(off({.hasSelection = true}, id));
    }
    EXPECT_FALSE(off(state, "export_svg_all"));

    // In 3-D the items that only make sense on the 2-D stage are off, while zoom_all still works
    // in both views.
    const MenuState in3d{.viewMode = document::ViewMode::ThreeD};
    for (const char* id :
         {"zoom_selection", "zoom_connection", "zoom_100", "set_curveTypes", "set_bezierNodes"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(off(in3d, id));
        EXPECT_FALSE(off({}, id));
    }
    EXPECT_FALSE(off(in3d, "zoom_all"));
    // checked is dereferenced, so a choice item carries a value whether it is ticked or not.
    EXPECT_TRUE(*findItem(menuTree(in3d, "site"), "view_3d")->checked);
    EXPECT_FALSE(*findItem(menuTree(in3d, "site"), "view_2d")->checked);

    // unitSystem is left at its default here, and the test expects that default to mark
    // units_metric.
    const auto tree = menuTree({.lostMotion = true, .theme = document::Theme::Dark}, "site");
    EXPECT_TRUE(*findItem(tree, "theme_dark")->checked);
    EXPECT_FALSE(*findItem(tree, "theme_blueprint")->checked);
    EXPECT_TRUE(*findItem(tree, "set_lostMotion")->checked);
    EXPECT_TRUE(*findItem(tree, "units_metric")->checked);
    EXPECT_EQ(findItem(tree, "website")->label, "site");
    // Without a web address the Help menu offers none, and no doubled separator.
    const auto none = menuTree({}, "");
    EXPECT_EQ(findItem(none, "website"), nullptr);
    ASSERT_NE(findItem(none, "about"), nullptr);
    // The last top-level menu is Help. Without a web label it holds 3 items, because the website
    // item and its separator are both left out.
    EXPECT_EQ(none.back().items.size(), 3u);
}

// bar is declared before menus, so it is built first and outlives the MenuBar that fills it.
struct MenuBarTest : ::testing::Test {
    QMenuBar bar;
    MenuBar menus{&bar, "dentara.example"};
};

TEST_F(MenuBarTest, OneActionPerCommandWithCtrlShortcutsAndRepeatOnlyForUndo) {
    for (const auto& id : ids(menuTree({}, "x"))) {
        SCOPED_TRACE(id);
        QAction* action = menus.action(id);
        ASSERT_NE(action, nullptr);
        // Auto-repeat lets a held key repeat undo and redo. On any other command, holding a key
        // would fire it again and again.
        EXPECT_EQ(action->autoRepeat(), id == "undo" || id == "redo");
    }
    EXPECT_EQ(menus.action("save")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(menus.action("save_as")->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_TRUE(menus.action("redo")->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));
    EXPECT_TRUE(menus.action("redo")->shortcuts().contains(QKeySequence("Ctrl+Y")));
    // Plain keys are shown but are no shortcuts: a text field keeps its F and S.
    EXPECT_TRUE(menus.action("zoom_all")->shortcut().isEmpty());
    // Qt shows text after a tab as the shortcut column. The F is therefore displayed without being
    // registered, so typing F in a field does not zoom.
    EXPECT_TRUE(menus.action("zoom_all")->text().endsWith("\tF"));
}

TEST_F(MenuBarTest, ACheckItemShowsTheApplicationsStateNotTheClick) {
    menus.apply({.grid = true});
    QAction* grid = menus.action("set_grid");
    ASSERT_TRUE(grid->isChecked());
    QSignalSpy chosen(&menus, &MenuBar::commandChosen);
    grid->trigger();  // Qt unticks it; the mark returns until the new state arrives
    ASSERT_EQ(chosen.count(), 1);
    // The signal's first argument is the command id as a string.
    EXPECT_EQ(chosen.front().front().toString(), "set_grid");
    EXPECT_TRUE(grid->isChecked());
    menus.apply({.grid = false});
    EXPECT_FALSE(grid->isChecked());
}

TEST_F(MenuBarTest, OneOfEachChoiceIsMarkedAndTheSwitchesStayIndependent) {
    const std::vector<std::vector<std::string>> choices = {
        {"view_2d", "view_3d"},
        {"theme_light", "theme_blueprint", "theme_dark"},
        {"units_metric", "units_imperial"},
    };
    for (const auto& ids : choices) {
        SCOPED_TRACE(ids.front());
        const QActionGroup* group = menus.action(ids.front())->actionGroup();
        ASSERT_NE(group, nullptr);
        EXPECT_TRUE(group->isExclusive());
        // The group holds exactly the listed actions, no more. The count is cast because Qt
        // reports sizes as qsizetype.
        EXPECT_EQ(group->actions().size(), static_cast<qsizetype>(ids.size()));
        for (const auto& id : ids) EXPECT_EQ(menus.action(id)->actionGroup(), group) << id;
    }
    // Plain on/off switches have no group, so ticking one never unticks another.
    for (const char* id : {"set_grid", "set_labels", "info"}) {
        EXPECT_EQ(menus.action(id)->actionGroup(), nullptr) << id;
    }

    menus.apply({.theme = document::Theme::Dark, .unitSystem = document::UnitSystem::Imperial});
    EXPECT_TRUE(menus.action("theme_dark")->isChecked());
    EXPECT_FALSE(menus.action("theme_blueprint")->isChecked());
    EXPECT_TRUE(menus.action("units_imperial")->isChecked());
    menus.action("theme_light")->trigger();  // the mark stays on dark until the state follows
    EXPECT_TRUE(menus.action("theme_dark")->isChecked());
    // While the new state is pending, the exclusive group still shows dark, and light stays
    // unmarked.
    EXPECT_FALSE(menus.action("theme_light")->isChecked());
    menus.apply({.theme = document::Theme::Light});
    EXPECT_TRUE(menus.action("theme_light")->isChecked());
    EXPECT_FALSE(menus.action("theme_dark")->isChecked());
    // Each apply takes a whole state, not a change. This apply leaves unitSystem at its default,
    // so imperial is dropped and metric is marked again.
    EXPECT_TRUE(menus.action("units_metric")->isChecked());
}

// Three inputs decide whether an item is enabled: the rules applied from the state, per-item
// availability, and the block for the whole bar.
TEST_F(MenuBarTest, UnavailableAndBlockedItemsAreOff) {
    menus.apply({.canUndo = true});
    EXPECT_TRUE(menus.action("undo")->isEnabled());
    EXPECT_FALSE(menus.action("redo")->isEnabled());
    menus.setAvailable("view_3d", false);
    EXPECT_FALSE(menus.action("view_3d")->isEnabled());

    // A blocked action is disabled. A disabled QAction ignores trigger(), so no command can be
    // chosen while an overlay is shown.
    menus.setBlocked(true);
    EXPECT_FALSE(menus.action("save")->isEnabled());
    QSignalSpy chosen(&menus, &MenuBar::commandChosen);
    menus.action("about")->trigger();
    EXPECT_EQ(chosen.count(), 0);
    menus.setBlocked(false);
    // Unblocking restores each item to its own rule. Save is on, undo keeps the canUndo applied
    // earlier, and view_3d stays unavailable.
    EXPECT_TRUE(menus.action("save")->isEnabled());
    EXPECT_TRUE(menus.action("undo")->isEnabled());
    EXPECT_FALSE(menus.action("view_3d")->isEnabled());
}

}  // namespace
}  // namespace dentara::ui
