// Scene composition: the parts of every kind, their names, poses, payloads and keys.
#include "scene/compose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "core/catalogues/chains.h"
#include "core/document/train_fixtures.h"
#include "core/geometry/curves.h"
#include "support/loop_checks.h"
#include "support/solved_design.h"

namespace dentara::scene {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;
using testing::SolvedDesign;

constexpr double kPi = std::numbers::pi;

// Composes a solved design with a fresh RecordNumbers per call. By default every object is
// included, with no turning angles and default options.
std::vector<ScenePart> compose(const SolvedDesign& d, std::span<const double> thetas = {},
                               SceneOptions options = {}, Which which = {}) {
    RecordNumbers numbers;
    return composeScene({.doc = d.doc, .geo = d.geo, .kin = d.kin, .units = {}}, which, thetas,
                        options, numbers);
}

// Maps a local point through the part's pose, as the composer places its world loops.
Point worldPoint(const ScenePart& part, Point local) {
    return placePoint(part.pose, local);
}

TEST(ComposeScene, TheDefaultGearIsOneWheelWithItsDecorations) {
    const SolvedDesign d(document::defaultDocument());
    const std::vector<ScenePart> parts = compose(d);
    ASSERT_EQ(parts.size(), 1u);
    const ScenePart& gear = parts[0];
    EXPECT_EQ(gear.id, ObjectId{1});
    EXPECT_EQ(gear.name, "Spur Gear 1");
    EXPECT_EQ(gear.member, "body");
    EXPECT_EQ(gear.thickness, 6);
    // The single gear gives one part, with the toothed outline first.
    ASSERT_EQ(gear.localLoops.size(), 2u);  // the toothed loop and the 5 mm bore
    ASSERT_TRUE(gear.world);
    // The pose at rest is the identity, so world loops equal local ones.
    EXPECT_EQ(*gear.world, gear.localLoops);  // at the origin, unturned at rest

    std::vector<double> radii;
    for (const GuideCircle& g : gear.guides) radii.push_back(g.r);
    const auto& geo = std::get<pass::GearGeometry>(d.geo.objects.at(ObjectId{1}));
    // The guides are the four radii from the gear geometry, in that order.
    EXPECT_EQ(radii, (std::vector<double>{geo.rf, geo.rb, geo.r, geo.ra}));
    ASSERT_EQ(gear.marks.size(), 2u);
    // Each of the two marks is 2 × 1.8 = 3.6 long.
    EXPECT_NEAR(distance(gear.marks[0].from, gear.marks[0].to), 2 * 1.8, 1e-12);

    ASSERT_TRUE(gear.decor && gear.decor->label);
    EXPECT_EQ(gear.decor->label->text, "*1 M2 N=15 D=30mm PA=20");
    EXPECT_FALSE(gear.labels.empty());
    // The label lies in the ring between the bore and the roots.
    for (const Polyline& line : gear.labels)
        for (const Point p : line) {
            // Every label point lies outside radius 2.5, the edge of the 5 mm bore, and inside
            // geo.rf.
            EXPECT_GT(length(p), 2.5);
            EXPECT_LT(length(p), geo.rf);
        }

    ASSERT_TRUE(gear.solid);
    EXPECT_FALSE(gear.sprocket || gear.link || gear.belt);
    EXPECT_EQ(gear.solid->teeth.size(), 1u);
    EXPECT_EQ(gear.solid->plain.size(), 1u);
    EXPECT_EQ(gear.solid->radius, 15);
    ASSERT_TRUE(gear.solid->groove.r);
    // The groove lies 0.5 inside geo.rf.
    EXPECT_DOUBLE_EQ(*gear.solid->groove.r, geo.rf - 0.5);
    EXPECT_FALSE(gear.key.empty());
}

TEST(ComposeScene, LightPartsCarryNothingPlacedInTheWorld) {
    const SolvedDesign d(document::defaultDocument());
    // Light parts skip everything placed in the world or drawn as lines.
    const std::vector<ScenePart> parts = compose(d, {}, {.light = true});
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_FALSE(parts[0].world);
    EXPECT_TRUE(parts[0].marks.empty());
    EXPECT_TRUE(parts[0].labels.empty());
    EXPECT_TRUE(parts[0].guides.empty());
    EXPECT_TRUE(parts[0].decor);  // the views still draw from the decoration record
    // Light mode keeps the solid's key, so a light composition names the same solids as a full
    // one.
    EXPECT_EQ(parts[0].key, compose(d)[0].key);
}

TEST(ComposeScene, SelectedWithNothingSelectedIsEmpty) {
    document::Document doc = document::defaultDocument();
    doc.selectedId.reset();
    const SolvedDesign d(doc);
    // Selected scope with no selection gives no parts, not every part.
    EXPECT_TRUE(compose(d, {}, {}, {.scope = Scope::Selected, .ids = {}}).empty());
    EXPECT_EQ(compose(d, {}, {}, {.scope = Scope::All, .ids = {}}).size(), 1u);
    // Repeated ids give one part, and an id with no object is ignored.
    EXPECT_EQ(
        compose(d, {}, {}, {.scope = Scope::Listed, .ids = {ObjectId{1}, ObjectId{1}, ObjectId{9}}})
            .size(),
        1u);
}

TEST(ComposeScene, NamesFollowTheObjectsAndTheirMembers) {
    // Tree: 1 has children 2 (mesh), 3 (axle) and 6 (rack); 2 has children 4 (chain) and 5 (belt).
    document::Document doc = makeTrain(
        {{.id = 1, .kind = Kind::Gear},
         {.id = 2, .kind = Kind::Gear, .parent = 1, .connection = Connection::Mesh},
         {.id = 3, .kind = Kind::Planetary, .parent = 1, .connection = Connection::Axle},
         {.id = 4, .kind = Kind::Chain, .parent = 2, .connection = Connection::Axle},
         {.id = 5, .kind = Kind::Belt, .parent = 2, .connection = Connection::Axle},
         {.id = 6, .kind = Kind::Rack, .parent = 1, .connection = Connection::Mesh, .angle = 0}});
    // A name the user sets replaces the generated one.
    document::fixtures::at(doc, 2).name = "Idler";
    const SolvedDesign d(doc);
    std::vector<std::string> names;
    // Depth first in ascending id: 1, then 2 with its children 4 and 5, then 3, then 6. Set
    // objects add one part per wheel or member.
    for (const ScenePart& part : compose(d)) names.push_back(part.name);
    // Depth first from the root, children in ascending id.
    const std::vector<std::string> expected = {
        "Spur Gear 1",
        "Idler",
        "Chain Wheel Set 4 sprocket A",
        "Chain Wheel Set 4 sprocket B",
        "Belt Wheel Set 5 pulley A",
        "Belt Wheel Set 5 pulley B",
        "Planetary Gear Set 3 ring",
        "Planetary Gear Set 3 sun",
        "Planetary Gear Set 3 planet 1",
        "Planetary Gear Set 3 planet 2",
        "Planetary Gear Set 3 planet 3",
        "Rack Gear 6",
    };
    EXPECT_EQ(names, expected);

    std::vector<std::string> withBelts;
    for (const ScenePart& part : compose(d, {}, {.belts = true}))
        if (part.id == ObjectId{5}) withBelts.push_back(part.name);
    // With belts on, the belt follows the wheels of its set.
    EXPECT_EQ(withBelts.back(), "Belt Wheel Set 5 belt");
}

TEST(ComposeScene, APlanetarySetWithThreePlanetsGivesFiveParts) {
    const SolvedDesign d(makeTrain({{.id = 1, .kind = Kind::Planetary}}));
    const std::vector<double> thetas = {0.7};
    const std::vector<ScenePart> parts = compose(d, thetas);
    // One part each for the ring, the sun and three planets.
    ASSERT_EQ(parts.size(), 5u);
    const auto& p = std::get<solver::PlanetaryGeometry>(d.geo.objects.at(ObjectId{1}));
    const std::vector<std::string> members = {"ring", "sun", "planet:0", "planet:1", "planet:2"};
    // Each part's only guide has its own member's radius.
    const std::vector<double> reference = {p.set->ring.r, p.set->sun.r, p.set->planet.r,
                                           p.set->planet.r, p.set->planet.r};
    const solver::ObjectState& s = *solver::stateOf(d.kin, ObjectId{1});
    for (std::size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(members[i]);
        EXPECT_EQ(parts[i].id, ObjectId{1});
        EXPECT_EQ(parts[i].member, members[i]);
        ASSERT_EQ(parts[i].guides.size(), 1u);
        EXPECT_EQ(parts[i].guides[0].r, reference[i]);
        EXPECT_EQ(parts[i].marks.size(), 2u);
        ASSERT_TRUE(parts[i].solid);
        // The pose comes from planetCentre for the same turning angles, at distance p.a from the
        // set's centre.
        if (i >= 2) {  // planets sit on the carrier at their angles
            const Point centre = solver::planetCentre(s, i - 2, thetas);
            EXPECT_NEAR(parts[i].pose.x, centre.x, 1e-12);
            EXPECT_NEAR(parts[i].pose.y, centre.y, 1e-12);
            EXPECT_NEAR(distance(centre, {s.x, s.y}), p.a, 1e-9);
        }
    }
    // The ring and the sun share one centre.
    EXPECT_EQ(parts[0].guides[0].x, parts[1].guides[0].x);
    // Every planet has the same solid; the sun has another.
    EXPECT_EQ(parts[2].key, parts[3].key);
    EXPECT_EQ(parts[3].key, parts[4].key);
    EXPECT_NE(parts[1].key, parts[2].key);
    // Sun and planets carry teeth on every outline loop; the ring only on its first.
    EXPECT_EQ(parts[0].solid->teeth.size(), 1u);
    EXPECT_EQ(parts[1].solid->teeth.size(), p.set->sun.loops.size());
    // The planets and the ring take the hand opposite to the sun's.
    EXPECT_NE(parts[1].solid->helix.hand, parts[2].solid->helix.hand);
    EXPECT_EQ(parts[0].solid->helix.hand, parts[2].solid->helix.hand);
}

// A chain set whose wanted distance closes the loop on 60 links.
document::Document chainOf60() {
    // A centre distance of 143 makes the set close on 60 links, which the test asserts before
    // relying on it.
    document::Document doc = makeTrain({{.id = 1, .kind = Kind::Chain}});
    std::get<document::ChainParams>(document::fixtures::at(doc, 1).params).distanceTarget = 143;
    return doc;
}

TEST(ComposeScene, AChainOf60LinksWithBeltsGives62Parts) {
    const SolvedDesign d(chainOf60());
    const auto& c = std::get<solver::ChainGeometry>(d.geo.objects.at(ObjectId{1}));
    ASSERT_EQ(c.count, 60);
    const std::vector<double> thetas = {0.3};
    const std::vector<ScenePart> parts = compose(d, thetas, {.belts = true});
    // Two wheels plus 60 links.
    ASSERT_EQ(parts.size(), 62u);
    // Without belts, only the two wheels remain.
    EXPECT_EQ(compose(d, thetas).size(), 2u);  // links only when asked for

    EXPECT_EQ(parts[0].member, "A");
    EXPECT_EQ(parts[1].member, "B");
    ASSERT_TRUE(parts[0].sprocket && parts[0].topZ);
    // The wheel's top face sits at half of c.body.
    EXPECT_EQ(*parts[0].topZ, c.body / 2);
    const solver::ObjectState& s = *solver::stateOf(d.kin, ObjectId{1});
    // Wheel B is placed at the wheel set's bx.
    EXPECT_NEAR(parts[1].pose.x, s.wheelSet->bx, 1e-12);

    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const ScenePart& link = parts[2 + static_cast<std::size_t>(i)];
        ASSERT_TRUE(link.link);
        EXPECT_EQ(link.name, "Chain Wheel Set 1 link " + std::to_string(i + 1));
        // Links 1, 3, 5 … are outer links, 2, 4, 6 … inner ones.
        EXPECT_EQ(link.link->kind, i % 2 == 0 ? LinkKind::Outer : LinkKind::Inner);
        EXPECT_EQ(link.thickness, catalogues::widthOverPlates(c.chain));
        // Each link points from its own pin to the next link's, about one pitch away (exactly
        // one on a wheel or a run; a link across a tangent point cuts the corner).
        const ScenePart& next = parts[2 + static_cast<std::size_t>((i + 1) % 60)];
        const Point pin{link.pose.x, link.pose.y};
        const Point nextPin{next.pose.x, next.pose.y};
        // Within 1 % of the pitch, allowing the corner cut at tangent points.
        EXPECT_NEAR(distance(pin, nextPin), c.chain.p, 0.01 * c.chain.p);
        const Point direction = normalize(nextPin - pin);
        // A link's rotation points toward the next pin.
        EXPECT_NEAR(direction.x, std::cos(link.pose.rot), 1e-9);
        EXPECT_NEAR(direction.y, std::sin(link.pose.rot), 1e-9);
    }
    // Outer links share a solid; outer and inner do not.
    EXPECT_EQ(parts[2].key, parts[4].key);
    EXPECT_NE(parts[2].key, parts[3].key);
}

