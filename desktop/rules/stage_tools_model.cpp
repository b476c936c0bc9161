/*
 * Turns application state into the look of each stage tool and the contents of the info box,
 * without touching any widget. toolRow maps a ToolInput to one ToolLook per Tool in a fixed order.
 * The 2D-only and 3D-only tools are hidden rather than left out, so the row keeps its length in
 * either view. infoBoxContent returns a remark when nothing valid is selected, else the solver's
 * rows for the selection plus any geometry warnings filed under its id.
 */
#include "desktop/rules/stage_tools_model.h"

#include "core/solver/readouts.h"

namespace dentara::ui {

std::vector<ToolLook> toolRow(const ToolInput& in) {
    // in3d decides which view tools show: Fit, Selection and 100% only in 2D, Projection and Fit3d
    // only in 3D.
    const bool in3d = in.viewMode == document::ViewMode::ThreeD;
    // The Projection tool names the current projection; in perspective its tooltip is empty, which
    // ToolLook treats as no tooltip.
    const bool perspective = in.projection == document::Projection::Perspective;
    // Fields left unset keep ToolLook's defaults (visible, enabled, unchecked), so Undo and Redo
    // always show and only their enabled flag varies.
    return {
        {.tool = Tool::View2d, .label = "2D", .tooltip = "The 2D editor", .checked = !in3d},
        {.tool = Tool::View3d,
         .label = "3D",
         .tooltip = "3D settings: tooth form, helix and face width of the selected layer (Esc "
                    "goes back)",
         .enabled = in.view3dAvailable,
         .checked = in3d},
        {.tool = Tool::Fit,
         .label = "Fit",
         .tooltip = "Fit everything (F / double-click)",
         .visible = !in3d},
        {.tool = Tool::Selection,
         .label = "Selection",
         .tooltip = "Zoom to the selected object (S)",
         .visible = !in3d},
        {.tool = Tool::RealSize,
         .label = "100%",
         .tooltip = "Real size: 1 mm on screen is 1 mm at 96 px per inch (1)",
         .visible = !in3d},
        {.tool = Tool::Projection,
         .label = perspective ? "Perspective" : "Axonometric",
         .tooltip = perspective ? "" : "Parallel projection: sizes don't shrink with distance",
         .visible = in3d},
        {.tool = Tool::Fit3d, .label = "Fit", .tooltip = "Fit the layer (F)", .visible = in3d},
        {.tool = Tool::Undo,
         .label = "Undo",
         .tooltip = "Undo (Ctrl/Cmd+Z)",
         .enabled = in.canUndo},
        {.tool = Tool::Redo,
         .label = "Redo",
         .tooltip = "Redo (Ctrl/Cmd+Shift+Z)",
         .enabled = in.canRedo},
        {.tool = Tool::Help,
         .label = "Help",
         .tooltip = "Show / hide the user manual (H) · Shift: open it in a new tab",
         .checked = in.manualShown},
        {.tool = Tool::Info,
         .label = "Info",
         .tooltip = "Show / hide the details of the selected object (I)",
         .checked = in.infoShown},
    };
}

InfoBoxContent infoBoxContent(const document::Document& doc, const pass::GeometryResult& geo,
                              const solver::Kinematics& kin, const solver::Loads& loads,
                              const units::UnitContext& context) {
    // A selectedId that no longer names an object in the document counts as no selection, so
    // infoRows is only asked about an existing object.
    if (!doc.selectedId || !document::findObject(doc, *doc.selectedId))
        return {.remark = std::string(kNoSelectionRemark)};
    const ObjectId id = *doc.selectedId;
    InfoBoxContent content{.rows = solver::infoRows(doc, geo, kin, loads, id, context)};
    // Warnings are keyed by object id; an object without an entry keeps an empty warning list.
    if (const auto it = geo.warnings.find(id); it != geo.warnings.end())
        content.warnings = it->second;
    return content;
}

}  // namespace dentara::ui
