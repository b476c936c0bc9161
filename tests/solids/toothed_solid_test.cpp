/*
 * Checks that toothedSolid extrudes gear, ring and rack specs from the solid fixtures into closed
 * solids with outward faces, in each helix form and hand, centred on z = 0. Volumes are compared
 * with the flattened outline area times the face width, and helical and double forms are compared
 * with their spur versions. Vertex rings are checked against the exact outline turned by the
 * mesh's own twist at each height. Groove widths, the straight ring rim, and empty or degenerate
 * input are covered as well. flatArea and levelsOf derive the reference areas and the heights of
 * the rings.
 */
#include "solids/toothed_solid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"
#include "solids/mesh_building.h"
#include "solids/polygon.h"
#include "solids/solid_fixtures.h"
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

// All four helix forms; the tests loop over them to reach each form.
constexpr HelixForm kForms[] = {HelixForm::Spur, HelixForm::Helical, HelixForm::Herringbone,
                                HelixForm::Double};

struct NamedSpec {
    std::string name;
    scene::SolidSpec spec;
};

// Every kind of toothed part with every kind of hole, in the given form and hand.
std::vector<NamedSpec> partsIn(scene::HelixSpec helix) {
    // One round bore of diameter 8, shared by the "bore" and "screw circle" cases; partsIn yields
    // 13 parts in all.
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

// With face width 6 each solid must run from z = −3 to 3, centred on the mid-plane.
TEST(ToothedSolid, EveryPartFormAndHandIsAClosedOutwardSolid) {
    int solids = 0;
    for (const HelixForm form : kForms) {
        for (const Hand hand : {Hand::Right, Hand::Left}) {
            for (const auto& [name, spec] : partsIn(helixOf(form, 30, hand))) {
                SCOPED_TRACE(name + " " + std::string(document::toString(form)) +
                             (hand == Hand::Left ? " left" : " right"));
                const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
                ASSERT_TRUE(testing::closedManifold(mesh));
                EXPECT_EQ(mesh.form, form);
                EXPECT_EQ(mesh.z0, -3);
                EXPECT_EQ(mesh.z1, 3);
                ++solids;
            }
        }
    }
    // 4 forms × 2 hands × 13 parts = 104, so no case was dropped.
    EXPECT_EQ(solids, 104);
}

// The flattened outline's area: material loops add, holes subtract.
double flatArea(const scene::SolidSpec& spec, double tolerance) {
    // The loops are flattened at the given tolerance, and both teeth and plain loops are treated
    // alike.
    std::vector<Polyline> polygons;
    for (const auto* loops : {&spec.teeth, &spec.plain})
        for (const Loop& loop : *loops)
            polygons.push_back(geometry::flatten(loop.segments, tolerance));
    double area = 0;
    // A loop's depth counts the larger loops containing its first vertex. Even depth adds and odd
    // subtracts, so a gear outline (depth 0) adds and its bore (depth 1) subtracts. Nesting is
    // judged from one vertex, so the loops must not cross.
    for (size_t i = 0; i < polygons.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < polygons.size(); ++j)
            if (j != i && std::abs(signedArea(polygons[j])) > std::abs(signedArea(polygons[i])) &&
                pointInPolygon(polygons[j], polygons[i].front()))
                ++depth;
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
        // At the mesh's own tolerance the two areas match almost exactly, because the walls are
        // straight prisms over the same flattened points.
        EXPECT_NEAR(volume, flatArea(spec, kMeshTol) * 6, 1e-9 * volume);
        // Against the exact outline: the flattening cuts every convex arc short by < 0.75·e.
        EXPECT_NEAR(volume, flatArea(spec, 1e-5) * 6, 1e-3 * volume);
    }
}

