// The SVG drawing: its figures, ids and groups, exact Béziers read back from the file, and
// librsvg rendering every document at the size it states.
#include "export/svg_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "export/export_fixtures.h"
#include "support/consumers.h"
#include "support/drawing_readers.h"

namespace dentara::exports {
namespace {

using testing::rendersAtStatedSize;

// Solves the document, exports every part as SVG and returns the text. A failed export gives an
// empty string, so the test's checks fail instead of dereferencing an empty result.
std::string svgOf(const document::Document& doc, std::span<const double> thetas = {}) {
    const testing::SolvedDesign d(doc);
    const auto result = buildExport(fixtures::inputOf(d, thetas), Format::Svg, ExportScope::All);
    return result ? result->data : std::string();
}

bool has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// The expected header is matched as one exact prefix, so any change to the declaration, the
// generator comment, the size, the root group's style or the first path's id fails here.
TEST(SvgExport, TheDefaultGearHasTheStatedExtentAndCentre) {
    const std::string svg = svgOf(document::defaultDocument());
    EXPECT_TRUE(has(svg,
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Generator: Dentara 3 -->\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                    "width=\"43.75678mm\" height=\"43.92573mm\" "
                    "viewBox=\"0 0 43.75678 43.92573\">\n"
                    "<g id=\"parts\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.1\">\n"
                    "<path id=\"Spur_Gear_1\" d=\"M"))
        << svg.substr(0, 400);
    // The guide circles are centred on the gear, 5 mm in from the extent's corner.
    EXPECT_TRUE(has(svg, "<circle cx=\"21.75255\" cy=\"21.96287\" r=\"15\"/>"));
    // The guides are dashed with 1 mm on and 1 mm off in metric files.
    EXPECT_TRUE(has(svg, "stroke-dasharray=\"1 1\""));
    // Every group is closed before the root element, and the file ends with a newline.
    EXPECT_TRUE(svg.ends_with("</g>\n</svg>\n"));
    EXPECT_TRUE(rendersAtStatedSize(svg));
}

// Every length is divided by 25.4 and rounded to five decimals. For example, 43.75678 mm / 25.4 =
// 1.72271 in, a 0.1 mm stroke gives 0.00394, and a 1 mm dash gives 0.03937.
TEST(SvgExport, ImperialFilesAreInInches) {
    document::Document doc = document::defaultDocument();
    doc.settings.unitSystem = document::UnitSystem::Imperial;
    const std::string svg = svgOf(doc);
    EXPECT_TRUE(
        has(svg, "width=\"1.72271in\" height=\"1.72936in\" viewBox=\"0 0 1.72271 1.72936\""));
    EXPECT_TRUE(has(svg, "stroke-width=\"0.00394\""));
    EXPECT_TRUE(has(svg, "stroke-dasharray=\"0.03937 0.03937\""));
    EXPECT_TRUE(rendersAtStatedSize(svg));
}

// The search resumes one character past each match, so overlapping occurrences are counted too.
int count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST(SvgExport, MarksLabelsAndGuidesHaveTheirOwnGroups) {
    struct Case {
        bool marks, labels, guides;
        int groups;
    };
    // The parts group is always present, and each enabled layer adds one group. The third case
    // turns on labels and guides together, giving 1 + 1 + 1 = 3.
    for (const Case c : {Case{false, false, false, 1}, Case{true, false, false, 2},
                         Case{false, true, true, 3}, Case{true, true, true, 4}}) {
        SCOPED_TRACE(c.groups);
        document::Document doc = document::defaultDocument();
        doc.settings.centerMarks = c.marks;
        doc.settings.labels = c.labels;
        doc.settings.guides = c.guides;
        const std::string svg = svgOf(doc);
        EXPECT_EQ(count(svg, "<g "), c.groups);
        EXPECT_EQ(count(svg, "</g>"), c.groups);
        EXPECT_EQ(has(svg, "<g id=\"center-marks\" fill=\"none\" stroke=\"#c00\""), c.marks);
        EXPECT_EQ(has(svg,
                      "<g id=\"labels\" fill=\"none\" stroke=\"#06c\" stroke-width=\"0.1\" "
                      "stroke-linecap=\"square\">\n<path d=\"M"),
                  c.labels);
        // The default gear's guide layer holds four circles.
        EXPECT_EQ(count(svg, "<circle "), c.guides ? 4 : 0);
        // Only mark and label paths have no id right after "<path". The part outline starts `<path
        // id=`, so it is not counted here. Marks add two such paths and labels add one.
        EXPECT_EQ(count(svg, "<path d=\"M"), (c.marks ? 2 : 0) + (c.labels ? 1 : 0));
        EXPECT_TRUE(rendersAtStatedSize(svg));
    }
}

// Characters that are not allowed become one underscore per run. An id that does not start with a
// letter or underscore gets a leading "_", and an empty name gives "_". Repeats get _2, _3 and so
// on. A suffix that would clash with an id already taken is suffixed again, so the second "Gear"
// becomes "Gear_2" and a later "Gear_2" becomes "Gear_2_2".
TEST(SvgIds, AreSafeValidAndUnique) {
    struct Case {
        std::vector<std::string> names, ids;
    };
    const Case cases[] = {
        {{"Spur Gear 1"}, {"Spur_Gear_1"}},
        {{"a/b, c"}, {"a_b_c"}},
        {{"Motor \"A\"\n\xE2\x9A\x99 x"}, {"Motor_A_x"}},
        {{"1st", "-x", "", "_ok"}, {"_1st", "_-x", "_", "_ok"}},
        {{"Gear", "Gear", "Gear_2", "Gear"}, {"Gear", "Gear_2", "Gear_2_2", "Gear_3"}},
        {{"a b", "a  b"}, {"a_b", "a_b_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.front());
        std::vector<scene::ScenePart> parts;
        // Only the name is set, so the ids depend on names alone.
        for (const std::string& name : c.names) parts.push_back({.name = name});
        EXPECT_EQ(svgIds(parts), c.ids);
    }
}

// Every outline in the file, read back as cubic Béziers and put back into the world, lies
// within the curve tolerance of the geometry pass's outline; here in fact within the 5-decimal
// rounding of the file. Straight segments are written "L", every other one "C".
TEST(SvgExport, OutlinesReadBackAsTheExactBeziersOfEveryKindAndToothForm) {
    // Every combination of twisted tooth form and unit system is checked.
    for (const bool twisted : {false, true})
        for (const auto units : {document::UnitSystem::Metric, document::UnitSystem::Imperial}) {
            SCOPED_TRACE(::testing::Message()
                         << "twisted " << twisted << ", units " << document::toString(units));
            document::Document doc = fixtures::everyKind(twisted);
            doc.settings.unitSystem = units;
            const testing::SolvedDesign d(doc);
            // The same theta list feeds both the export and drawnParts, so the file and the
            // expected outlines describe the same pose.
            const std::vector<double> thetas = {0.9};
            const auto result =
                buildExport(fixtures::inputOf(d, thetas), Format::Svg, ExportScope::All);
            ASSERT_TRUE(result);
            const std::string& svg = result->data;
            EXPECT_TRUE(rendersAtStatedSize(svg));

            const std::vector<scene::ScenePart> parts = fixtures::drawnParts(d, thetas);
            const std::vector<testing::SvgPath> paths = testing::svgPaths(svg);
            // The first parts.size() paths are taken as the part outlines, in part order. Any
            // further paths are extra drawing.
            ASSERT_GE(paths.size(), parts.size());
            const std::vector<std::string> ids = svgIds(parts);
            // The page's corner, as the file states it: the outlines' extent less the margin.
            const auto box = outlineExtent(parts);
            ASSERT_TRUE(box);
            // k converts millimetres to file units: 1 in metric, 1/25.4 in imperial.
            const double k = units == document::UnitSystem::Imperial ? 1 / 25.4 : 1;
            const double X0 = box->x0 - 5, Y1 = box->y1 + 5;
            // File y grows downward, so y is flipped against the top edge Y1. For example, an
            // imperial file point at x = 1 lies at 25.4 mm + X0 in the world.
            const auto world = [&](Point p) { return Point{p.x / k + X0, Y1 - p.y / k}; };
            std::set<std::string> kinds;
            for (std::size_t i = 0; i < parts.size(); ++i) {
                SCOPED_TRACE(parts[i].name);
                const testing::SvgPath& path = paths[i];
                EXPECT_EQ(path.id, ids[i]);
                ASSERT_EQ(path.loops.size(), parts[i].localLoops.size());
                std::size_t n = 0;
                double worst = 0;
                for (std::size_t l = 0; l < path.loops.size(); ++l) {
                    const Loop& local = parts[i].localLoops[l];
                    ASSERT_EQ(path.loops[l].segments.size(), local.segments.size());
                    // n runs across all loops of the part, because path.kinds holds one letter per
                    // segment for the whole path.
                    for (std::size_t s = 0; s < local.segments.size(); ++s, ++n) {
                        Segment read = path.loops[l].segments[s];
                        read = {world(read.p0), world(read.p1), world(read.p2), world(read.p3)};
                        const Segment expected = fixtures::placed(parts[i], local.segments[s]);
                        worst = std::max(worst, fixtures::segmentDeviation(read, expected));
                        EXPECT_EQ(path.kinds[n],
                                  geometry::isStraight(local.segments[s]) ? 'L' : 'C');
                        kinds.insert(std::string(1, path.kinds[n]));
                    }
                }
                // The error allowed is half-unit rounding at five decimals in file units, measured
                // in world millimetres. In imperial files that is 1e-5 in = 0.000254 mm.
                EXPECT_LE(worst, 1e-5 / k);
                EXPECT_LE(worst, d.doc.settings.curveTolerance);
            }
            // Across the whole design, both straight and curved segments must occur.
            EXPECT_EQ(kinds, (std::set<std::string>{"C", "L"}));
        }
}

}  // namespace
}  // namespace dentara::exports
