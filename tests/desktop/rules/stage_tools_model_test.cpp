// The rules of the stage's corner and tool row without widgets: the info box and the manual
// exclude each other, a narrow window sends the manual to its own window and keeps the flags,
// a wider window shows a manual left wanted, the remembered values, which tools show in 2-D and
// 3-D, and what the info box lists.
#include "desktop/rules/stage_tools_model.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/train_fixtures.h"
#include "core/geometry/cache.h"
#include "core/solver/readouts.h"
#include "core/solver/train.h"
#include "desktop/rules/app_panels.h"

namespace dentara::ui {
namespace {

constexpr int kWide = 1280;
constexpr int kNarrow = 900;

TEST(CornerPanels, InfoAndManualExcludeEachOtherAndANarrowWindowOpensTheManualElsewhere) {
    struct Case {
        const char* name;
        CornerPanels before;
        bool help;  // switch the manual (else the info box)
        std::optional<bool> state;
        int width;
        CornerPanels after;
        bool ownWindow;
    };
    const Case cases[] = {
        {"info opens and closes the manual", {false, true}, false, {}, kWide, {true, false}, false},
        {"info flips off", {true, false}, false, {}, kWide, {false, false}, false},
        {"info off keeps the manual", {true, false}, false, false, kWide, {false, false}, false},
        {"manual opens and closes info", {true, false}, true, {}, kWide, {false, true}, false},
        {"manual flips off when shown", {false, true}, true, {}, kWide, {false, false}, false},
        {"narrow: own window, flags kept", {true, false}, true, {}, kNarrow, {true, false}, true},
        // Wanted but not shown in a narrow window: pressing Help wants it shown, which the
        // narrow window cannot, so it opens elsewhere and the flag stays wanted.
        {"narrow, wanted: own window", {false, true}, true, {}, kNarrow, {false, true}, true},
        {"narrow, asked off: flag cleared",
         {false, true},
         true,
         false,
         kNarrow,
         {false, false},
         false},
        {"exactly 1000 px shows the panel", {false, false}, true, true, 1000, {false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.help) {
            const HelpSwitch next = switchedHelp(c.before, c.state, c.width);
            EXPECT_EQ(next.panels, c.after);
            EXPECT_EQ(next.ownWindow, c.ownWindow);
        } else {
            EXPECT_EQ(switchedInfo(c.before, c.state), c.after);
        }
    }
}

TEST(CornerPanels, TheManualShowsOnlyWhileWantedInAWideWindowAndIsRememberedAsOneOrZero) {
    EXPECT_TRUE(manualShown({.helpWanted = true}, 1000));
    EXPECT_FALSE(manualShown({.helpWanted = true}, 999));
    EXPECT_FALSE(manualShown({.helpWanted = false}, kWide));
    EXPECT_EQ(rememberedPanels("1", "0"), (CornerPanels{.info = true, .helpWanted = false}));
    EXPECT_EQ(rememberedPanels(std::nullopt, "1"),
              (CornerPanels{.info = false, .helpWanted = true}));
    EXPECT_EQ(rememberedPanels("yes", std::nullopt), CornerPanels{}) << "hidden at the first run";
}

const ToolLook& look(const std::vector<ToolLook>& row, Tool tool) {
    return *std::ranges::find(row, tool, &ToolLook::tool);
}

TEST(ToolRow, ThreeDReplacesTheZoomsByProjectionAndOneFitAndUndoFollowsTheHistory) {
    const auto flat = toolRow({.canUndo = false, .canRedo = true, .infoShown = true});
    for (Tool t : {Tool::Fit, Tool::Selection, Tool::RealSize}) EXPECT_TRUE(look(flat, t).visible);
    for (Tool t : {Tool::Projection, Tool::Fit3d}) EXPECT_FALSE(look(flat, t).visible);
    EXPECT_FALSE(look(flat, Tool::Undo).enabled);
    EXPECT_TRUE(look(flat, Tool::Redo).enabled);
    EXPECT_TRUE(look(flat, Tool::Info).checked);
    EXPECT_FALSE(look(flat, Tool::Help).checked);
    EXPECT_TRUE(look(flat, Tool::View2d).checked);
    EXPECT_FALSE(look(flat, Tool::View3d).enabled) << "no 3-D view to switch to";
    EXPECT_EQ(look(flat, Tool::Undo).tooltip, "Undo (Ctrl/Cmd+Z)");
    EXPECT_EQ(look(flat, Tool::Help).tooltip,
              "Show / hide the user manual (H) · Shift: open it in a new tab");

    const auto deep = toolRow({.viewMode = document::ViewMode::ThreeD,
                               .view3dAvailable = true,
                               .projection = document::Projection::Perspective,
                               .manualShown = true});
    for (Tool t : {Tool::Fit, Tool::Selection, Tool::RealSize}) EXPECT_FALSE(look(deep, t).visible);
    EXPECT_TRUE(look(deep, Tool::Fit3d).visible);
    EXPECT_EQ(look(deep, Tool::Projection).label, "Perspective");
    EXPECT_EQ(look(deep, Tool::Projection).tooltip, "") << "perspective has no tooltip";
    EXPECT_TRUE(look(deep, Tool::View3d).checked);
    EXPECT_TRUE(look(deep, Tool::Help).checked);

    // Left to right as the row shows them.
    std::vector<Tool> order;
    for (const ToolLook& l : flat) order.push_back(l.tool);
    EXPECT_EQ(order.front(), Tool::View2d);
    EXPECT_EQ(order.back(), Tool::Info);
}

TEST(InfoBox, ListsTheSelectedObjectsDetailsThenItsWarnings) {
    using document::Connection;
    using document::Kind;
    using document::fixtures::gear;
    // A 6-tooth pinion is undercut; its mate carries the mesh's rows.
    auto doc =
        document::fixtures::makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    gear(doc, 1).N = 6;
    geometry::GeometryCache cache;
    const solver::Train train = solver::refreshTrain(doc, cache, {});
    const units::UnitContext metric{};
    doc.selectedId.reset();

    const InfoBoxContent none = infoBoxContent(doc, train.geo, train.kin, train.loads, metric);
    EXPECT_EQ(none.remark, kNoSelectionRemark);
    EXPECT_TRUE(none.rows.empty());

    doc.selectedId = ObjectId{1};
    const InfoBoxContent pinion = infoBoxContent(doc, train.geo, train.kin, train.loads, metric);
    EXPECT_TRUE(pinion.remark.empty());
    EXPECT_EQ(pinion.rows,
              solver::infoRows(doc, train.geo, train.kin, train.loads, ObjectId{1}, metric));
    ASSERT_FALSE(pinion.rows.empty());
    EXPECT_EQ(pinion.warnings, train.geo.warnings.at(ObjectId{1}));
    EXPECT_NE(std::ranges::find(pinion.warnings, "Undercut: consider a profile shift"),
              pinion.warnings.end());

    doc.selectedId = ObjectId{99};  // gone: like no selection
    EXPECT_EQ(infoBoxContent(doc, train.geo, train.kin, train.loads, metric).remark,
              kNoSelectionRemark);
}

}  // namespace
}  // namespace dentara::ui
