// Connection rules, mesh groups and the teeth limits of meshing partners.
#include "core/document/connections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/document/train_fixtures.h"

namespace dentara::document {
namespace {

using fixtures::makeTrain;
constexpr auto kMesh = Connection::Mesh;
constexpr auto kAxle = Connection::Axle;

std::string pairName(Kind parent, Kind child) {
    return std::string(toString(parent)) + " > " + std::string(toString(child));
}

// Row by row from the rule table, parent kind down, child kind across.
TEST(DocumentConnections, AllowedConnectionsFollowTheTable) {
    using C = std::vector<Connection>;
    const C axleMesh{kAxle, kMesh}, axle{kAxle}, mesh{kMesh}, none{};
    struct Row {
        Kind parent;
        C gear, internal, rack, axleOnly;
    };
    const Row rows[] = {
        {Kind::Gear, axleMesh, axleMesh, mesh, axle}, {Kind::Internal, axleMesh, axle, none, axle},
        {Kind::Rack, mesh, none, none, none},         {Kind::Planetary, axle, axle, none, axle},
        {Kind::Chain, axle, axle, none, axle},        {Kind::Belt, axle, axle, none, axle},
    };
    for (const Row& row : rows) {
        const std::pair<Kind, const C*> columns[] = {
            {Kind::Gear, &row.gear},      {Kind::Internal, &row.internal},
            {Kind::Rack, &row.rack},      {Kind::Planetary, &row.axleOnly},
            {Kind::Chain, &row.axleOnly}, {Kind::Belt, &row.axleOnly},
        };
        for (const auto& [child, expected] : columns) {
            SCOPED_TRACE(pairName(row.parent, child));
            EXPECT_EQ(allowedConnections(row.parent, child), *expected);
        }
    }
}

TEST(DocumentConnections, PickConnectionPrefersWantedThenMeshThenFirst) {
    struct Case {
        Kind parent, child;
        std::optional<Connection> wanted, expected;
    };
    const Case cases[] = {
        {Kind::Gear, Kind::Gear, kAxle, kAxle},          // wanted and allowed
        {Kind::Gear, Kind::Gear, std::nullopt, kMesh},   // nothing wanted: mesh
        {Kind::Gear, Kind::Rack, kAxle, kMesh},          // axle refused: mesh
        {Kind::Internal, Kind::Internal, kMesh, kAxle},  // mesh refused: the only one left
        {Kind::Gear, Kind::Planetary, std::nullopt, kAxle},
        {Kind::Planetary, Kind::Rack, kMesh, std::nullopt},  // cannot be joined
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pairName(c.parent, c.child));
        EXPECT_EQ(pickConnection(c.parent, c.child, c.wanted), c.expected);
    }
}

// 1 gear (root) ─mesh─ 2 gear ─axle─ 3 gear ─mesh─ 4 rack ─mesh─ 5 gear
//   └─axle─ 6 planetary ─axle─ 7 gear ─mesh─ 8 internal
//   └─mesh─ 9 internal
TEST(DocumentConnections, MeshGroupFollowsMeshLinksThroughToothedObjectsOnly) {
    const Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh},
        {3, Kind::Gear, 2, kAxle},
        {4, Kind::Rack, 3, kMesh},
        {5, Kind::Gear, 4, kMesh, 40},
        {6, Kind::Planetary, 1, kAxle},
        {7, Kind::Gear, 6, kAxle},
        {8, Kind::Internal, 7, kMesh},
        {9, Kind::Internal, 1, kMesh},
    });
    using G = std::set<ObjectId>;
    const auto ids = [](std::initializer_list<int> list) {
        G g;
        for (int i : list) g.insert(ObjectId{i});
        return g;
    };
    struct Case {
        int start;
        G expected;
    };
    const Case cases[] = {
        {1, ids({1, 2, 9})}, {2, ids({1, 2, 9})}, {9, ids({1, 2, 9})}, {3, ids({3, 4, 5})},
        {5, ids({3, 4, 5})}, {6, ids({6})},       {7, ids({7, 8})},    {8, ids({7, 8})},
        {42, ids({42})},  // an unknown id is still its own group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(meshGroup(doc, ObjectId{c.start}), c.expected);
    }
}