TEST(ComposeScene, AFlatBeltIsCutIntoSegmentsOfAtMost20Millimetres) {
    for (const double target : {10.0, 60.0, 400.0}) {
        SCOPED_TRACE(target);
        document::Document doc = makeTrain({{.id = 1, .kind = Kind::Belt}});
        auto& params = std::get<document::BeltParams>(document::fixtures::at(doc, 1).params);
        params.belt = "FLAT";
        params.distanceTarget = target;
        const SolvedDesign d(doc);
        const auto& b = std::get<solver::BeltGeometry>(d.geo.objects.at(ObjectId{1}));
        ASSERT_TRUE(b.flat);
        const std::vector<ScenePart> parts = compose(d, {}, {.belts = true});
        ASSERT_EQ(parts.size(), 3u);
        ASSERT_TRUE(parts[2].belt);
        const BeltSpec& belt = *parts[2].belt;
        const double L = b.path.total * b.path.p;
        // count = max(8, ceil(L / 20)). For example, L = 450 gives 23 segments and L = 100 gives
        // 5, raised to 8.
        EXPECT_EQ(belt.count, std::max(8, static_cast<int>(std::ceil(L / 20))));
        // The pitch is stretched so the count times the pitch covers the length exactly, with no
        // gap or overlap.
        EXPECT_NEAR(belt.pitch * belt.count, L, 1e-9);
        EXPECT_FALSE(belt.tooth);
        ASSERT_TRUE(parts[2].pose.bend);
        EXPECT_EQ(parts[2].pose.bend->s0, 0);
        // The segments bend at the smaller of the two wheel radii.
        EXPECT_EQ(belt.bendRadius, std::min(b.path.RA, b.path.RB));
    }
}