// Twisting each section rotates or shears it without changing its area, so helical and herringbone
// volumes must stay within 0.5 % of spur.
TEST(ToothedSolid, TwistedVolumesMatchTheSpurVolume) {
    for (const Hand hand : {Hand::Right, Hand::Left}) {
        for (const auto& [name, spur] : partsIn(helixOf(HelixForm::Spur))) {
            SCOPED_TRACE(name);
            const double reference = testing::meshVolume(toothedSolid(spur, 6, kMeshTol));
            for (const HelixForm form : {HelixForm::Helical, HelixForm::Herringbone}) {
                scene::SolidSpec spec = spur;
                spec.helix = helixOf(form, 25, hand);
                EXPECT_NEAR(testing::meshVolume(toothedSolid(spec, 6, kMeshTol)), reference,
                            5e-3 * reference);
            }
        }
    }
}

TEST(ToothedSolid, DoubleVolumeIsTheSpurVolumeLessTheGroove) {
    // With face width 6, the automatic groove is 6/4 = 1.5 wide.
    const double t = 6, g = 1.5;  // the automatic groove: a quarter of the face width
    struct Case {
        std::string name;
        scene::SolidSpec spec;
        double grooveArea;  // the section the groove takes out, mm²
    };
    std::vector<Case> cases;
    {
        scene::SolidSpec gear =
            gearSpec(40, 2, helixOf(HelixForm::Double), {.type = HoleType::Round, .d = 10});
        // Material of the gear outside the groove circle: the outline area less the disc of radius
        // K.
        const double K = *gear.groove.r;
        const double teeth =
            std::abs(signedArea(geometry::flatten(gear.teeth[0].segments, kMeshTol)));
        cases.push_back({"gear", gear, teeth - std::numbers::pi * K * K});
    }
    {
        scene::SolidSpec ring = testing::ringSpec(30, helixOf(HelixForm::Double));
        const double K = *ring.groove.r;
        const double teeth =
            std::abs(signedArea(geometry::flatten(ring.teeth[0].segments, kMeshTol)));
        // For the ring, the teeth reach inwards, so the groove takes the part of the disc of
        // radius K not enclosed by the tooth loop.
        cases.push_back({"ring", ring, std::numbers::pi * K * K - teeth});
    }
    {
        // The rack's body below the groove line is a rectangle as wide as the rack.
        scene::SolidSpec rack = testing::rackSpec(-5, 10, helixOf(HelixForm::Double));
        const Polyline outline = geometry::flatten(rack.teeth[0].segments, kMeshTol);
        double x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY;
        for (const Point& p : outline)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y);
        // The rectangle spans the rack's full width, from its lowest point y0 up to the groove
        // line, and stays in place; the groove takes the rest of the outline.
        cases.push_back(
            {"rack", rack, std::abs(signedArea(outline)) - (x1 - x0) * (*rack.groove.y - y0)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene::SolidSpec spur = c.spec;
        spur.helix.form = HelixForm::Spur;
        const double reference = testing::meshVolume(toothedSolid(spur, t, kMeshTol));
        const Mesh mesh = toothedSolid(c.spec, t, kMeshTol);
        ASSERT_TRUE(testing::closedManifold(mesh));
        EXPECT_EQ(mesh.gap, g);
        // The double solid plus the groove slab of width g must give back the spur volume.
        EXPECT_NEAR(testing::meshVolume(mesh) + g * c.grooveArea, reference, 5e-3 * reference);
    }
}

// The heights at which the mesh has vertices, ascending.
std::vector<double> levelsOf(const Mesh& mesh) {
    // Heights are compared exactly, so nearly equal heights remain separate levels.
    std::vector<double> z;
    for (const Point3& p : mesh.positions) z.push_back(p.z);
    std::sort(z.begin(), z.end());
    z.erase(std::unique(z.begin(), z.end()), z.end());
    return z;
}

TEST(ToothedSolid, FlanksFollowTheExactOutlineAtEveryHeight) {
    // A 15-tooth gear of module 2 (reference radius 15), helix 20°, face width 6: the top face
    // is turned by tan 20°·3/15.
    const scene::SolidSpec helical = gearSpec(15, 2, helixOf(HelixForm::Helical));
    struct Case {
        std::string name;
        scene::SolidSpec spec;
    };
    const Case cases[] = {
        {"helical", helical},
        {"herringbone left", gearSpec(15, 2, helixOf(HelixForm::Herringbone, 35, Hand::Left))},
        {"double", gearSpec(40, 2, helixOf(HelixForm::Double, 30))},
        {"rack", testing::rackSpec(-3, 6, helixOf(HelixForm::Helical, 30))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh mesh = toothedSolid(c.spec, 6, kMeshTol);
        // The exact outline is flattened at 1e-5 and is the target; flat uses the mesh tolerance
        // and is what the walls are built from.
        const Polyline exact = geometry::flatten(c.spec.teeth[0].segments, 1e-5);
        const Polyline flat = geometry::flatten(c.spec.teeth[0].segments, kMeshTol);
        // Within a double helical groove the section is the groove circle.
        const Polyline groove = c.spec.groove.r && mesh.gap > 0
                                    ? circlePolygon({}, *c.spec.groove.r, 100000)
                                    : Polyline{};
        // A rack's twist is a shift along x in millimetres; for wheels it is a rotation angle
        // about the origin.
        const auto turned = [&](const Polyline& outline, double z) {
            const double twist = (*mesh.twistAt)(z);
            Polyline out;
            for (const Point& p : outline)
                out.push_back(c.spec.rack ? Point{p.x + twist, p.y}
                                          : geometry::rotatePoint(p, twist));
            return out;
        };
        // At the mid-plane the section is the 2-D outline (or the groove).
        EXPECT_LE(testing::farthestFrom({exact, groove}, testing::sectionPoints(mesh, 1e-9)),
                  kMeshTol);
        // Each distinct vertex height is one ring of the twisted extrusion.
        const std::vector<double> levels = levelsOf(mesh);
        for (size_t k = 0; k < levels.size(); ++k) {
            const double z = levels[k];
            SCOPED_TRACE("z " + std::to_string(z));
            // Every ring lies on the exact outline turned by the twist at its height, within the
            // flattening tolerance...
            EXPECT_LE(
                testing::farthestFrom({turned(exact, z), groove}, testing::verticesAt(mesh, z)),
                kMeshTol);
            // ...and between rings the wall strays from the twisted flat outline by no more than
            // the tolerance either.
            if (k + 1 < levels.size()) {
                // The halfway height between adjacent rings checks the straight wall, where
                // twisting causes the largest deviation.
                const double middle = (z + levels[k + 1]) / 2;
                EXPECT_LE(testing::farthestFrom({turned(flat, middle), groove},
                                                testing::sectionPoints(mesh, middle)),
                          kMeshTol);
            }
        }
    }
}

TEST(ToothedSolid, TwistFollowsHandFormAndRate) {
    const scene::SolidSpec right = gearSpec(15, 2, helixOf(HelixForm::Helical));
    const Twist twist = *toothedSolid(right, 6, kMeshTol).twistAt;
    EXPECT_NEAR(twist(3), std::tan(20 * kDeg) * 3 / 15, 1e-12);
    EXPECT_NEAR(twist(3), 0.0728, 5e-5);
    // A helical twist is odd in z: the bottom face turns the other way by the same amount.
    EXPECT_NEAR(twist(-3), -twist(3), 1e-15);

    scene::SolidSpec left = right;
    left.helix.hand = Hand::Left;
    // The left hand flips the sign of the twist.
    EXPECT_NEAR((*toothedSolid(left, 6, kMeshTol).twistAt)(3), -twist(3), 1e-15);

    scene::SolidSpec herringbone = right;
    herringbone.helix.form = HelixForm::Herringbone;
    const Twist v = *toothedSolid(herringbone, 6, kMeshTol).twistAt;
    // Herringbone turns back at the mid-plane, so both faces have the same twist and z = 0 has
    // none.
    EXPECT_EQ(v(-3), v(3));
    EXPECT_EQ(v(0), 0);

    // A rack shears its teeth by tan β per millimetre and needs one slice: two rings.
    const scene::SolidSpec rack = testing::rackSpec(0, 4, helixOf(HelixForm::Helical, 30));
    const Mesh sheared = toothedSolid(rack, 6, kMeshTol);
    // The rack shear at the top is tan 30°·3 ≈ 1.732 mm. A shear is linear in z, so the two end
    // rings alone are exact.
    EXPECT_NEAR((*sheared.twistAt)(3), std::tan(30 * kDeg) * 3, 1e-12);
    EXPECT_EQ(levelsOf(sheared), (std::vector<double>{-3, 3}));
}

// A spur solid has one bottom ring and one top ring per loop, so the vertex count is twice the
// flattened points of the outline and the bore together.
TEST(ToothedSolid, SpurSolidHasTwoRingsPerLoopAndBothFacesHoled) {
    const scene::SolidSpec spec =
        gearSpec(15, 2, helixOf(HelixForm::Spur), {.type = HoleType::Round, .d = 8});
    const size_t outline = geometry::flatten(spec.teeth[0].segments, kMeshTol).size();
    const size_t bore = geometry::flatten(spec.plain[0].segments, kMeshTol).size();
    const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    EXPECT_EQ(mesh.positions.size(), 2 * (outline + bore));
    // A wall of two triangles per point; each face of n points with one hole has n triangles.
    EXPECT_EQ(mesh.triangles.size(), 2 * (outline + bore) + 2 * (outline + bore));
    EXPECT_EQ(levelsOf(mesh), (std::vector<double>{-3, 3}));
}

// An angle of 1e-13 gives a twist near 2e-14 rad; the solid must be built as spur, with no groove
// and only two levels.
TEST(ToothedSolid, HelixTooSmallToTurnAnythingIsSpur) {
    for (const HelixForm form : kForms) {
        scene::SolidSpec spec = gearSpec(15, 2, helixOf(form));
        spec.helix.angle = 1e-13;
        const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
        EXPECT_EQ(mesh.form, HelixForm::Spur);
        EXPECT_EQ(mesh.gap, 0);
        EXPECT_EQ(levelsOf(mesh).size(), 2u);
    }
}

TEST(ToothedSolid, GrooveWidthIsAQuarterOfTheFaceWidthWithinLimits) {
    struct Case {
        std::optional<double> gap;
        double expected;
    };
    // At face width 10: no gap gives 10/4 = 2.5, 3 is kept, 0.01 is raised to 0.2, and 9.5 is cut
    // to 8.
    const Case cases[] = {{std::nullopt, 2.5}, {3, 3}, {0.01, 0.2}, {9.5, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const scene::SolidSpec spec =
            gearSpec(30, 2, helixOf(HelixForm::Double, 20, Hand::Right, c.gap));
        const Mesh mesh = toothedSolid(spec, 10, kMeshTol);
        EXPECT_EQ(mesh.gap, c.expected);
        EXPECT_TRUE(testing::closedManifold(mesh));
        // The groove circle at the asked radius: its rings stand at ±g/2.
        const double K = *spec.groove.r;
        int onGroove = 0;
        for (const Point3& p : mesh.positions)
            if (std::abs(std::hypot(p.x, p.y) - K) < 1e-9 &&
                std::abs(std::abs(p.z) - c.expected / 2) < 1e-12)
                ++onGroove;
        // Counts vertices exactly on the groove circle at both ±g/2; at least 64 in total means
        // both groove rings are present.
        EXPECT_GE(onGroove, 2 * 32);
    }
}

TEST(ToothedSolid, GrooveWithNoRoomIsLeftOutAndTheWallCrossesTheGapUnturned) {
    // A small hole inside tooth 0 of a coarse gear reaches further out than the root: no groove
    // circle fits between the root and the holes.
    scene::SolidSpec spec = gearSpec(40, 4, helixOf(HelixForm::Double));
    // Replaces the holes with one small circular loop; 80 is the reference radius, 40·4/2.
    spec.plain = {Loop{geometry::arcSegmentsAt(80, 0, 0.5, 0, 2 * std::numbers::pi)}};
    const Mesh mesh = toothedSolid(spec, 8, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    // Even with no groove circle, the gap keeps its width: 8/4 = 2.
    EXPECT_EQ(mesh.gap, 2);
    // The teeth stand unturned at ±g/2, and no vertex lies on any circle inside the root.
    const Polyline teeth = geometry::flatten(spec.teeth[0].segments, kMeshTol);
    // At ±g/2 = ±1 the first flattened tooth point must appear unturned.
    for (const double z : {-1.0, 1.0}) {
        const std::vector<Point> ring = testing::verticesAt(mesh, z);
        EXPECT_NE(std::find(ring.begin(), ring.end(), teeth[0]), ring.end());
    }
    for (const Point3& p : mesh.positions) {
        // No vertex lies inside radius 74.99, so no groove circle was placed within the root.
        EXPECT_GT(std::hypot(p.x, p.y), 74.99);
    }
    // Less the hole, the whole width is solid: the spur volume.
    scene::SolidSpec spur = spec;
    spur.helix.form = HelixForm::Spur;
    const double reference = testing::meshVolume(toothedSolid(spur, 8, kMeshTol));
    // With no groove cut, the double solid holds the full spur volume.
    EXPECT_NEAR(testing::meshVolume(mesh), reference, 5e-3 * reference);
}

// Only the teeth loop of a helical ring is twisted; the rim and the screw holes stay straight.
TEST(ToothedSolid, RingRimAndRimHolesStayStraight) {
    const scene::SolidSpec spec = testing::ringSpec(30, helixOf(HelixForm::Helical, 30));
    const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    std::vector<Polyline> straight;
    for (size_t i = 0; i < spec.plain.size(); ++i)
        straight.push_back(geometry::flatten(spec.plain[i].segments, kMeshTol));
    // The rim's and the screw holes' vertices at the top face are exactly their 2-D points.
    const std::vector<Point> top = testing::verticesAt(mesh, 3);
    for (const Polyline& loop : straight)
        for (const Point& p : loop) EXPECT_NE(std::find(top.begin(), top.end(), p), top.end());
    // The teeth are turned.
    const Polyline teeth = geometry::flatten(spec.teeth[0].segments, kMeshTol);
    // The first tooth point must be absent from the top ring, since the teeth there are turned.
    EXPECT_EQ(std::find(top.begin(), top.end(), teeth[0]), top.end());
}

TEST(ToothedSolid, NothingToExtrudeGivesAnEmptyMesh) {
    const scene::SolidSpec gear = gearSpec(15, 2, helixOf(HelixForm::Helical));
    const Loop sliver{geometry::Segments{geometry::lineSegment({0, 0}, {1, 0}),
                                         geometry::lineSegment({1, 0}, {0, 0})}};
    // Zero, negative, NaN and infinite face widths all give no vertices.
    for (const double t : {0.0, -1.0, double(NAN), double(INFINITY)}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(toothedSolid(gear, t, kMeshTol).positions.empty());
    }
    // An empty spec gives no triangles.
    EXPECT_TRUE(toothedSolid({}, 6, kMeshTol).triangles.empty());
    // A loop that runs to a point and back encloses no area, so there is nothing to extrude.
    EXPECT_TRUE(
        toothedSolid(
            {.teeth = {sliver}, .plain = {}, .helix = {}, .radius = 0, .groove = {}, .rack = false},
            6, kMeshTol)
            .triangles.empty());
}

TEST(ToothedSolid, TouchingLoopsLeaveTheFaceOpenAndSaySo) {
    // A square hole sharing a corner with its square plate: the faces cannot be closed over the
    // rings' own points.
    const auto square = [](Point a, double side) {
        return Loop{
            geometry::Segments{geometry::lineSegment(a, a + Point{side, 0}),
                               geometry::lineSegment(a + Point{side, 0}, a + Point{side, side}),
                               geometry::lineSegment(a + Point{side, side}, a + Point{0, side}),
                               geometry::lineSegment(a + Point{0, side}, a)}};
    };
    // The plate and the hole share the corner (0, 0). The mesh must report a fault and must not
    // pass as closed.
    const scene::SolidSpec spec{.teeth = {square({0, 0}, 10)},
                                .plain = {square({0, 0}, 4)},
                                .helix = {},
                                .radius = 0,
                                .groove = {},
                                .rack = false};
    const Mesh mesh = toothedSolid(spec, 6, kMeshTol);
    EXPECT_FALSE(mesh.fault.empty());
    EXPECT_FALSE(testing::closedManifold(mesh));
}

}  // namespace
}  // namespace dentara::exports
