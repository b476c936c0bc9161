// Export selection, names, MIME types, the refusals, and parts that cannot be drawn.
#include "export/export_file.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "export/dxf_writer.h"
#include "export/export_fixtures.h"
#include "export/svg_writer.h"
#include "support/consumers.h"

namespace dentara::exports {
namespace {

using document::Kind;
using document::fixtures::makeTrain;

// The document is taken by value so it can be moved into the solved design that is built from it.
std::string selectedName(document::Document doc, std::string_view extension,
                         std::span<const double> thetas = {}) {
    const testing::SolvedDesign d(std::move(doc));
    return exportName(fixtures::inputOf(d, thetas), ExportScope::Selected, extension);
}

TEST(ExportName, NamesTheSelectedObjectByItsKindAndFigures) {
    document::Document imperial = document::defaultDocument();
    imperial.settings.unitSystem = document::UnitSystem::Imperial;
    document::Document chain = makeTrain({{.id = 1, .kind = Kind::Chain}});
    auto& chainParams = std::get<document::ChainParams>(document::fixtures::at(chain, 1).params);
    chainParams.chain = "08A";
    // A copy of the chain document whose chain name holds dots, slashes and a backslash. The
    // expected name shows each of those characters replaced by an underscore, so the file name
    // carries no path separator.
    document::Document hostile = chain;
    std::get<document::ChainParams>(document::fixtures::at(hostile, 1).params).chain =
        "../../etc/passwd\\x";
    // In "length" mode the window holds the rack's own teeth.
    document::Document rack = makeTrain({{.id = 1, .kind = Kind::Rack}});
    std::get<document::RackParams>(document::fixtures::at(rack, 1).params).display =
        document::RackDisplay::Length;
    // With nothing selected, a Selected export falls back to the generic train name shown in the
    // last case.
    document::Document nothing = document::defaultDocument();
    nothing.selectedId.reset();

    struct Case {
        document::Document doc;
        std::string extension, name;
    };
    // The imperial name gives the diametral pitch 25.4 / module, so module 2 becomes P12.7. The
    // planetary and chain sets list the tooth counts of all their members, joined by hyphens.
    const Case cases[] = {
        {document::defaultDocument(), "svg", "dn_gear N15 M2 PA20.svg"},
        {imperial, "svg", "dn_gear N15 P12.7 PA20.svg"},
        {makeTrain({{.id = 1, .kind = Kind::Internal}}), "dxf", "dn_internalgear N30 M2 PA20.dxf"},
        {makeTrain({{.id = 1, .kind = Kind::Planetary}}), "dxf",
         "dn_planetarygearset N12-9-30 M2 PA20.dxf"},
        {chain, "dxf", "dn_chainwheelset N18-12 08A.dxf"},
        {hostile, "dxf", "dn_chainwheelset N18-12 ______etc_passwd_x.dxf"},
        {makeTrain({{.id = 1, .kind = Kind::Belt}}), "svg", "dn_beltwheelset N20-32 HTD5M.svg"},
        {rack, "svg", "dn_rack L16 M2 PA20.svg"},
        {nothing, "svg", "dn_gearset.svg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectedName(c.doc, c.extension), c.name);
    }
    // With All scope the generic name is used even though the default gear is selected.
    const testing::SolvedDesign d(document::defaultDocument());
    EXPECT_EQ(exportName(fixtures::inputOf(d), ExportScope::All, "svg"), "dn_gearset.svg");
}

TEST(ExportName, AFadedRackIsNamedAfterItsWindowsTeeth) {
    document::Document doc = makeTrain(
        {{.id = 1, .kind = Kind::Gear},
         {.id = 2, .kind = Kind::Rack, .parent = 1, .connection = document::Connection::Mesh}});
    doc.selectedId = ObjectId{2};
    const testing::SolvedDesign d(doc);
    // stateOf may return null; the ASSERT checks every link down to the window before the window
    // is read.
    const solver::ObjectState* s = solver::stateOf(d.kin, ObjectId{2});
    ASSERT_TRUE(s && s->rack && s->rack->window);
    const int teeth = s->rack->window->teeth;
    // Establishes that the window's count differs from the rack's own 16, so the expected name can
    // only come from the window.
    EXPECT_NE(teeth, 16);  // the object's own length in teeth plays no part
    EXPECT_EQ(exportName(fixtures::inputOf(d), ExportScope::Selected, "svg"),
              "dn_rack L" + std::to_string(teeth) + " M2 PA20.svg");
}

TEST(ExportFile, GivesTheFileItsNameAndType) {
    const testing::SolvedDesign d(document::defaultDocument());
    for (const auto& [format, type] :
         {std::pair{Format::Svg, "image/svg+xml"}, std::pair{Format::Dxf, "application/dxf"}}) {
        // Every format is exported with All scope, which gives the generic name with the extension
        // from formatName.
        const ExportOutcome result = exportFile(fixtures::inputOf(d), format, ExportScope::All);
        ASSERT_TRUE(result.outcome.ok);
        ASSERT_TRUE(result.result);
        EXPECT_EQ(result.result->type, type);
        EXPECT_EQ(result.result->name, "dn_gearset." + std::string(formatName(format)));
        EXPECT_FALSE(result.result->data.empty());
    }
    EXPECT_EQ(mimeType(Format::Stl), "model/stl");
    EXPECT_EQ(mimeType(Format::Obj), "text/plain");
}

TEST(ExportFile, RefusesWithOneOfItsSentences) {
    document::Document unselected = document::defaultDocument();
    unselected.selectedId.reset();
    const testing::SolvedDesign none(unselected);
    const testing::SolvedDesign gear(document::defaultDocument());
    // An empty geometry result: the document and kinematics are real, but no object has loops to
    // draw.
    const pass::GeometryResult noGeometry;

    struct Case {
        ExportInput input;
        Format format;
        ExportScope scope;
        const char* reason;
    };
    const Case cases[] = {
        {fixtures::inputOf(none), Format::Svg, ExportScope::Selected, kSelectFirst},
        {fixtures::inputOf(none), Format::Stl, ExportScope::Selected, kSelectFirst},
        // Objects without geometry are skipped, which leaves nothing.
        {{.doc = gear.doc, .geo = noGeometry, .kin = gear.kin, .thetas = {}},
         Format::Dxf,
         ExportScope::All,
         kNothingToExport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ExportOutcome result = exportFile(c.input, c.format, c.scope);
        EXPECT_FALSE(result.outcome.ok);
        EXPECT_EQ(result.outcome.reason, c.reason);
        // A refusal carries only its reason; no file result is attached.
        EXPECT_FALSE(result.result);
    }
    // With nothing selected, everything is still exported.
    EXPECT_TRUE(exportFile(fixtures::inputOf(none), Format::Svg, ExportScope::All).outcome.ok);
}

// The guide circle at r = 2 gives each part content besides its loops, so a part that is dropped
// is dropped for its loops alone.
scene::ScenePart partWith(std::string name, std::vector<Loop> world) {
    scene::ScenePart part{.name = std::move(name)};
    part.world = std::move(world);
    part.guides = {{.x = 0, .y = 0, .r = 2}};
    return part;
}

// A part without loops, with empty loops or with coordinates that are not numbers never reaches
// a file: the part (or the loop) is left out, and no "nan" or "inf" is ever written.
TEST(DrawableParts, KeepEmptyAndNonFinitePartsOutOfEveryFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Three cubic segments, each with four control points, which end back at the start point and
    // close the loop.
    const Loop square{{{{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                       {{3, 0}, {3, 1}, {3, 2}, {3, 3}},
                       {{3, 3}, {0, 0}, {0, 0}, {0, 0}}}};
    // A NaN in the first segment and an infinity in the second, so neither segment can be written.
    const Loop broken{{{{0, 0}, {nan, 0}, {1, 1}, {1, 1}}, {{1, 1}, {1, 1}, {0, inf}, {0, 0}}}};
    std::vector<scene::ScenePart> parts = {
        partWith("Empty", {}),
        partWith("Hollow", {Loop{}}),
        partWith("Broken", {broken}),
        partWith("Good", {square, broken, Loop{}}),
    };
    // The world is reset to no value, which is a different case from the empty loop list of
    // "Hollow".
    parts[0].world.reset();
    // Of the two marks, only the one that is fully finite is kept.
    parts[3].marks = {{{nan, 0}, {1, 1}}, {{0, 0}, {1, 1}}};
    // The label stroke loses its infinite point and keeps the two finite points around it.
    parts[3].labels = {{{0, 0}, {inf, 1}, {1, 1}}};

    const std::vector<scene::ScenePart> kept = drawableParts(parts);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "Good");
    EXPECT_EQ(kept[0].world->size(), 1u);
    EXPECT_EQ(kept[0].marks.size(), 1u);
    EXPECT_EQ(kept[0].labels[0].size(), 2u);

    std::ostringstream svg, dxf;
    // The writers get the unfiltered parts, so the checks below show that each writer leaves out
    // the bad parts itself.
    writeSvg(svg, parts, {});
    writeDxf(dxf, parts, {});
    for (const std::string& text : {svg.str(), dxf.str()}) {
        for (const char* bad : {"nan", "inf", "NaN", "Inf", "Empty", "Hollow", "Broken"})
            EXPECT_EQ(text.find(bad), std::string::npos) << bad;
        EXPECT_NE(text.find("Good"), std::string::npos);
    }
    EXPECT_TRUE(testing::rendersAtStatedSize(svg.str()));
    EXPECT_TRUE(testing::passesDxfAudit(dxf.str()));
    // The three bad parts alone leave nothing to draw.
    EXPECT_TRUE(drawableParts({parts[0], parts[1], parts[2]}).empty());
}

}  // namespace
}  // namespace dentara::exports