TEST(ComposeScene, AToothedBeltHasOneSegmentPerBeltTooth) {
    const SolvedDesign d(makeTrain({{.id = 1, .kind = Kind::Belt}}));
    const auto& b = std::get<solver::BeltGeometry>(d.geo.objects.at(ObjectId{1}));
    const std::vector<ScenePart> parts = compose(d, {}, {.belts = true});
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_TRUE(parts[0].solid && parts[2].belt);
    EXPECT_EQ(parts[0].solid->helix.form, document::HelixForm::Spur);
    // One segment per belt tooth, at the path's pitch.
    EXPECT_EQ(parts[2].belt->count, b.count);
    EXPECT_NEAR(parts[2].belt->pitch, b.path.p, 1e-9);
    EXPECT_TRUE(parts[2].belt->tooth);
    EXPECT_EQ(parts[2].thickness, 8);
}

// Every vertex of one outline that lies deeper than `depth` inside the other.
int pointsInside(const Loop& a, const Loop& b, double depth) {
    // Both outlines are flattened to 0.001 tolerance, so depths above that are real overlaps, not
    // chord error.
    const Polyline pa = geometry::flatten(a.segments, 0.001);
    const Polyline pb = geometry::flatten(b.segments, 0.001);
    int inside = 0;
    for (const Point p : pa)
        if (pointInPolygon(pb, p) && testing::distanceToBoundary(pb, p) > depth) ++inside;
    return inside;
}

