// The rules of the stage's tool row and of the two panels in the stage's top-right corner (the
// info box and the manual panel), apart from any widget: which tools show and how, which panel
// is shown, and what the remembered flags become when the user switches one. Plain C++: the
// widgets only apply what these functions decide.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "core/units/quantities.h"

namespace dentara::ui {

// The manual panel is shown only in a window at least this wide (px); a narrower window opens
// the manual in a window of its own instead.
inline constexpr int kManualPanelMinWindowWidth = 1000;

// The two remembered flags of the corner: whether the info box is shown, and whether the
// manual is wanted (shown while the window is wide enough).
struct CornerPanels {
    bool info = false;
    bool helpWanted = false;
    friend bool operator==(const CornerPanels&, const CornerPanels&) = default;
};

// The remembered flags from the stored values ("1" shown, anything else hidden).
CornerPanels rememberedPanels(const std::optional<std::string>& info,
                              const std::optional<std::string>& help);

// Whether the manual panel shows in a window `windowWidth` px wide.
bool manualShown(const CornerPanels& panels, int windowWidth);

// The info box switched on or off (flipped without a state); opening it closes the manual.
CornerPanels switchedInfo(CornerPanels panels, std::optional<bool> state);

struct HelpSwitch {
    CornerPanels panels;
    bool ownWindow = false;  // open the manual in a window of its own (the flags stay)
};

// The manual wanted or not (without a state: the opposite of what is shown now). Wanted in a
// window too narrow for the panel, it opens in its own window and nothing else changes;
// otherwise the flag follows and opening the manual closes the info box.
HelpSwitch switchedHelp(CornerPanels panels, std::optional<bool> state, int windowWidth);

// ---- The tool row ----------------------------------------------------------------------------

enum class Tool {
    View2d,
    View3d,
    Fit,
    Selection,
    RealSize,
    Projection,  // 3-D only: axonometric or perspective
    Fit3d,       // 3-D only
    Undo,
    Redo,
    Help,
    Info,
};

// What the tool row shows of the application.
struct ToolInput {
    document::ViewMode viewMode = document::ViewMode::TwoD;
    bool view3dAvailable = false;
    document::Projection projection = document::Projection::Axonometric;
    bool canUndo = false;
    bool canRedo = false;
    bool infoShown = false;
    bool manualShown = false;
};

// One tool as it shows now.
struct ToolLook {
    Tool tool = Tool::View2d;
    std::string label{};
    std::string tooltip{};  // empty when the tool has none
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // pressed
    friend bool operator==(const ToolLook&, const ToolLook&) = default;
};

// Every tool, left to right.
std::vector<ToolLook> toolRow(const ToolInput& input);

// ---- The info box ----------------------------------------------------------------------------

inline constexpr std::string_view kNoSelectionRemark = "Select an object to see its details.";

struct InfoBoxContent {
    std::string remark{};                 // shown instead of rows when nothing is selected
    std::vector<solver::InfoRow> rows{};  // the selected object's details, loads last
    std::vector<std::string> warnings{};  // its design warnings, in the warning colour
    friend bool operator==(const InfoBoxContent&, const InfoBoxContent&) = default;
};

InfoBoxContent infoBoxContent(const document::Document& doc, const pass::GeometryResult& geo,
                              const solver::Kinematics& kin, const solver::Loads& loads,
                              const units::UnitContext& context);

}  // namespace dentara::ui
