// The DXF drawing: header, tables and entities, layer names and colours, flattening, and ezdxf
// auditing every file.
#include "export/dxf_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "export/export_fixtures.h"
#include "support/consumers.h"
#include "support/drawing_readers.h"

namespace dentara::exports {
namespace {

using testing::passesDxfAudit;

// Solves the document and exports every object as DXF. A failed build yields an empty string, so
// the parse assertions that follow fail instead of the test crashing.
std::string dxfOf(const document::Document& doc, std::span<const double> thetas = {}) {
    const testing::SolvedDesign d(doc);
    const auto result = buildExport(fixtures::inputOf(d, thetas), Format::Dxf, ExportScope::All);
    return result ? result->data : std::string();
}

// With centre marks, labels and guides off, only the gear's outline loops remain to be written.
document::Document plainDefault() {
    document::Document doc = document::defaultDocument();
    doc.settings.centerMarks = doc.settings.labels = doc.settings.guides = false;
    return doc;
}

TEST(DxfExport, TheDefaultGearIsOneClosedPolylineOnItsOwnLayer) {
    const std::string text = dxfOf(plainDefault());
    // Checks the fixed opening pairs of group code and value: the section, the AC1009 version, the
    // insertion base and the start of the extents. Any change in the writer's header order or
    // number format breaks this prefix.
    EXPECT_TRUE(
        text.starts_with("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSBASE\n"
                         "10\n0.0\n20\n0.0\n30\n0.0\n9\n$EXTMIN\n10\n-16.752553\n"));
    EXPECT_TRUE(text.ends_with("0\nENDSEC\n0\nEOF\n"));
    // The linetype table holds the single CONTINUOUS entry that the entities rely on.
    EXPECT_TRUE(text.find("0\nTABLE\n2\nLTYPE\n70\n1\n0\nLTYPE\n2\nCONTINUOUS\n70\n0\n3\nSolid "
                          "line\n72\n65\n73\n0\n40\n0.0\n0\nENDTAB\n") != std::string::npos);
    const auto dxf = testing::parseDxf(text);
    ASSERT_TRUE(dxf);
    EXPECT_TRUE(dxf->endsWithEof);
    // In DXF, $INSUNITS 4 means millimetres and $MEASUREMENT 1 means metric; the imperial test
    // below expects 1 and 0 instead.
    EXPECT_EQ(dxf->header.at("$INSUNITS"), "4");
    EXPECT_NE(text.find("$INSUNITS\n70\n4\n9\n$MEASUREMENT\n70\n1\n"), std::string::npos);
    // Layer "0" is always listed, followed by one layer for the single gear.
    EXPECT_EQ(dxf->layerCount, 2);
    const std::vector<std::pair<std::string, int>> layers = {{"0", 7}, {"Spur_Gear_1", 7}};
    EXPECT_EQ(dxf->layers, layers);
    // The toothed loop and the bore.
    ASSERT_EQ(dxf->polylines.size(), 2u);
    // Both loops (the teeth and the bore) are closed and sit on the part's own layer, not on "0".
    for (const auto& p : dxf->polylines) {
        EXPECT_TRUE(p.closed);
        EXPECT_EQ(p.layer, "Spur_Gear_1");
    }
    EXPECT_TRUE(dxf->lines.empty() && dxf->circles.empty());
    EXPECT_TRUE(passesDxfAudit(text));
}

TEST(DxfExport, MarksGuidesAndLabelsGoOnLayersOfTheirOwn) {
    const std::string text = dxfOf(document::defaultDocument());
    const auto dxf = testing::parseDxf(text);
    ASSERT_TRUE(dxf);
    // Marks, guides and texts each get a layer named after the part with a suffix, each with its
    // own colour index.
    const std::vector<std::pair<std::string, int>> layers = {{"0", 7},
                                                             {"Spur_Gear_1", 7},
                                                             {"Spur_Gear_1_marks", 1},
                                                             {"Spur_Gear_1_guides", 5},
                                                             {"Spur_Gear_1_texts", 7}};
    EXPECT_EQ(dxf->layers, layers);
    EXPECT_EQ(dxf->layerCount, 5);
    EXPECT_EQ(dxf->lines.size(), 2u);
    ASSERT_EQ(dxf->circles.size(), 4u);
    EXPECT_EQ(dxf->circles[2].r, 15);
    std::size_t labelStrokes = 0;
    // Label text is drawn as open stroke polylines on the texts layer, so these are counted apart
    // from the closed outline loops.
    for (const auto& p : dxf->polylines)
        if (p.layer == "Spur_Gear_1_texts") {
            EXPECT_FALSE(p.closed);
            ++labelStrokes;
        }
    EXPECT_GT(labelStrokes, 10u);
    EXPECT_TRUE(passesDxfAudit(text));
}

TEST(DxfExport, ImperialFilesDivideEveryLengthBy25Point4) {
    document::Document doc = document::defaultDocument();
    const auto metric = testing::parseDxf(dxfOf(doc));
    doc.settings.unitSystem = document::UnitSystem::Imperial;
    const std::string text = dxfOf(doc);
    const auto imperial = testing::parseDxf(text);
    ASSERT_TRUE(metric && imperial);
    // Inches for $INSUNITS and imperial for $MEASUREMENT.
    EXPECT_NE(text.find("$INSUNITS\n70\n1\n9\n$MEASUREMENT\n70\n0\n"), std::string::npos);
    ASSERT_EQ(imperial->circles.size(), metric->circles.size());
    // The file writes six decimals (as in the header's −16.752553), so 5e-7 is half of the last
    // written digit.
    for (std::size_t i = 0; i < metric->circles.size(); ++i)
        EXPECT_NEAR(imperial->circles[i].r, metric->circles[i].r / 25.4, 5e-7);
    // The outline's vertices; the labels differ, as imperial labels have other texts.
    ASSERT_EQ(imperial->polylines[0].points.size(), metric->polylines[0].points.size());
    // Vertex 3 of the first outline stands in for the whole outline; its label polylines cannot be
    // compared because their texts differ.
    const Point a = imperial->polylines[0].points[3], b = metric->polylines[0].points[3];
    EXPECT_NEAR(a.x, b.x / 25.4, 5e-7);
    EXPECT_NEAR(a.y, b.y / 25.4, 5e-7);
    EXPECT_TRUE(passesDxfAudit(text));
}

// Every closed polyline lies within the flattening tolerance max(0.0005, tolerance) of the
// geometry pass's outline, vertices and edge midpoints alike; a finer curve tolerance never
// flattens finer than 0.5 µm.
TEST(DxfExport, PolylinesFollowTheOutlinesOfEveryKindAndToothForm) {
    struct Case {
        bool twisted;
        double tolerance;
    };
    // The first case is flat and metric, with a tolerance coarser than the 0.0005 floor. The
    // second is twisted and imperial, with a tolerance finer than the floor, so the floor applies.
    for (const auto [twisted, tolerance] : {Case{false, 0.002}, Case{true, 0.0001}}) {
        SCOPED_TRACE(::testing::Message() << "twisted " << twisted << ", tol " << tolerance);
        document::Document doc = fixtures::everyKind(twisted);
        doc.settings.curveTolerance = tolerance;
        if (twisted) doc.settings.unitSystem = document::UnitSystem::Imperial;
        // k converts millimetres to file units: 1/25.4 for inches and 1 for millimetres.
        const double k = twisted ? 1 / 25.4 : 1;
        const testing::SolvedDesign d(doc);
        const std::vector<double> thetas = {2.1};
        const auto result =
            buildExport(fixtures::inputOf(d, thetas), Format::Dxf, ExportScope::All);
        ASSERT_TRUE(result);
        EXPECT_TRUE(passesDxfAudit(result->data));
        const auto dxf = testing::parseDxf(result->data);
        ASSERT_TRUE(dxf);

        // e = max(0.0005, tolerance): the first case gets 0.002 and the second 0.0005, not 0.0001.
        const double e = std::max(0.0005, tolerance);
        const std::vector<scene::ScenePart> parts = fixtures::drawnParts(d, thetas);
        std::size_t next = 0;  // outlines come first on each part's layer, in loop order
        for (const scene::ScenePart& part : parts) {
            SCOPED_TRACE(part.name);
            double worst = 0;
            std::size_t vertices = 0;
            for (const Loop& local : part.localLoops) {
                while (next < dxf->polylines.size() && !dxf->polylines[next].closed) ++next;
                ASSERT_LT(next, dxf->polylines.size());
                const testing::DxfPolyline& poly = dxf->polylines[next++];
                EXPECT_EQ(poly.layer, layerName(part.name));
                Polyline world;
                // Scaling by 1/k brings inch coordinates back to millimetres to compare with the
                // geometry pass's loops.
                for (const Point p : poly.points) world.push_back(p * (1 / k));
                std::vector<Segment> expected;
                for (const Segment& s : local.segments)
                    expected.push_back(fixtures::placed(part, s));
                worst = std::max(worst, fixtures::polygonDeviation(world, expected, e));
                vertices += poly.points.size();
            }
            // The extra 1e-6/k allows for six-decimal rounding in file units, which becomes
            // 2.54e-5 mm once an inch file is scaled back.
            EXPECT_LE(worst, e + 1e-6 / k);
            // Flattening at 0.5 µm rather than 0.1 µm keeps the vertex count sane.
            EXPECT_LT(vertices, 40000u);
        }
    }
}

TEST(DxfLayers, NamesAreCutTo31CharactersAndRegisteredOnce) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> layers;  // the table after layer "0"
    };
    const std::string longName = "An extremely long gear name, truly";  // 34 characters
    const Case cases[] = {
        // A part named "0" draws on layer "0", which the table lists once.
        {{"0"}, {"0_marks", "0_guides", "0_texts"}},
        // Both names cut to the same 31 characters: one layer for both; the marks layer of a
        // long name is cut to the same 31 characters too.
        {{longName, longName + "!"}, {"An_extremely_long_gear_name_tru"}},
        // Layer names compare without regard to case.
        {{"Gear", "GEAR"}, {"Gear", "Gear_marks", "Gear_guides", "Gear_texts"}},
        // A part named like another's marks layer shares that layer.
        {{"Gear", "Gear_marks"},
         {"Gear", "Gear_marks", "Gear_guides", "Gear_texts", "Gear_marks_marks",
          "Gear_marks_guides", "Gear_marks_texts"}},
    };
    // Each part gets a loop, a mark, a guide and a label, so every name asks for its main, marks,
    // guides and texts layers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        std::vector<scene::ScenePart> parts;
        for (const std::string& name : c.names) {
            scene::ScenePart part{.name = name};
            part.world = {{{{Point{0, 0}, Point{1, 0}, Point{1, 1}, Point{0, 1}}}}};
            part.marks = {{{0, 0}, {1, 1}}};
            part.guides = {{.x = 0, .y = 0, .r = 1}};
            part.labels = {{{0, 0}, {0, 1}}};
            parts.push_back(part);
        }
        std::ostringstream out;
        // writeDxf is called directly on the hand-made parts with default options, bypassing the
        // solver.
        writeDxf(out, parts, {});
        const auto dxf = testing::parseDxf(out.str());
        ASSERT_TRUE(dxf);
        std::vector<std::string> names;
        for (const auto& [name, colour] : dxf->layers) names.push_back(name);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), "0");
        EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), c.layers);
        // The count written in the layer table's header must equal the entries actually listed.
        EXPECT_EQ(dxf->layerCount, static_cast<int>(names.size()));
        for (const auto& p : dxf->polylines) EXPECT_LE(p.layer.size(), kMaxLayerName);
        EXPECT_TRUE(passesDxfAudit(out.str()));
    }
    // The suffix is added before the cut, so the long name's marks layer shortens to the same 31
    // characters as its main layer. The spaces in the name become underscores.
    EXPECT_EQ(layerName(longName + "_marks"), "An_extremely_long_gear_name_tru");
    // An empty name still gets a non-empty layer name.
    EXPECT_EQ(layerName(""), "_");
}

}  // namespace
}  // namespace dentara::exports