TEST(ComposeScene, MeshingGearsInterlockAtRestAndWhileTurning) {
    const SolvedDesign d(makeTrain(
        {{.id = 1, .kind = Kind::Gear},
         {.id = 2, .kind = Kind::Gear, .parent = 1, .connection = Connection::Mesh, .angle = 30}}));
    for (const double theta : {0.0, 0.4, 2.0}) {
        SCOPED_TRACE(theta);
        const std::vector<double> thetas = {theta};
        const std::vector<ScenePart> parts = compose(d, thetas);
        ASSERT_EQ(parts.size(), 2u);
        const Loop& a = parts[0].world->front();
        const Loop& b = parts[1].world->front();
        // Neither outline reaches more than 0.01 inside the other, in either direction.
        EXPECT_EQ(pointsInside(a, b, 0.01), 0);
        EXPECT_EQ(pointsInside(b, a, 0.01), 0);
        // The gears are in mesh: teeth reach into each other's tooth spaces.
        const auto& g = std::get<pass::GearGeometry>(d.geo.objects.at(ObjectId{1}));
        int deep = 0;
        for (const Point p : geometry::flatten(b.segments, 0.01))
            if (distance(p, {parts[0].pose.x, parts[0].pose.y}) < g.ra - 0.5) ++deep;
        EXPECT_GT(deep, 0);
    }
}