TEST(DocumentConnections, TeethLimitsFromMeshPartners) {
    // 1 gear (root, 20 teeth) ─mesh─ 2 ring (24) ─mesh─ 3 pinion (15) ─mesh─ 4 ring (18)
    //   └─mesh─ 5 gear (40)  └─axle─ 6 ring (30)  └─axle─ 7 gear (60)
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Internal, 1, kMesh},
        {3, Kind::Gear, 2, kMesh},
        {4, Kind::Internal, 3, kMesh},
        {5, Kind::Gear, 1, kMesh},
        {6, Kind::Internal, 1, kAxle},
        {7, Kind::Gear, 2, kAxle},
        {8, Kind::Rack, 5, kMesh},
        {9, Kind::Chain, 1, kAxle},
    });
    fixtures::gear(doc, 1).N = 20;
    fixtures::ring(doc, 2).N = 24;
    fixtures::gear(doc, 3).N = 15;
    fixtures::ring(doc, 4).N = 18;
    fixtures::gear(doc, 5).N = 40;
    fixtures::gear(doc, 7).N = 60;
    struct Case {
        int id;
        std::optional<TeethLimits> expected;
    };
    const Case cases[] = {
        {1, TeethLimits{.min = 4, .max = 23}},    // inside its ring child of 24
        {2, TeethLimits{.min = 21, .max = 400}},  // above both pinions 20 and 15
        {3, TeethLimits{.min = 4, .max = 17}},    // below both rings 24 and 18
        {4, TeethLimits{.min = 16, .max = 400}},
        {5, TeethLimits{.min = 4, .max = 400}},   // gear and rack partners set no limit
        {6, TeethLimits{.min = 12, .max = 400}},  // on an axle: no partner
        {7, TeethLimits{.min = 4, .max = 400}},
        {8, std::nullopt},
        {9, std::nullopt},
        {42, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(teethLimits(doc, ObjectId{c.id}), c.expected);
    }
}

// A ring round a 400-tooth pinion has no room left under the 400 cap: the limits close on 401.
TEST(DocumentConnections, TeethLimitsCloseWhenPartnersLeaveNoRoom) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, kMesh}});
    fixtures::gear(doc, 1).N = 400;
    EXPECT_EQ(teethLimits(doc, ObjectId{2}), (TeethLimits{.min = 401, .max = 401}));
}

TEST(DocumentConnections, ClampTeethMovesOnlyGearsAndRingsIntoTheirLimits) {
    Document doc = makeTrain({
        {1, Kind::Internal},
        {2, Kind::Gear, 1, kMesh},
        {3, Kind::Gear, 1, kMesh},
        {4, Kind::Rack, 3, kMesh},
        {5, Kind::Planetary, 1, kAxle},
    });
    fixtures::ring(doc, 1).N = 30;
    fixtures::gear(doc, 2).N = 45;
    fixtures::gear(doc, 3).N = 2;
    std::get<RackParams>(fixtures::at(doc, 4).params).teeth = 2000;
    std::get<PlanetaryParams>(fixtures::at(doc, 5).params).sunN = 1;
    const Document before = doc;

    for (int id : {2, 3, 4, 5, 42}) clampTeeth(doc, ObjectId{id});
    EXPECT_EQ(fixtures::gear(doc, 2).N, 29);
    EXPECT_EQ(fixtures::gear(doc, 3).N, 4);
    EXPECT_EQ(fixtures::at(doc, 4), before.objects.at(ObjectId{4}));
    EXPECT_EQ(fixtures::at(doc, 5), before.objects.at(ObjectId{5}));

    // The ring is raised above its largest pinion.
    fixtures::gear(doc, 2).N = 80;
    clampTeeth(doc, ObjectId{1});
    EXPECT_EQ(fixtures::ring(doc, 1).N, 81);
}

}  // namespace
}  // namespace dentara::document
