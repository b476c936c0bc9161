// STL and OBJ files: the layout on the plate, the exact binary layout, unit scaling, numbering
// across parts, and parts that have no sound solid. Every STL written here passes admesh.
#include "export/mesh_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <sstream>

#include "core/document/train_fixtures.h"
#include "core/geometry/curves.h"
#include "scene/compose.h"
#include "solids/build_solid.h"
#include "support/admesh_check.h"
#include "support/mesh_checks.h"
#include "support/solved_design.h"

namespace dentara::exports {
namespace {

using document::Kind;
using testing::SolvedDesign;

// The selected object's parts at rest, as the mesh export takes them.
std::vector<scene::ScenePart> selectedParts(const SolvedDesign& d) {
    // The parts are composed with Scope::Selected and empty drive angles, which gives the selected
    // object's parts at their rest poses.
    scene::RecordNumbers numbers;
    return scene::composeScene({.doc = d.doc, .geo = d.geo, .kin = d.kin, .units = {}},
                               {.scope = scene::Scope::Selected, .ids = {}}, {}, {}, numbers);
}

// Writes the parts into a string stream and moves the buffer out.
std::string stlOf(const std::vector<PrintedPart>& parts, ExportOptions options = {}) {
    std::ostringstream out;
    writeStl(out, parts, options);
    return std::move(out).str();
}

std::string objOf(const std::vector<PrintedPart>& parts, ExportOptions options = {}) {
    std::ostringstream out;
    writeObj(out, parts, options);
    return std::move(out).str();
}

// Reads a little-endian 32-bit value at any byte offset, assembling it from the highest byte down.
std::uint32_t uint32At(const std::string& bytes, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[at + i]);
    return v;
}

// Reinterprets the 32 bits as a float; memcpy does this without breaking the language's aliasing
// rules.
float floatAt(const std::string& bytes, size_t at) {
    const std::uint32_t bits = uint32At(bytes, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The bounds start at opposite infinities, so the first point sets every one of them. There is no
// z1, because the tests only check that a part rests on z = 0.
struct Box {
    double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY, z0 = INFINITY;
};

Box boxOf(const Mesh& mesh) {
    Box b;
    for (const Point3& p : mesh.positions) {
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        b.z0 = std::min(b.z0, p.z);
    }
    return b;
}

// Tolerances below 0.005 are raised to 0.005, and larger ones such as 0.02 are kept. Zero and NaN
// fall back to 0.01.
TEST(MeshTolerance, NeverFinerThanFiveMicrometres) {
    EXPECT_EQ(meshTolerance(0.002), 0.005);
    EXPECT_EQ(meshTolerance(0.02), 0.02);
    EXPECT_EQ(meshTolerance(0), 0.01);
    EXPECT_EQ(meshTolerance(NAN), 0.01);
}

TEST(WriteStl, SpurGearRestsAtTheOriginInExactlyTheBinaryLayout) {
    const SolvedDesign d(document::defaultDocument());
    const PrintLayout layout = layoutForPrint(selectedParts(d), meshTolerance(0.002));
    ASSERT_EQ(layout.parts.size(), 1u);
    EXPECT_TRUE(layout.warnings.empty());
    const Mesh& mesh = layout.parts[0].mesh;
    ASSERT_TRUE(testing::closedManifold(mesh));
    const Box box = boxOf(mesh);
    // Laid out for print, the part starts at x = 0, rests on z = 0, and is centred across y.
    EXPECT_EQ(box.x0, 0);
    EXPECT_EQ(box.z0, 0);
    EXPECT_NEAR(box.y0, -box.y1, 1e-9);  // its axis on y = 0

    const std::string stl = stlOf(layout.parts);
    const size_t n = mesh.triangles.size();
    ASSERT_EQ(stl.size(), 84 + 50 * n);
    // The 80-byte header holds "Dentara 3 STL" and then only NULs. The first substring includes
    // the first NUL, and the second checks bytes 13 to 79.
    EXPECT_EQ(stl.substr(0, 14), std::string("Dentara 3 STL") + '\0');
    EXPECT_EQ(stl.substr(13, 67), std::string(67, '\0'));
    EXPECT_EQ(uint32At(stl, 80), n);
    // Every 97th triangle is checked. Each 50-byte record holds the normal in bytes 0 to 11, three
    // vertices of 12 bytes each from byte 12, and two attribute bytes at 48.
    for (size_t k = 0; k < n; k += 97) {
        const size_t at = 84 + 50 * k;
        const Triangle& t = mesh.triangles[k];
        const float nx = floatAt(stl, at), ny = floatAt(stl, at + 4), nz = floatAt(stl, at + 8);
        EXPECT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1, 1e-6);
        for (int c = 0; c < 3; ++c) {
            const Point3& p = mesh.positions[t[c]];
            // Each coordinate must equal exactly the float conversion of the mesh's double value.
            EXPECT_EQ(floatAt(stl, at + 12 + 12 * c), float(p.x));
            EXPECT_EQ(floatAt(stl, at + 16 + 12 * c), float(p.y));
            EXPECT_EQ(floatAt(stl, at + 20 + 12 * c), float(p.z));
        }
        EXPECT_EQ(stl[at + 48], '\0');
        EXPECT_EQ(stl[at + 49], '\0');
    }
    EXPECT_TRUE(testing::admeshClean(stl, 1));
}

TEST(LayoutForPrint, PlanetarySetStandsInARowFiveMillimetresApart) {
    document::Document doc = document::fixtures::makeTrain({{.id = 1, .kind = Kind::Planetary}});
    const SolvedDesign d(doc);
    const std::vector<scene::ScenePart> parts = selectedParts(d);
    ASSERT_EQ(parts.size(), 5u);  // ring, sun, three planets
    const PrintLayout layout = layoutForPrint(parts, 0.005);
    ASSERT_EQ(layout.parts.size(), 5u);
    double expectedStart = 0;
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        SCOPED_TRACE(layout.parts[i].name);
        // The layout keeps the order and names of the composed parts.
        EXPECT_EQ(layout.parts[i].name, parts[i].name);
        ASSERT_TRUE(testing::closedManifold(layout.parts[i].mesh));
        const Box box = boxOf(layout.parts[i].mesh);
        // Each part starts 5 mm past the previous part's largest x. For example, a ring spanning 0
        // to 70 puts the sun's x0 at 75.
        EXPECT_NEAR(box.x0, expectedStart, 1e-9);
        EXPECT_EQ(box.z0, 0);
        expectedStart = box.x1 + 5;
    }
    EXPECT_TRUE(testing::admeshClean(stlOf(layout.parts), 5));
}

TEST(WriteStl, ImperialDividesCoordinatesButNotNormals) {
    const SolvedDesign d(document::defaultDocument());
    const PrintLayout layout = layoutForPrint(selectedParts(d), 0.005);
    const std::string mm = stlOf(layout.parts);
    const std::string in = stlOf(layout.parts, {.unitSystem = document::UnitSystem::Imperial});
    ASSERT_EQ(mm.size(), in.size());
    // Steps 650 bytes at a time, which checks every 13th record. Its first 3 floats, the normal,
    // must be unchanged, and the next 9, the vertices, must be divided by 25.4.
    for (size_t at = 84; at < mm.size(); at += 50 * 13) {
        for (int f = 0; f < 3; ++f) EXPECT_EQ(floatAt(in, at + 4 * f), floatAt(mm, at + 4 * f));
        for (int f = 3; f < 12; ++f)
            EXPECT_NEAR(floatAt(in, at + 4 * f), floatAt(mm, at + 4 * f) / 25.4, 1e-6);
    }
    EXPECT_TRUE(testing::admeshClean(in, 1));
    // The header names the unit. The 26 characters include the newline and the "o" of the first
    // object line.
    EXPECT_EQ(objOf(layout.parts, {.unitSystem = document::UnitSystem::Imperial}).substr(0, 26),
              "# Dentara 3 OBJ (inches)\no");
}

// A small closed part: a unit cube as a mesh of its own.
PrintedPart cube(std::string name, double x) {
    Mesh mesh;
    // Bits 0, 1 and 2 of i give the x, y and z of each vertex, so vertex 3 is (x+1, 1, 0). The
    // argument x shifts the whole cube along x.
    for (int i = 0; i < 8; ++i)
        mesh.positions.push_back({x + (i & 1), double((i >> 1) & 1), double(i >> 2)});
    mesh.triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return {std::move(name), std::move(mesh)};
}

TEST(WriteObj, LinesNumbersAndNamesFollowTheLayout) {
    const std::vector<PrintedPart> parts = {cube("Chain Wheel Set 3 sprocket A", 0),
                                            cube(" tabs\tand  \n breaks ", 0.5)};
    ASSERT_TRUE(testing::closedManifold(parts[0].mesh));
    const std::string obj = objOf(parts);
    std::istringstream lines(obj);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    // One header line, plus 33 lines per part: an "o" line, 8 "v" lines, 12 "vn" lines (one normal
    // per triangle) and 12 "f" lines.
    ASSERT_EQ(all.size(), 1 + 2 * (1 + 8 + 12 + 12));
    EXPECT_EQ(obj.back(), '\n');
    EXPECT_EQ(all[0], "# Dentara 3 OBJ (millimetres)");
    // Spaces in the part's name become underscores.
    EXPECT_EQ(all[1], "o Chain_Wheel_Set_3_sprocket_A");
    EXPECT_EQ(all[2], "v 0 0 0");
    EXPECT_EQ(all[3], "v 1 0 0");
    // The first triangle, {0, 2, 1}, lies in the z = 0 face and faces down. Its vertices become
    // the 1-based indices 1, 3 and 2 with normal 1.
    EXPECT_EQ(all[10], "vn 0 0 -1");
    EXPECT_EQ(all[22], "f 1//1 3//1 2//1");
    // Leading and trailing whitespace and each run of tabs, spaces and newlines collapse to one
    // underscore: " tabs\tand  \n breaks " becomes "_tabs_and_breaks_".
    EXPECT_EQ(all[34], "o _tabs_and_breaks_");
    // writeObj keeps each part's positions as given and does no layout of its own, so the 0.5
    // offset appears unchanged.
    EXPECT_EQ(all[35], "v 0.5 0 0");
    // The second part's first face: vertices after the first part's 8, normal 12 + 1.
    EXPECT_EQ(all[55], "f 9//13 11//13 10//13");
    // The last triangle, {3, 7, 5}, is offset by 8 vertices, giving 12, 16 and 14, and uses the
    // second part's twelfth normal, 24.
    EXPECT_EQ(all.back(), "f 12//24 16//24 14//24");
}

TEST(LayoutForPrint, PartsWithoutASoundSolidAreLeftOut) {
    const SolvedDesign d(document::defaultDocument());
    const scene::ScenePart gear = selectedParts(d).at(0);
    // No loops at all, and a hole on the reference circle that cuts through every tooth.
    scene::ScenePart empty = gear;
    empty.name = "Empty";
    // An empty SolidSpec has no loops at all.
    empty.solid = scene::SolidSpec{};
    scene::ScenePart touching = gear;
    touching.name = "Touching";
    // A full circle of radius 15 is added as a plain loop; per the test's comment, it cuts through
    // every tooth.
    touching.solid->plain = {Loop{geometry::arcSegments(15, 0, 2 * std::numbers::pi)}};
    // The empty part is dropped without a warning, Touching is dropped with one, and the two plain
    // gears are laid out.
    const PrintLayout layout = layoutForPrint({empty, gear, touching, gear}, 0.005);
    ASSERT_EQ(layout.parts.size(), 2u);
    EXPECT_EQ(layout.warnings,
              (std::vector<std::string>{"Touching was left out: its outlines touch or cross, so "
                                        "its solid could not be closed."}));
    EXPECT_EQ(boxOf(layout.parts[0].mesh).x0, 0);
    const Box second = boxOf(layout.parts[1].mesh);
    // The second gear is still placed 5 mm after the first, as if the dropped parts between them
    // were absent.
    EXPECT_NEAR(second.x0, boxOf(layout.parts[0].mesh).x1 + 5, 1e-9);
    const std::string stl = stlOf(layout.parts);
    EXPECT_TRUE(testing::admeshClean(stl, 2));
    // When nothing can be closed, the layout is empty.
    EXPECT_TRUE(layoutForPrint({empty}, 0.005).parts.empty());
}

}  // namespace
}  // namespace dentara::exports
