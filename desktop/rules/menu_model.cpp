// The menu tree and its rules: which items are off and which are checked in each state.
#include "desktop/rules/menu_model.h"

namespace dentara::ui {

namespace {

// A command row: `off` disables it, and `checked` stays empty, so it is not a check item.
MenuItem command(std::string id, std::string label, std::string key = {}, bool off = false) {
    return {.id = std::move(id), .label = std::move(label), .key = std::move(key), .off = off};
}

// A check item: its key stays empty, so these rows carry no shortcut text.
MenuItem check(std::string id, std::string label, bool checked, bool off = false) {
    return {.id = std::move(id), .label = std::move(label), .off = off, .checked = checked};
}

// A submenu has an empty id, so findItem never returns it but still searches inside it.
MenuItem submenu(std::string label, std::vector<MenuItem> items) {
    return {.label = std::move(label), .items = std::move(items)};
}

// Every field is empty, so separator() is true for it; each use in the tree is a copy of it.
const MenuItem kSeparator{};

}  // namespace

// Returns the four top-level submenus. Every disabled and checked mark is read from `state` during
// this call.
std::vector<MenuItem> menuTree(const MenuState& state, std::string_view website) {
    // With nothing selected, only the selected-gear exports are disabled; the all-gear exports
    // stay on.
    const bool none = !state.hasSelection;
    // In 3D, Zoom to Selection, Zoom to Connection, Real Size, Curve Types and Bézier Nodes are
    // disabled. Exactly one of 2D and 3D is checked.
    const bool in3d = state.viewMode == document::ViewMode::ThreeD;
    using document::Theme;
    using document::UnitSystem;
    // The Info Box row is written out in full because it needs a key and a check mark at once,
    // which neither command() nor check() gives. In Help, an empty website drops the website row
    // together with one separator. Otherwise the address text is that row's label, under the id
    // "website".
    return {
        submenu("&File",
                {command("new", "New", "Ctrl+N"), command("open", "Open…", "Ctrl+O"), kSeparator,
                 command("close", "Close", "Ctrl+W"), kSeparator, command("save", "Save", "Ctrl+S"),
                 command("save_as", "Save As…", "Ctrl+Shift+S"), kSeparator,
                 submenu("Import", {command("import_link", "Share Link…")}),
                 submenu("Export", {command("export_svg_all", "SVG – All Gears…"),
                                    command("export_svg_selected", "SVG – Selected…", {}, none),
                                    command("export_dxf_all", "DXF – All Gears…"),
                                    command("export_dxf_selected", "DXF – Selected…", {}, none),
                                    command("export_stl_selected", "STL – Selected…", {}, none),
                                    command("export_obj_selected", "OBJ – Selected…", {}, none)}),
                 kSeparator, command("share_link", "Copy Share Link"), kSeparator,
                 command("quit", "Exit")}),
        submenu("&Edit", {command("undo", "Undo", "Ctrl+Z", !state.canUndo),
                          command("redo", "Redo", "Ctrl+Y", !state.canRedo)}),
        submenu("&View",
                {check("view_2d", "2D", !in3d),
                 check("view_3d", "3D", in3d),
                 kSeparator,
                 command("zoom_all", "Fit All", "F"),
                 command("zoom_selection", "Zoom to Selection", "S", in3d),
                 command("zoom_connection", "Zoom to Connection", "C", in3d),
                 command("zoom_100", "Real Size (100%)", "1", in3d),
                 kSeparator,
                 {.id = "info", .label = "Info Box", .key = "I", .checked = state.info},
                 kSeparator,
                 check("set_grid", "Grid", state.grid),
                 check("set_guides", "Gear Guides", state.guides),
                 check("set_labels", "Gear Labels", state.labels),
                 check("set_centerMarks", "Center Marks", state.centerMarks),
                 check("set_curveTypes", "Curve Types", state.curveTypes, in3d),
                 check("set_bezierNodes", "Bézier Nodes", state.bezierNodes, in3d),
                 check("set_lineOfAction", "Line of Action", state.lineOfAction),
                 check("set_lostMotion", "Lost Motion", state.lostMotion),
                 kSeparator,
                 submenu("Unit System",
                         {check("units_metric", "Metric", state.unitSystem == UnitSystem::Metric),
                          check("units_imperial", "Imperial",
                                state.unitSystem == UnitSystem::Imperial)}),
                 submenu("Color Theme",
                         {check("theme_light", "Light", state.theme == Theme::Light),
                          check("theme_blueprint", "Blueprint", state.theme == Theme::Blueprint),
                          check("theme_dark", "Dark", state.theme == Theme::Dark)})}),
        submenu("&Help", website.empty()
                             ? std::vector{command("help", "Dentara Manual", "H"), kSeparator,
                                           command("about", "About Dentara")}
                             : std::vector{command("help", "Dentara Manual", "H"), kSeparator,
                                           command("website", std::string(website)), kSeparator,
                                           command("about", "About Dentara")}),
    };
}

// Depth-first search in tree order that returns the first match. An empty id never matches, so
// searching for "" gives null rather than a separator or submenu.
const MenuItem* findItem(const std::vector<MenuItem>& tree, std::string_view id) {
    for (const MenuItem& item : tree) {
        if (!item.id.empty() && item.id == id) return &item;
        // Recurses into every item's children, though only submenus have any. The returned pointer
        // points into `tree` and is valid only while that vector is unchanged.
        if (const MenuItem* inner = findItem(item.items, id)) return inner;
    }
    return nullptr;
}

}  // namespace dentara::ui