TEST(ComposeScene, ARackShowsItsWindowsTeethCentredInTheWindow) {
    for (const auto mode :
         {document::RackDisplay::Fade, document::RackDisplay::Cut, document::RackDisplay::Length}) {
        SCOPED_TRACE(document::toString(mode));
        document::Document doc = makeTrain({{.id = 1, .kind = Kind::Gear},
                                            {.id = 2,
                                             .kind = Kind::Rack,
                                             .parent = 1,
                                             .connection = Connection::Mesh,
                                             .angle = 0}});
        std::get<document::RackParams>(document::fixtures::at(doc, 2).params).display = mode;
        const SolvedDesign d(doc);
        const solver::ObjectState& s = *solver::stateOf(d.kin, ObjectId{2});
        ASSERT_TRUE(s.rack && s.rack->window);
        const geometry::RackWindow& window = *s.rack->window;
        const std::vector<double> thetas = {1.3};
        // The decor option lets the rack carry its decoration record.
        const std::vector<ScenePart> parts = compose(d, thetas, {.decor = true});
        ASSERT_EQ(parts.size(), 2u);
        const ScenePart& rack = parts[1];
        ASSERT_TRUE(rack.solid && rack.solid->rack && rack.pose.rack);
        // n teeth make 4n + 4 straight segments.
        const std::size_t segments = rack.solid->teeth.front().segments.size();
        // For example, 10 teeth give 44 segments.
        EXPECT_EQ(segments, 4u * static_cast<std::size_t>(window.teeth) + 4);
        // A rack carries none of the wheel decorations; its own record stands in their place.
        EXPECT_TRUE(rack.marks.empty() && rack.labels.empty() && rack.guides.empty());
        ASSERT_TRUE(rack.rackDecor);
        EXPECT_EQ(rack.rackDecor->slide, mode == document::RackDisplay::Length);
        EXPECT_EQ(rack.rackDecor->x0, window.x0);
        EXPECT_EQ(rack.rackDecor->rack.size(), 3u);
        // In Length mode the teeth slide, so there is no centring to check.
        if (mode == document::RackDisplay::Length) continue;
        // The shown teeth, moved by the shift, stand centred in the window.
        const Loop& local = rack.localLoops.front();
        // The x range of the segment start points bounds the shown teeth.
        double lo = INFINITY, hi = -INFINITY;
        for (const Segment& seg : local.segments) {
            lo = std::min(lo, seg.p0.x);
            hi = std::max(hi, seg.p0.x);
        }
        const double middle = (lo + hi) / 2 + rack.pose.rack->shift;
        // The tolerance is 0.5 × π × 2 = π, plus rounding.
        EXPECT_NEAR(middle, (window.x0 + window.x1) / 2, 0.5 * std::numbers::pi * 2 + 1e-9);
        // World points are the local ones placed by the frame and the shift.
        const Point w = rack.world->front().segments.front().p0;
        // The world point equals the local point through the pose, the shift included.
        EXPECT_NEAR(distance(w, worldPoint(rack, local.segments.front().p0)), 0, 1e-12);
    }
}

