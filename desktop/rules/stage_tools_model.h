// The rules of the stage's tool row and of the info box, apart from any widget: which tools show
// and how, and what the info box lists. Plain C++: the widgets only apply what these functions
// decide. The corner's two panels and their flags are app_panels.h's.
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
