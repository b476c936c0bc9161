/*
 * Tests the design warnings: each test builds a Document, runs the geometry pass through
 * buildGeometry with a fresh GeometryCache, and compares the sentences reported per ObjectId. The
 * gear and ring cases read the lists that designWarnings returns. The planetary and chain cases
 * read the warnings map on the GeometryResult itself. Helpers build or edit documents (addChild,
 * gear, planetarySet) or run the pass (check, warningsOf). Several tests compare whole lists or
 * indexed entries, so they depend on the order of sentences within each object's list as well as
 * on their exact wording.
 */
#include "core/pass/checks.h"

#include <gtest/gtest.h>

#include <numbers>

namespace dentara::pass {
namespace {

using namespace geometry;
using namespace solver;
using catalogues::cachedHoles;
using catalogues::holeWall;

using document::Connection;
using document::Document;
using document::Kind;

// Takes the id from doc.nextId and advances the counter, so repeated calls give distinct ids;
// position and parameters stay as newObject made them.
ObjectId addChild(Document& doc, ObjectId parent, Kind kind, Connection connection) {
    const ObjectId id = doc.nextId;
    doc.nextId = ObjectId{id.value + 1};
    document::Object object = document::newObject(kind, id);
    object.parentId = parent;
    object.connection = connection;
    doc.objects[id] = object;
    return id;
}

// Each call uses its own cache, so a check after an edit never shares a cache with an earlier
// check.
Warnings check(const Document& doc) {
    geometry::GeometryCache cache;
    return designWarnings(doc, pass::buildGeometry(doc, cache));
}

// std::get throws if the object holds other parameters, and at() throws if the id is absent.
document::GearParams& gear(Document& doc, ObjectId id) {
    return std::get<document::GearParams>(doc.objects.at(id).params);
}

TEST(DesignChecks, DefaultDocumentHasNoWarnings) {
    EXPECT_TRUE(check(document::defaultDocument()).empty());
}

TEST(DesignChecks, UndercutWarnsOnlyWellAboveTheBaseCircle) {
    Document doc = document::defaultDocument();
    gear(doc, ObjectId{1}).N = 8;
    // A 2 mm centre hole raises no sentence of its own, so the undercut warning is the whole list.
    gear(doc, ObjectId{1}).hole.d = 2;
    const Warnings w = check(doc);
    ASSERT_EQ(w.count(ObjectId{1}), 1u);
    EXPECT_EQ(w.at(ObjectId{1}), std::vector<std::string>{"Undercut: consider a profile shift"});
    gear(doc, ObjectId{1}).shift = 0.532;  // the no-undercut shift for 8 teeth at 20°
    EXPECT_TRUE(check(doc).empty());
}

// A 400-tooth ring of module 100 at 35° asks more halvings of the fitter than it makes at a
// tolerance of 0.0001 mm: the stats say so, and the checks warn with both figures.
TEST(DesignChecks, OutlineBeyondTheToleranceIsWarned) {
    // Built by hand rather than from defaultDocument, so the ring is the only object and the root,
    // with nextId set past it.
    Document doc;
    document::Object ring = document::newObject(Kind::Internal, ObjectId{1});
    auto& p = std::get<document::InternalParams>(ring.params);
    p.N = 400;
    p.module = 100;
    p.pressureAngle = 35 * std::numbers::pi / 180;
    doc.objects[ring.id] = ring;
    doc.rootId = ring.id;
    doc.nextId = ObjectId{2};
    doc.settings.curveTolerance = 0.0001;
    geometry::GeometryCache cache;
    const GeometryResult geo = buildGeometry(doc, cache);
    // The fit error exceeds 0.001 while staying under 0.01, which is why the sentence begins with
    // "0.00".
    const auto& stats = std::get<InternalGeometry>(geo.objects.at(ObjectId{1})).g->stats;
    EXPECT_FALSE(stats.withinTolerance);
    EXPECT_EQ(stats.tolerance, 0.0001);
    EXPECT_GT(stats.maxFitError, 0.001);
    const Warnings w = designWarnings(doc, geo);
    ASSERT_EQ(w.count(ObjectId{1}), 1u);
    const std::vector<std::string>& list = w.at(ObjectId{1});
    ASSERT_EQ(list.size(), 1u);
    // Only the start and end are pinned, because the reached error figure between them is left
    // free.
    EXPECT_TRUE(list[0].starts_with("The outline is fitted within 0.00"));
    EXPECT_TRUE(list[0].ends_with(" mm only, not the 0.0001 mm asked: raise the curve tolerance"))
        << list[0];
    // At the tolerance the fitter can reach there is no warning.
    doc.settings.curveTolerance = 0.005;
    EXPECT_TRUE(check(doc).empty());
}

TEST(DesignChecks, HolesLeftOutAreNamedCentreHoleFirst) {
    Document doc = document::defaultDocument();
    // A 40 mm bore and six 3 mm screw holes on a 30 mm radius do not fit the default gear, so both
    // are dropped, and the centre hole is named first.
    gear(doc, ObjectId{1}).hole.d = 40;
    gear(doc, ObjectId{1}).screws = {.count = 6, .r = 30, .d = 3, .angle = 0};
    const Warnings w = check(doc);
    const std::vector<std::string> expected = {"No room for the centre hole: left out",
                                               "No room for the screw holes: left out"};
    EXPECT_EQ(w.at(ObjectId{1}), expected);
}

TEST(DesignChecks, SmallRingDifferenceWarnsOnTheChild) {
    // Both arrangements are tried, with the ring as root and a gear child, then with a gear root
    // and a ring child; in each, the warning lands on the child and the root stays clean.
    for (const bool ringIsRoot : {false, true}) {
        SCOPED_TRACE(ringIsRoot);
        Document doc = document::defaultDocument();
        ObjectId child;
        if (ringIsRoot) {
            doc.objects.at(ObjectId{1}) = document::newObject(Kind::Internal, ObjectId{1});
            doc.objects.at(ObjectId{1}).x = 0;
            doc.objects.at(ObjectId{1}).y = 0;
            std::get<document::InternalParams>(doc.objects.at(ObjectId{1}).params).N = 20;
            child = addChild(doc, ObjectId{1}, Kind::Gear, Connection::Mesh);
        } else {
            child = addChild(doc, ObjectId{1}, Kind::Internal, Connection::Mesh);
            std::get<document::InternalParams>(doc.objects.at(child).params).N = 20;
        }
        const Warnings w = check(doc);
        ASSERT_EQ(w.count(child), 1u);
        const auto& list = w.at(child);
        // Searched for rather than compared, since the child may carry other sentences too.
        EXPECT_NE(std::find(list.begin(), list.end(),
                            "Internal gear needs at least 8 more teeth than the pinion"),
                  list.end());
        EXPECT_EQ(w.count(ObjectId{1}), 0u);
    }
}

TEST(DesignChecks, MismatchedGroupsWarnOnlyOnTheChild) {
    Document doc = document::defaultDocument();
    const ObjectId b = addChild(doc, ObjectId{1}, Kind::Gear, Connection::Mesh);
    gear(doc, b).module = 2.5;
    gear(doc, b).helix.angle = 0.3;  // stored angle differs, both spur: not a form mismatch yet
    // Switching the form to helical is what turns the differing stored angle into the second
    // sentence; the module sentence comes first.
    gear(doc, b).helix.form = document::HelixForm::Helical;
    const Warnings w = check(doc);
    EXPECT_EQ(w.count(ObjectId{1}), 0u);
    ASSERT_EQ(w.count(b), 1u);
    EXPECT_EQ(w.at(b)[0], "Module / pressure angle differ from the mating gear");
    EXPECT_EQ(w.at(b)[1], "Tooth form / helix angle differ from the mating gear");
}

TEST(DesignChecks, ContactRatioIsCutNotRounded) {
    struct Case {
        double v;
        const char* text;
    };
    // Truncation shows in 0.999 and 0.995, which give "0.99" where rounding would give "1.00".
    const Case cases[] = {{0.874, "0.87"}, {0.999, "0.99"}, {0.995, "0.99"},
                          {0.29, "0.29"},  {1.5, "1.50"},   {0, "0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(truncatedTwoDecimals(c.v), c.text);
    }
    // Two 4-tooth gears cannot keep a tooth pair in contact.
    Document doc = document::defaultDocument();
    gear(doc, ObjectId{1}).N = 4;
    // Both gears drop their centre hole, so the contact ratio sentence is the last one on the
    // child.
    gear(doc, ObjectId{1}).hole.type = document::HoleType::None;
    const ObjectId b = addChild(doc, ObjectId{1}, Kind::Gear, Connection::Mesh);
    gear(doc, b).N = 4;
    gear(doc, b).hole.type = document::HoleType::None;
    const Warnings w = check(doc);
    ASSERT_EQ(w.count(b), 1u);
    // rfind at position 0 tests for a prefix; the sentence must also name the root as #1.
    EXPECT_EQ(w.at(b).back().rfind("Contact ratio 0.", 0), 0u) << w.at(b).back();
    EXPECT_NE(w.at(b).back().find("< 1 with #1"), std::string::npos);
}

}  // namespace
}  // namespace dentara::pass

namespace dentara::pass {
namespace {

// Replaces object 1 of the default document with a planetary set at the origin, keeping the rest
// of that document.
document::Document planetarySet(int sun, int planet, int ring, int planets) {
    document::Document doc = document::defaultDocument();
    document::Object o = document::newObject(document::Kind::Planetary, ObjectId{1});
    o.x = 0;
    o.y = 0;
    auto& p = std::get<document::PlanetaryParams>(o.params);
    p.sunN = sun;
    p.planetN = planet;
    p.ringN = ring;
    p.planets = planets;
    doc.objects.at(ObjectId{1}) = o;
    return doc;
}

// Reads the warnings the pass itself records, not designWarnings, and gives an empty list when the
// id has none.
std::vector<std::string> warningsOf(const document::Document& doc, ObjectId id) {
    geometry::GeometryCache cache;
    const auto geo = pass::buildGeometry(doc, cache);
    const auto it = geo.warnings.find(id);
    return it == geo.warnings.end() ? std::vector<std::string>{} : it->second;
}

bool has(const std::vector<std::string>& list, const std::string& sentence) {
    return std::find(list.begin(), list.end(), sentence) != list.end();
}

TEST(PlanetaryChecks, SpacingToothCountAndCollisionSentences) {
    // (12 + 30) / 4 = 10.5 fails the spacing rule, while 12 + 2 × 9 = 30 keeps the ring rule, so
    // only the first sentence appears.
    const auto uneven = warningsOf(planetarySet(12, 9, 30, 4), ObjectId{1});
    EXPECT_TRUE(
        has(uneven, "Planets can't be equally spaced: (Ns+Nr)/n = 10.50 is not a whole number"));
    EXPECT_FALSE(has(uneven, "Ring teeth must equal sun + 2 × planet teeth"));
    // With 3 planets, 42 / 3 = 14, and no sentence is raised at all.
    EXPECT_TRUE(warningsOf(planetarySet(12, 9, 30, 3), ObjectId{1}).empty());
    // A 31-tooth ring breaks 12 + 2 × 9 = 30.
    EXPECT_TRUE(has(warningsOf(planetarySet(12, 9, 31, 1), ObjectId{1}),
                    "Ring teeth must equal sun + 2 × planet teeth"));
}

TEST(PlanetaryChecks, CollisionUsesTheClosestPlacedNeighbours) {
    // 8/11/30 with 4 planets cannot be spaced equally; at the ideal 90° the tip circles would
    // clear each other, but the planets really sit closer on one side and collide.
    document::Document doc = planetarySet(8, 11, 30, 4);
    auto& p = std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{1}).params);
    p.sunHole.type = document::HoleType::None;
    p.planetHole.type = document::HoleType::None;
    geometry::GeometryCache cache;
    const auto geo = pass::buildGeometry(doc, cache);
    const auto& g = std::get<pass::PlanetaryGeometry>(geo.objects.at(ObjectId{1}));
    ASSERT_FALSE(g.equal);
    // The chord between neighbours at the ideal 90° spacing, minus two tip radii; clearing half a
    // module here proves the warning comes from the actual placement.
    const double idealGap = 2 * g.a * std::sin(std::numbers::pi / 4) - 2 * g.set->planet.ra;
    ASSERT_GT(idealGap, 0.5 * p.module);
    EXPECT_TRUE(has(geo.warnings.at(ObjectId{1}), "Planets collide with each other"));
}

TEST(PlanetaryChecks, SunHoleWarningsCarryTheMemberPrefix) {
    document::Document doc = planetarySet(12, 9, 30, 3);
    // A 30 mm sun bore does not fit, and the sentence names the sun gear as its member.
    std::get<document::PlanetaryParams>(doc.objects.at(ObjectId{1}).params).sunHole.d = 30;
    EXPECT_TRUE(
        has(warningsOf(doc, ObjectId{1}), "No room for the sun gear centre hole: left out"));
}

TEST(WheelSetChecks, UnknownSizeAndClippedDistanceAreReported) {
    document::Document doc = document::defaultDocument();
    document::Object o = document::newObject(document::Kind::Chain, ObjectId{1});
    o.x = 0;
    o.y = 0;
    auto& chain = std::get<document::ChainParams>(o.params);
    // An unknown size falls back to 08A, and the huge target is clipped, giving exactly these two
    // sentences in order.
    chain.chain = "99Z";
    chain.distanceTarget = 1e6;  // a kilometre of chain
    doc.objects.at(ObjectId{1}) = o;
    const auto list = warningsOf(doc, ObjectId{1});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], "Unknown chain size \"99Z\": built with 08A");
    EXPECT_EQ(list[1].rfind("Wheel distance limited to ", 0), 0u) << list[1];
    // The default document raises nothing for object 1.
    EXPECT_TRUE(warningsOf(document::defaultDocument(), ObjectId{1}).empty());
}

}  // namespace
}  // namespace dentara::pass