TEST(ComposeScene, KeysNameEverythingTheSolidDependsOn) {
    document::Document doc =
        makeTrain({{.id = 1, .kind = Kind::Gear},
                   {.id = 2, .kind = Kind::Gear, .parent = 1, .connection = Connection::Axle},
                   {.id = 3, .kind = Kind::Gear, .parent = 1, .connection = Connection::Axle}});
    // Same gear, same hand: one solid. A thicker one is another solid.
    document::fixtures::gear(doc, 3).thickness = 9;
    const SolvedDesign d(doc);
    const std::vector<ScenePart> parts = compose(d);
    ASSERT_EQ(parts.size(), 3u);
    // Gear 2 has the same parameters as gear 1 on a shared axle, so their keys match.
    EXPECT_EQ(parts[0].key, parts[1].key);
    // Thickness 9 changes gear 3's solid and its key.
    EXPECT_NE(parts[0].key, parts[2].key);
}

TEST(RecordNumbers, AFreedRecordsAddressNeverInheritsItsNumber) {
    RecordNumbers numbers;
    // Null gets number 0; real records get numbers above 0.
    EXPECT_EQ(numbers.number(nullptr), 0);
    // Two records at one address, one after the other, as an allocator hands out a freed
    // block again: each shares ownership with its own owner but points at `slot`.
    static const int slot = 0;
    auto owner = std::make_shared<int>(1);
    // An aliasing shared_ptr: it owns owner's int but points at slot, so records with different
    // owners share one address.
    std::shared_ptr<const void> first(owner, &slot);
    const int n1 = numbers.number(first);
    EXPECT_GT(n1, 0);
    // The same record keeps its number.
    EXPECT_EQ(numbers.number(first), n1);
    first.reset();
    // Releasing both handles drops the last owner of the first record.
    owner.reset();
    auto otherOwner = std::make_shared<int>(2);
    const std::shared_ptr<const void> second(otherOwner, &slot);
    // A new record at the freed address gets a new number, so numbering cannot rest on the address
    // alone.
    const int n2 = numbers.number(second);
    EXPECT_NE(n2, n1);
    EXPECT_EQ(numbers.number(second), n2);
}

}  // namespace
}  // namespace dentara::scene
