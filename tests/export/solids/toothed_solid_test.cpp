/*
 * Checks toothedSolid, which extrudes a part's toothed and plain outlines into a mesh of a given
 * face width. Every part, in every helix form and hand, must come out as a closed manifold from z
 * = −3 to 3. Its volume is checked against a reference that flatArea computes from the flattened
 * outlines. partsIn supplies thirteen gear, ring and rack specs covering each hole kind. The
 * twisted forms must keep the spur volume, and the double form must lose exactly the groove
 * section times the groove width.
 */
#include "export/solids/toothed_solid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/curves.h"
#include "export/solids/polygon.h"
#include "export/solid_fixtures.h"
#include "support/mesh_checks.h"

namespace dentara::exports {
namespace {

using document::Hand;
using document::HelixForm;
using document::HoleType;
using testing::gearSpec;
using testing::helixOf;
using testing::kDeg;
using testing::kMeshTol;

// The four helix forms; with two hands and thirteen parts they make 4 × 2 × 13 = 104 solids.
constexpr HelixForm kForms[] = {HelixForm::Spur, HelixForm::Helical, HelixForm::Herringbone,
                                HelixForm::Double};

struct NamedSpec {
    std::string name;
    scene::SolidSpec spec;
};

// Every kind of toothed part with every kind of hole, in the given form and hand.
std::vector<NamedSpec> partsIn(scene::HelixSpec helix) {
    const document::Hole round{.type = HoleType::Round, .d = 8};
    return {
        {"gear", gearSpec(24, 2, helix)},
        {"bore", gearSpec(24, 2, helix, round)},
        {"keyway", gearSpec(40, 2, helix, {.type = HoleType::Keyway, .d = 12})},
        {"dflat", gearSpec(24, 2, helix, {.type = HoleType::DFlat, .d = 8})},
        {"doubleD", gearSpec(24, 2, helix, {.type = HoleType::DoubleD, .d = 8})},
        {"hex", gearSpec(24, 2, helix, {.type = HoleType::Hex, .af = 7})},
        {"square", gearSpec(24, 2, helix, {.type = HoleType::Square, .af = 6})},
        {"nut traps",
         gearSpec(40, 2, helix, {.type = HoleType::NutTrap, .count = 4, .bcd = 40, .bore = 8})},
        {"screw circle", gearSpec(40, 2, helix, round, {.count = 6, .r = 24, .d = 3})},
        {"small module", gearSpec(9, 0.5, helix, {.type = HoleType::Round, .d = 1.2})},
        {"ring", testing::ringSpec(30, helix)},
        {"rack", testing::rackSpec(-5, 10, helix)},
        {"one-tooth rack", testing::rackSpec(3, 1, helix)},
    };
}

TEST(ToothedSolid, EveryPartFormAndHandIsAClosedOutwardSolid) {
    int solids = 0;
    for (const HelixForm form : kForms) {
        for (const Hand hand : {Hand::Right, Hand::Left}) {
            for (const auto& [name, spec] : partsIn(helixOf(form, 30, hand))) {
                SCOPED_TRACE(name + " " + std::string(document::toString(form)) +
                             (hand == Hand::Left ? " left" : " right"));
                // With a face width of 6 the solid must run from z = −3 to z = 3.
                const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
                ASSERT_TRUE(testing::closedManifold(mesh));
                EXPECT_EQ(mesh.form, form);
                EXPECT_EQ(mesh.z0, -3);
                EXPECT_EQ(mesh.z1, 3);
                ++solids;
            }
        }
    }
    EXPECT_EQ(solids, 104);
}

// The flattened outline's area: material loops add, holes subtract.
double flatArea(const scene::SolidSpec& spec, double tolerance) {
    std::vector<Polyline> polygons;
    // Both the toothed and the plain loops are flattened into polygons at the given tolerance.
    for (const auto* loops : {&spec.teeth, &spec.plain})
        for (const Loop& loop : *loops) polygons.push_back(geometry::flatten(loop.segments, tolerance));
    double area = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < polygons.size(); ++j)
            if (j != i && std::abs(signedArea(polygons[j])) > std::abs(signedArea(polygons[i])) &&
                pointInPolygon(polygons[j], polygons[i].front()))
                ++depth;
        // Loops at even depth add material and loops at odd depth subtract it. For a gear with a
        // keyway, the tooth loop at depth 0 adds and the keyway at depth 1 subtracts.
        area += (depth % 2 == 0 ? 1 : -1) * std::abs(signedArea(polygons[i]));
    }
    return area;
}

