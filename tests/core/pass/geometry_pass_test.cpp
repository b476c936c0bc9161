/*
 * Tests the geometry pass, which turns a document into one geometry record per object and one pair
 * record per meshed child, keyed by the child's id. Gear records carry reference, tip and root
 * radii plus a hole set. Meshing gears must agree on the tip reduction from their centre distance.
 * A GeometryCache reused across builds exposes misses and size, which show which fits a settings
 * change or an edit recomputes or sweeps. objectTolerance is checked against a module, a missing
 * module and extreme curve tolerances.
 */
#include "core/pass/geometry_pass.h"

#include <gtest/gtest.h>

#include <numbers>

#include "core/geometry/centre_distance.h"

namespace dentara::pass {
namespace {

using namespace geometry;
using namespace solver;
using catalogues::cachedHoles;
using catalogues::holeWall;

using document::Connection;
using document::Document;
using document::Kind;

// Adds a child of `kind` to `parent` and returns its id.
ObjectId addChild(Document& doc, ObjectId parent, Kind kind, Connection connection,
                  double angle = 0) {
    // Takes the document's next id and bumps the counter, so repeated calls in one test give
    // distinct ids that never collide with the default root, id 1.
    const ObjectId id = doc.nextId;
    doc.nextId = ObjectId{doc.nextId.value + 1};
    document::Object object = document::newObject(kind, id);
    object.parentId = parent;
    object.connection = connection;
    object.angle = angle;
    doc.objects[id] = object;
    return id;
}

// Both at and std::get throw rather than return garbage, so a test that names a missing or
// non-gear object fails loudly.
document::GearParams& gear(Document& doc, ObjectId id) {
    return std::get<document::GearParams>(doc.objects.at(id).params);
}

TEST(GeometryPass, DefaultDocumentHasOneGearWithItsBore) {
    GeometryCache cache;
    const GeometryResult result = buildGeometry(document::defaultDocument(), cache);
    ASSERT_EQ(result.objects.size(), 1u);
    const auto& g = std::get<GearGeometry>(result.objects.at(ObjectId{1}));
    // With the module of 2 used below, the tip is r + m = 15 + 2 and the root is r − 1.25·m = 15 −
    // 2.5.
    EXPECT_DOUBLE_EQ(g.r, 15);
    EXPECT_DOUBLE_EQ(g.ra, 17);
    EXPECT_DOUBLE_EQ(g.rf, 12.5);
    ASSERT_TRUE(g.holes);
    ASSERT_EQ(g.holes->loops.size(), 1u);
    EXPECT_NEAR(g.holes->extent, 2.5, 1e-12);
    EXPECT_TRUE(g.holes->dropped.empty());
    EXPECT_TRUE(result.pairs.empty());
}

TEST(GeometryPass, MeshingGearsAgreeOnTheirTipReduction) {
    Document doc = document::defaultDocument();
    const ObjectId a{1};
    const ObjectId b = addChild(doc, a, Kind::Gear, Connection::Mesh);
    const ObjectId c = addChild(doc, b, Kind::Gear, Connection::Mesh, 1.0);
    gear(doc, a).shift = 0.6;
    gear(doc, b).shift = 0.5;
    gear(doc, c).N = 40;  // meshes with b only, unshifted
    GeometryCache cache;
    const GeometryResult result = buildGeometry(doc, cache);
    const auto& ga = std::get<GearGeometry>(result.objects.at(a));
    const auto& gb = std::get<GearGeometry>(result.objects.at(b));
    const auto& gc = std::get<GearGeometry>(result.objects.at(c));
    const double alpha = 20 * std::numbers::pi / 180;
    // The same centreDistance the pass uses is called here, so the expected radii follow the
    // formula rather than hard-coded numbers.
    const double kab = centreDistance(15, 15, 2, alpha, 0.6, 0.5, false).k;
    const double kbc = centreDistance(15, 40, 2, alpha, 0.5, 0, false).k;
    // Gear b meshes with both a and c; this ordering makes the a–b reduction the one b must take.
    ASSERT_GT(kab, kbc);
    // Tip radius is r + m(1 + shift − k); for a that is 15 + 2·(1.6 − kab).
    EXPECT_NEAR(ga.ra, 15 + 2 * (1 + 0.6 - kab), 1e-12);
    EXPECT_NEAR(gb.ra, 15 + 2 * (1 + 0.5 - kab), 1e-12);  // the larger of its two meshes
    EXPECT_NEAR(gc.ra, 40 + 2 * (1 - kbc), 1e-12);        // unaffected by the a–b mesh
    ASSERT_EQ(result.pairs.size(), 2u);
    // Pair records are keyed by the child; the root has no parent, so two meshed children give
    // exactly two records.
    EXPECT_EQ(result.pairs.at(b).kind, solver::PairKind::External);
    EXPECT_NEAR(result.pairs.at(b).a, centreDistance(15, 15, 2, alpha, 0.6, 0.5, false).a, 1e-12);
}

TEST(GeometryPass, EveryToothedKindAndLinkGetsItsRecord) {
    Document doc = document::defaultDocument();
    const ObjectId ring = addChild(doc, ObjectId{1}, Kind::Internal, Connection::Mesh);
    const ObjectId rack = addChild(doc, ObjectId{1}, Kind::Rack, Connection::Mesh);
    const ObjectId pinion = addChild(doc, ring, Kind::Gear, Connection::Mesh);
    // The angle of 20 places this gear along the rack.
    const ObjectId onRack = addChild(doc, rack, Kind::Gear, Connection::Mesh, 20);
    const ObjectId onAxle = addChild(doc, ObjectId{1}, Kind::Gear, Connection::Axle);
    const ObjectId planetary = addChild(doc, onAxle, Kind::Planetary, Connection::Axle);
    GeometryCache cache;
    const GeometryResult result = buildGeometry(doc, cache);
    EXPECT_TRUE(std::holds_alternative<InternalGeometry>(result.objects.at(ring)));
    EXPECT_TRUE(std::holds_alternative<RackGeometry>(result.objects.at(rack)));
    EXPECT_TRUE(std::holds_alternative<PlanetaryGeometry>(result.objects.at(planetary)));
    EXPECT_EQ(result.pairs.at(ring).kind, solver::PairKind::RingChild);
    EXPECT_EQ(result.pairs.at(rack).kind, solver::PairKind::RackChild);
    EXPECT_EQ(result.pairs.at(pinion).kind, solver::PairKind::RingParent);
    EXPECT_EQ(result.pairs.at(onRack).kind, solver::PairKind::RackParent);
    // An axle link adds an object record but no pair, since nothing meshes.
    EXPECT_EQ(result.pairs.count(onAxle), 0u);
    const auto& r = std::get<RackGeometry>(result.objects.at(rack));
    EXPECT_EQ(r.teeth, 16);
    // Rack length is teeth · π · m, here 16 · π · 2.
    EXPECT_NEAR(r.length, 16 * std::numbers::pi * 2, 1e-12);
    const auto& g = std::get<InternalGeometry>(result.objects.at(ring));
    EXPECT_GT(g.rOut, g.rf);
}

TEST(GeometryPass, DisplaySettingsRebuildNothingAndTheToleranceRebuildsEveryFit) {
    Document doc = document::defaultDocument();
    addChild(doc, ObjectId{1}, Kind::Gear, Connection::Mesh);
    addChild(doc, ObjectId{1}, Kind::Internal, Connection::Axle);
    GeometryCache cache;
    buildGeometry(doc, cache);
    // misses counts the fits computed afresh rather than found in the cache.
    const size_t built = cache.misses();
    // Theme, labels and guides change only the drawing, so the second build must find everything
    // cached.
    doc.settings.theme = document::Theme::Dark;
    doc.settings.labels = false;
    doc.settings.guides = false;
    buildGeometry(doc, cache);
    EXPECT_EQ(cache.misses(), built);
    doc.settings.curveTolerance = 0.001;
    buildGeometry(doc, cache);
    // Two gears (one shape, shared) and the ring were fitted again; hole sets were not.
    EXPECT_EQ(cache.misses(), built + 2);
}

TEST(GeometryPass, UnusedShapesAreSweptAfterAnEdit) {
    Document doc = document::defaultDocument();
    GeometryCache cache;
    buildGeometry(doc, cache);
    const size_t size = cache.size();
    // A new tooth count needs a new shape; the sweep then drops the unused one, so the size stays
    // level.
    gear(doc, ObjectId{1}).N = 16;
    buildGeometry(doc, cache);
    EXPECT_EQ(cache.size(), size);  // the 15-tooth shape is gone, the 16-tooth one is in
}

TEST(ObjectTolerance, ClampsToTheModuleAndTheFloor) {
    Document doc = document::defaultDocument();
    // At the default setting, module 2 gives 0.002, and a missing module gives the same value.
    EXPECT_DOUBLE_EQ(objectTolerance(doc, 2), 0.002);
    EXPECT_DOUBLE_EQ(objectTolerance(doc, 0.05), 0.001);  // 0.02·m
    EXPECT_DOUBLE_EQ(objectTolerance(doc, std::nullopt), 0.002);
    // A setting below the floor is raised, to 1e-4 at module 2, and a zero setting falls back to
    // the default result.
    doc.settings.curveTolerance = 0.00001;
    EXPECT_DOUBLE_EQ(objectTolerance(doc, 2), 1e-4);
    doc.settings.curveTolerance = 0;
    EXPECT_DOUBLE_EQ(objectTolerance(doc, 2), 0.002);
}

}  // namespace
}  // namespace dentara::pass
