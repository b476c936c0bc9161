// STL and OBJ through the export command: the selected object's parts at rest, each a closed
// solid on the plate, parts that cannot be closed left out with a warning, and the refusals.
// Every STL written here passes admesh.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/document/shared_parameters.h"
#include "core/document/train_fixtures.h"
#include "export/export_file.h"
#include "support/admesh_check.h"
#include "support/solved_design.h"

namespace dentara::exports {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;
using testing::SolvedDesign;

// Exports with ExportScope::Selected, so only the document's selected object reaches the file.
// With no thetas given the drive angles are empty, which is the baseline the rest-pose test
// compares a turned drive against.
ExportOutcome exportOf(const SolvedDesign& d, Format format, std::span<const double> thetas = {}) {
    return exportFile({.doc = d.doc, .geo = d.geo, .kin = d.kin, .thetas = thetas}, format,
                      ExportScope::Selected);
}

// Assembles the little-endian 32-bit count stored at bytes 80 to 83, just after the binary STL
// header, starting from the highest byte. For example, bytes 0x10 0x02 0 0 give 0x0210 = 528. The
// caller must first make sure the text holds at least 84 bytes.
std::uint32_t triangleCount(const std::string& stl) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(stl[80 + i]);
    return v;
}

// Counts object statements by searching for "\no ", so an "o " at the very start of the text would
// not be counted.
int objects(const std::string& obj) {
    int n = 0;
    for (size_t at = obj.find("\no "); at != std::string::npos; at = obj.find("\no ", at + 1)) ++n;
    return n;
}

// parts is the number of solids that admesh must find in the STL and that must appear as "o" lines
// in the OBJ.
struct Design {
    std::string name;
    document::Document doc;
    int parts;  // solids in the file
};

// One design of every kind, the selected object first in each.
std::vector<Design> designs() {
    std::vector<Design> out;
    out.push_back({"default gear", document::defaultDocument(), 1});
    for (const auto form : {document::HelixForm::Helical, document::HelixForm::Herringbone,
                            document::HelixForm::Double}) {
        document::Document doc =
            makeTrain({{.id = 1, .kind = Kind::Gear},
                       {.id = 2, .kind = Kind::Gear, .parent = 1, .connection = Connection::Mesh}});
        document::fixtures::gear(doc, 1) = {.N = 40,
                                            .hole = {.type = document::HoleType::Keyway, .d = 12},
                                            .screws = {.count = 6, .r = 24, .d = 3}};
        // The helix is propagated from object 1 to its mesh partner, but only object 1 is
        // selected, so each twisted design exports one solid.
        document::propagateHelix(doc, ObjectId{1}, {.form = form, .angle = 25 * document::kDegree});
        out.push_back({std::string(document::toString(form)) + " gear", doc, 1});
    }
    out.push_back({"ring", makeTrain({{.id = 1, .kind = Kind::Internal}}), 1});
    // A planetary set exports five solids: its ring, its sun and its three planets.
    out.push_back({"planetary", makeTrain({{.id = 1, .kind = Kind::Planetary}}), 5});
    for (const auto display :
         {document::RackDisplay::Fade, document::RackDisplay::Cut, document::RackDisplay::Length}) {
        document::Document doc = makeTrain({{.id = 1, .kind = Kind::Rack},
                                            {.id = 2,
                                             .kind = Kind::Gear,
                                             .parent = 1,
                                             .connection = Connection::Mesh,
                                             .angle = 10}});
        // Each rack display mode must still give a single closed solid.
        std::get<document::RackParams>(document::fixtures::at(doc, 1).params).display = display;
        document::propagateHelix(doc, ObjectId{1}, {.form = document::HelixForm::Double});
        out.push_back({"rack " + std::string(document::toString(display)), doc, 1});
    }
    document::Document chain = makeTrain({{.id = 1, .kind = Kind::Chain}});
    auto& wheels = std::get<document::ChainParams>(document::fixtures::at(chain, 1).params).wheels;
    // Wheel A gets a hub on both sides and wheel B a hub on one side; the set exports as two
    // solids.
    wheels[0].hub = {.side = document::HubSide::Both, .d = 16, .w = 10};
    wheels[1].hub = {.side = document::HubSide::One, .d = 12, .w = 8};
    out.push_back({"chain set", chain, 2});
    out.push_back({"belt set", makeTrain({{.id = 1, .kind = Kind::Belt}}), 2});
    return out;
}