TEST(ToothedSolid, SpurVolumeIsTheOutlineAreaTimesTheFaceWidth) {
    const document::Hole bore{.type = HoleType::Keyway, .d = 12};
    for (const auto& [name, spec] :
         std::vector<NamedSpec>{{"gear", gearSpec(40, 2, helixOf(HelixForm::Spur), bore)},
                                {"ring", testing::ringSpec(30, helixOf(HelixForm::Spur))},
                                {"rack", testing::rackSpec(-5, 10, helixOf(HelixForm::Spur))}}) {
        SCOPED_TRACE(name);
        const double volume = testing::meshVolume(toothedSolid(spec, 6, kMeshTol));
        // Flattened at the mesh's own tolerance, the volume must match to 1e-9 of itself.
        EXPECT_NEAR(volume, flatArea(spec, kMeshTol) * 6, 1e-9 * volume);
        // Against the exact outline: the flattening cuts every convex arc short by < 0.75·e.
        EXPECT_NEAR(volume, flatArea(spec, 1e-5) * 6, 1e-3 * volume);
    }
}

TEST(ToothedSolid, TwistedVolumesMatchTheSpurVolume) {
    for (const Hand hand : {Hand::Right, Hand::Left}) {
        for (const auto& [name, spur] : partsIn(helixOf(HelixForm::Spur))) {
            SCOPED_TRACE(name);
            const double reference = testing::meshVolume(toothedSolid(spur, 6, kMeshTol));
            for (const HelixForm form : {HelixForm::Helical, HelixForm::Herringbone}) {
                scene::SolidSpec spec = spur;
                // The helical and herringbone forms at 25° must stay within 0.5% of the spur
                // volume.
                spec.helix = helixOf(form, 25, hand);
                EXPECT_NEAR(testing::meshVolume(toothedSolid(spec, 6, kMeshTol)), reference,
                            5e-3 * reference);
            }
        }
    }
}

TEST(ToothedSolid, DoubleVolumeIsTheSpurVolumeLessTheGroove) {
    const double t = 6, g = 1.5;  // the automatic groove: a quarter of the face width
    struct Case {
        std::string name;
        scene::SolidSpec spec;
        double grooveArea;  // the section the groove takes out, mm²
    };
    std::vector<Case> cases;
    {
        scene::SolidSpec gear = gearSpec(40, 2, helixOf(HelixForm::Double), {.type = HoleType::Round, .d = 10});
        // gearSpec keeps the holes within rf − 0.8 m, which lies inside the groove radius K = rf −
        // 0.25 m. The groove section is therefore the tooth loop's area less the disc of radius K.
        const double K = *gear.groove.r;
        const double teeth = std::abs(signedArea(geometry::flatten(gear.teeth[0].segments, kMeshTol)));
        cases.push_back({"gear", gear, teeth - std::numbers::pi * K * K});
    }
    {
        scene::SolidSpec ring = testing::ringSpec(30, helixOf(HelixForm::Double));
        const double K = *ring.groove.r;
        const double teeth = std::abs(signedArea(geometry::flatten(ring.teeth[0].segments, kMeshTol)));
        // For the ring the groove removes the region between the tooth tips and K = rf + 0.5: the
        // disc of radius K less the area inside the tooth loop.
        cases.push_back({"ring", ring, std::numbers::pi * K * K - teeth});
    }
    {
        // The rack's body below the groove line is a rectangle as wide as the rack.
        scene::SolidSpec rack = testing::rackSpec(-5, 10, helixOf(HelixForm::Double));
        const Polyline outline = geometry::flatten(rack.teeth[0].segments, kMeshTol);
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY;
        for (const Point& p : outline) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y);
        // The section is the outline's area less the rectangle below the groove line, which spans
        // the rack's full width from its lowest y up to groove.y.
        cases.push_back({"rack", rack, std::abs(signedArea(outline)) - (x1 - x0) * (*rack.groove.y - y0)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::SolidSpec spur = c.spec;
        // The spur reference uses the same outlines and face width.
        spur.helix.form = HelixForm::Spur;
        const double reference = testing::meshVolume(toothedSolid(spur, t, kMeshTol));
        const Mesh mesh = toothedSolid(c.spec, t, kMeshTol);
        ASSERT_TRUE(testing::closedManifold(mesh));
        // The automatic groove width is a quarter of the 6 mm face width, 1.5.
        EXPECT_EQ(mesh.gap, g);
        // Adding back the groove section times its width must restore the spur volume to within
        // 0.5%.
        EXPECT_NEAR(testing::meshVolume(mesh) + g * c.grooveArea, reference, 5e-3 * reference);
    }
}

}  // namespace
}  // namespace dentara::exports
