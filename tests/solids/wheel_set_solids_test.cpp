// Sprockets, chain links and belts: closed solids, the chamfer cone, hubs with the holes bored
// through them, link extents and the belt bent into a closed loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/catalogues/chains.h"
#include "core/geometry/curves.h"
#include "solids/belt_strip.h"
#include "solids/chain_link_solid.h"
#include "solids/polygon.h"
#include "solids/solid_fixtures.h"
#include "solids/sprocket_solid.h"
#include "support/mesh_checks.h"

namespace dentara::exports {
namespace {

using document::HubSide;
using testing::kDeg;
using testing::kMeshTol;
using testing::sprocketSpec;

// The toothed body of a 04C sprocket: 0.93 · b1 = 2.883 mm.
const double kBody04C = catalogues::sprocketToothWidth(catalogues::chainOr("04C", "04C"));

double largestRadius(const Mesh& mesh) {
    double r = 0;
    for (const Point3& p : mesh.positions) r = std::max(r, std::hypot(p.x, p.y));
    return r;
}

TEST(SprocketSolid, EveryChamferAndHubIsAClosedOutwardSolid) {
    struct HubCase {
        HubSide side;
        double width;  // 0: no hub
    };
    // The last hub is no wider than the body: no hub at all.
    const HubCase hubs[] = {
        {HubSide::One, 0}, {HubSide::One, 8}, {HubSide::Both, 8}, {HubSide::Both, 2}};
    int solids = 0;
    for (const double chamfer : {0.0, 10 * kDeg, 45 * kDeg, 2.0}) {
        for (const HubCase& h : hubs) {
            for (const int N : {9, 18, 60}) {
                SCOPED_TRACE("chamfer " + std::to_string(chamfer) + " N " + std::to_string(N) +
                             " hub " + std::to_string(int(h.side)) + " " + std::to_string(h.width));
                // A hub of radius 7 leaves the screw holes on the 9 mm circle outside it: they
                // go through the body only. A small wheel gets a smaller hub and no screws.
                const double rf = geometry::sprocketProfile(N, 6.35, 3.3).rf;
                std::optional<solver::WheelHub> hub;
                if (h.width > 0)
                    hub = solver::WheelHub{
                        .r = std::min(7.0, 0.6 * rf), .width = h.width, .side = h.side};
                const Mesh mesh =
                    sprocketSolid(sprocketSpec(N, chamfer, hub, 5, N >= 18 ? 4 : 0), kMeshTol);
                ASSERT_TRUE(testing::closedManifold(mesh));
                ++solids;
            }
        }
    }
    EXPECT_EQ(solids, 48);
}

TEST(SprocketSolid, WithoutChamferTheToothWallSpansTheWholeBody) {
    const scene::SprocketSpec spec = sprocketSpec(18, 0, std::nullopt);
    const Mesh mesh = sprocketSolid(spec, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    const size_t outline = geometry::flatten(spec.outline.segments, kMeshTol).size();
    const size_t bore = geometry::flatten(spec.holes[0].segments, kMeshTol).size();
    // One ring at each face per loop: no face rings of their own.
    EXPECT_EQ(mesh.positions.size(), 2 * (outline + bore));
    for (const Point3& p : mesh.positions) EXPECT_EQ(std::abs(p.z), kBody04C / 2);
    // The plain extrusion of the outline less the bore.
    const double area = std::abs(signedArea(geometry::flatten(spec.outline.segments, kMeshTol))) -
                        std::abs(signedArea(geometry::flatten(spec.holes[0].segments, kMeshTol)));
    EXPECT_NEAR(testing::meshVolume(mesh), area * kBody04C, 1e-9 * area * kBody04C);
}

TEST(SprocketSolid, ChamferSinksTheTipsByTheConeDepth) {
    // 04C, 18 teeth: rStart 17.6828, tip 20.0649: the tips sink by tan 10°·2.3821 = 0.42 on each
    // face, below the cap of 0.45·b.
    const scene::SprocketSpec spec = sprocketSpec(18, 10 * kDeg, std::nullopt);
    ASSERT_NEAR(spec.rStart, 17.6828, 1e-4);
    const Mesh mesh = sprocketSolid(spec, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    const double tip = largestRadius(mesh);
    ASSERT_NEAR(tip, 20.0649, 1e-3);
    const double depth = std::tan(10 * kDeg) * (tip - spec.rStart);
    EXPECT_NEAR(depth, 0.42, 5e-3);
    int tips = 0;
    for (const Point3& p : mesh.positions) {
        if (std::hypot(p.x, p.y) < tip - 1e-9) continue;
        EXPECT_NEAR(std::abs(p.z), kBody04C / 2 - depth, 1e-9);
        ++tips;
    }
    EXPECT_GE(tips, 2 * 18);
    // The face rings: the seats sink by 0.001 and stay where they are; every face point lies
    // inside the cone's start circle or on the seat.
    EXPECT_EQ(mesh.z0, -kBody04C / 2);
    EXPECT_EQ(mesh.z1, kBody04C / 2);
    for (const Point3& p : mesh.positions) {
        if (std::abs(p.z) == kBody04C / 2) {
            EXPECT_LE(std::hypot(p.x, p.y), spec.rStart + 1e-9);
        }
    }

    // A steep chamfer is held to 0.45·b deep and to 1.4 rad.
    const Mesh steep = sprocketSolid(sprocketSpec(18, 1.2, std::nullopt), kMeshTol);
    for (const Point3& p : steep.positions)
        EXPECT_GE(std::abs(p.z), kBody04C / 2 - 0.45 * kBody04C - 1e-12);
    EXPECT_EQ(sprocketSolid(sprocketSpec(18, 2.0, std::nullopt), kMeshTol),
              sprocketSolid(sprocketSpec(18, 1.4, std::nullopt), kMeshTol));
}

TEST(SprocketSolid, HubCarriesTheBoreThroughItsLength) {
    // A one-sided hub of width 8 on a body of 2.883 spans z from −1.4415 to 6.5585; the bore
    // inside the hub runs that whole length, the screw holes outside it only through the body.
    const solver::WheelHub one{.r = 7, .width = 8, .side = HubSide::One};
    const scene::SprocketSpec spec = sprocketSpec(30, 10 * kDeg, one, 6, 4);
    const Mesh mesh = sprocketSolid(spec, kMeshTol);
    ASSERT_TRUE(testing::closedManifold(mesh));
    EXPECT_NEAR(kBody04C, 2.883, 1e-12);
    EXPECT_EQ(mesh.z0, -kBody04C / 2);
    EXPECT_EQ(mesh.z1, -kBody04C / 2 + 8);
    EXPECT_NEAR(mesh.z1, 6.5585, 1e-12);
    const Polyline bore = geometry::flatten(spec.holes[0].segments, kMeshTol);
    const Polyline screw = geometry::flatten(spec.holes[1].segments, kMeshTol);
    const std::vector<Point> top = testing::verticesAt(mesh, mesh.z1);
    const std::vector<Point> face = testing::verticesAt(mesh, kBody04C / 2);
    EXPECT_NE(std::find(top.begin(), top.end(), bore[0]), top.end());
    EXPECT_EQ(std::find(top.begin(), top.end(), screw[0]), top.end());
    EXPECT_NE(std::find(face.begin(), face.end(), screw[0]), face.end());
    EXPECT_EQ(std::find(face.begin(), face.end(), bore[0]), face.end());

    // Both sides: symmetric, ±4.
    const Mesh both = sprocketSolid(
        sprocketSpec(30, 10 * kDeg, solver::WheelHub{.r = 7, .width = 8, .side = HubSide::Both}, 6,
                     4),
        kMeshTol);
    ASSERT_TRUE(testing::closedManifold(both));
    EXPECT_EQ(both.z0, -4);
    EXPECT_EQ(both.z1, 4);
    // The hub adds the same volume either way.
    EXPECT_NEAR(testing::meshVolume(both), testing::meshVolume(mesh),
                1e-9 * testing::meshVolume(mesh));
}

TEST(SprocketSolid, HoleAcrossTheHubEdgeLeavesTheFaceOpenAndSaysSo) {
    // Screw holes on a 9 mm circle under the edge of a hub of radius 9: neither inside the hub
    // nor clear of it, so the top face cannot be closed round both.
    const solver::WheelHub hub{.r = 9, .width = 8, .side = HubSide::One};
    const Mesh mesh = sprocketSolid(sprocketSpec(30, 10 * kDeg, hub, 6, 4), kMeshTol);
    EXPECT_FALSE(mesh.fault.empty());
    EXPECT_FALSE(testing::closedManifold(mesh));
}

TEST(SprocketSolid, OutlineOfTooFewPointsGivesAnEmptyMeshSpanningTheBody) {
    scene::SprocketSpec spec = sprocketSpec(18, 0, std::nullopt);
    spec.outline = {};
    const Mesh mesh = sprocketSolid(spec, kMeshTol);
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_EQ(mesh.z0, -kBody04C / 2);
    EXPECT_EQ(mesh.z1, kBody04C / 2);
}

TEST(ChainLinkSolid, LinksAreClosedAndSpanTheirPlates) {
    // 04C: b1 3.1, plates 0.76 thick: an inner link spans ±2.31, an outer one ±3.184.
    struct Case {
        scene::LinkKind kind;
        double z1;
    };
    for (const Case c : {Case{scene::LinkKind::Inner, 2.31}, Case{scene::LinkKind::Outer, 3.184}}) {
        const scene::LinkSpec spec{.kind = c.kind, .chain = catalogues::chainOr("04C", "04C")};
        const Mesh mesh = chainLinkSolid(spec, kMeshTol);
        ASSERT_TRUE(testing::closedManifold(mesh));
        EXPECT_NEAR(mesh.z1, c.z1, 1e-12);
        EXPECT_EQ(mesh.z0, -mesh.z1);
        double lo = INFINITY, hi = -INFINITY;
        for (const Point3& p : mesh.positions) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
        EXPECT_NEAR(lo, -c.z1, 1e-12);
        EXPECT_NEAR(hi, c.z1, 1e-12);
    }
    for (const catalogues::ChainSize& chain : catalogues::chainCatalogue()) {
        for (const auto kind : {scene::LinkKind::Inner, scene::LinkKind::Outer}) {
            SCOPED_TRACE(std::string(chain.key));
            EXPECT_TRUE(
                testing::closedManifold(chainLinkSolid({.kind = kind, .chain = chain}, kMeshTol)));
        }
    }
}

TEST(BeltStrip, EveryBeltBentRoundItsPathIsAClosedSolid) {
    for (const catalogues::BeltSize& belt : catalogues::beltCatalogue()) {
        SCOPED_TRACE(std::string(belt.key));
        const testing::BeltFixture fixture = testing::beltFixture(std::string(belt.key));
        const Mesh strip = beltStrip(fixture.spec, 8, kMeshTol);
        ASSERT_TRUE(strip.fault.empty());
        ASSERT_FALSE(strip.triangles.empty());
        EXPECT_FALSE(testing::closedManifold(strip));  // the straight strip is open at its ends
        const Mesh bent = bendBelt(strip, fixture.path, 0.3);
        ASSERT_TRUE(testing::closedManifold(bent));
        // Bending keeps the band's cross-section: about its length times its section.
        const double length = fixture.path.total * fixture.path.p;
        EXPECT_NEAR(testing::meshVolume(bent),
                    testing::meshVolume(bendBelt(strip, fixture.path, 0)),
                    1e-3 * testing::meshVolume(bent));
        EXPECT_GT(testing::meshVolume(bent), length * 8 * fixture.spec.back * 0.95);
    }
}

TEST(BeltStrip, PointsAreSpacedForTheSmallerWheel) {
    const testing::BeltFixture fixture = testing::beltFixture("HTD5M");
    const Mesh strip = beltStrip(fixture.spec, 8, kMeshTol);
    // Along the back, every piece is short enough that bent round the smaller wheel its chord
    // stays within the tolerance of the arc.
    const double rho = fixture.spec.bendRadius - strip.y0;
    std::vector<double> back;
    for (const Point3& p : strip.positions)
        if (p.y == strip.y0 && p.z == -4) back.push_back(p.x);
    std::sort(back.begin(), back.end());
    ASSERT_GT(back.size(), 2u);
    for (size_t i = 0; i + 1 < back.size(); ++i) {
        const double angle = (back[i + 1] - back[i]) / fixture.spec.bendRadius;
        EXPECT_LE(rho * (1 - std::cos(angle / 2)), kMeshTol * (1 + 1e-9));
    }
    // The bent back face keeps within the tolerance of the true offset loop.
    const Mesh bent = bendBelt(strip, fixture.path, 0);
    Polyline exact;
    for (int i = 0; i < 100000; ++i) {
        const solver::PathPoint at =
            solver::pathPosition(fixture.path, fixture.path.total * i / 100000);
        exact.push_back(at.point + Point{at.tangent.y, -at.tangent.x} * strip.y0);
    }
    std::vector<Point> mids;
    for (const Triangle& t : bent.triangles) {
        const Point3 &a = bent.positions[t[0]], &b = bent.positions[t[1]];
        if (std::abs(a.z) == 4 && a.z == b.z && strip.positions[t[0]].y == strip.y0 &&
            strip.positions[t[1]].y == strip.y0)
            mids.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
    ASSERT_FALSE(mids.empty());
    EXPECT_LE(testing::farthestFrom({exact}, mids), kMeshTol * 1.01);
}

TEST(BeltStrip, FlatBeltIsAPlainBandCentredOnThePitchLine) {
    const testing::BeltFixture fixture = testing::beltFixture("FLAT");
    ASSERT_FALSE(fixture.spec.tooth);
    const Mesh strip = beltStrip(fixture.spec, 8, kMeshTol);
    EXPECT_EQ(strip.y0, -fixture.spec.back / 2);
    EXPECT_EQ(strip.y1, fixture.spec.back / 2);
    for (const Point3& p : strip.positions) EXPECT_EQ(std::abs(p.y), fixture.spec.back / 2);
    EXPECT_TRUE(testing::closedManifold(bendBelt(strip, fixture.path, 0)));
}

TEST(BeltStrip, NothingToBuildGivesAnEmptyMesh) {
    const scene::BeltSpec good = testing::beltFixture("HTD5M").spec;
    scene::BeltSpec none = good;
    none.count = 0;
    EXPECT_TRUE(beltStrip(none, 8, kMeshTol).positions.empty());
    none = good;
    none.pitch = 0;
    EXPECT_TRUE(beltStrip(none, 8, kMeshTol).positions.empty());
    none = good;
    none.back = 0;
    EXPECT_TRUE(beltStrip(none, 8, kMeshTol).positions.empty());
    EXPECT_TRUE(beltStrip(good, 0, kMeshTol).positions.empty());
}

}  // namespace
}  // namespace dentara::exports