TEST(MeshExport, EveryKindExportsCleanClosedSolids) {
    for (const Design& design : designs()) {
        SCOPED_TRACE(design.name);
        const SolvedDesign d(design.doc);
        const ExportOutcome stl = exportOf(d, Format::Stl);
        // ASSERT rather than EXPECT, so that a refused export stops this design before result is
        // dereferenced.
        ASSERT_TRUE(stl.outcome.ok) << stl.outcome.reason;
        ASSERT_TRUE(stl.result);
        EXPECT_TRUE(stl.warnings.empty());
        EXPECT_EQ(stl.result->type, "model/stl");
        EXPECT_EQ(stl.result->name.substr(stl.result->name.size() - 4), ".stl");
        const std::string& data = stl.result->data;
        ASSERT_GE(data.size(), 84u);
        // A binary STL is an 84-byte header followed by 50 bytes per triangle, so 1000 triangles
        // make 50084 bytes. A mismatch means the stored count and the body disagree.
        EXPECT_EQ(data.size(), 84 + 50 * size_t(triangleCount(data)));
        EXPECT_TRUE(testing::admeshClean(data, design.parts));

        const ExportOutcome obj = exportOf(d, Format::Obj);
        ASSERT_TRUE(obj.result);
        EXPECT_EQ(obj.result->type, "text/plain");
        // The OBJ must hold one "o" line per solid, the same count admesh found in the STL.
        EXPECT_EQ(objects(obj.result->data), design.parts);
    }
}

TEST(MeshExport, TheFileIsTheRestPoseWhateverTheDriveAngles) {
    const SolvedDesign d(makeTrain({{.id = 1, .kind = Kind::Planetary}}));
    // A single drive angle of 1.234 must produce the same file as no angles at all, because the
    // export always writes the rest pose.
    const double turned[] = {1.234};
    EXPECT_EQ(exportOf(d, Format::Stl, turned).result, exportOf(d, Format::Stl).result);
    EXPECT_EQ(exportOf(d, Format::Stl).result->name, "dn_planetarygearset N12-9-30 M2 PA20.stl");
}

TEST(MeshExport, RefusesWithNothingSelected) {
    SolvedDesign d(document::defaultDocument());
    // With the selection cleared, the export refuses with a reason and produces no result.
    d.doc.selectedId.reset();
    const ExportOutcome outcome = exportOf(d, Format::Stl);
    EXPECT_EQ(outcome.outcome.reason, "Select an object first.");
    EXPECT_FALSE(outcome.result);
}

TEST(MeshExport, APartThatCannotBeClosedIsLeftOutAndNamed) {
    // Screw holes under the edge of wheel A's hub: its faces cannot be closed round both.
    document::Document doc = makeTrain({{.id = 1, .kind = Kind::Chain}});
    auto& wheel = std::get<document::ChainParams>(document::fixtures::at(doc, 1).params).wheels[0];
    // The hub has diameter 18, so its edge is at radius 9. The screw circle at r = 9 therefore
    // puts each hole across that edge, and the outlines cross.
    wheel.hub = {.side = document::HubSide::One, .d = 18, .w = 8};
    wheel.screws = {.count = 4, .r = 9, .d = 2};
    const SolvedDesign d(doc);
    const ExportOutcome stl = exportOf(d, Format::Stl);
    ASSERT_TRUE(stl.outcome.ok);
    const std::vector<std::string> expected = {
        "Chain Wheel Set 1 sprocket A was left out: its outlines touch or cross, so its solid "
        "could not be closed."};
    // The same warning must be reported both on the outcome and on the result it carries.
    EXPECT_EQ(stl.warnings, expected);
    EXPECT_EQ(stl.result->warnings, expected);
    // Only wheel B remains in the file, so admesh must find a single solid.
    EXPECT_TRUE(testing::admeshClean(stl.result->data, 1));

    // With wheel B in the same state nothing is left: nothing to export, and still the reasons.
    std::get<document::ChainParams>(document::fixtures::at(doc, 1).params).wheels[1] = wheel;
    const SolvedDesign both(doc);
    const ExportOutcome none = exportOf(both, Format::Obj);
    // Once every part is left out, the export refuses, yet it still reports one warning per
    // dropped part.
    EXPECT_EQ(none.outcome.reason, "Nothing to export.");
    EXPECT_EQ(none.warnings.size(), 2u);
}

}  // namespace
}  // namespace dentara::exports
