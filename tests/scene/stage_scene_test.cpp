// The stage's drawings, their cache and their poses; the state classes and both overlays.
#include "scene/stage_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

#include "core/units/format.h"
#include "scene/stage_overlays.h"
#include "scene/stroke_font.h"
#include "tests/scene/stage_fixture.h"

namespace dentara::scene {
namespace {

using dentara::testing::Train;
using document::Kind;

constexpr double kPi = std::numbers::pi;

// The place of `id` in the scene's order.
std::size_t indexOf(const StageScene& scene, ObjectId id) {
    for (std::size_t i = 0; i < scene.objects.size(); ++i)
        if (scene.objects[i].drawing->id == id) return i;
    throw std::logic_error("no such object in the scene");
}

const SceneEntry& entryOf(const StageScene& scene, ObjectId id) {
    return scene.objects[indexOf(scene, id)];
}

// Compares the drawing handles of each entry: equal means the cached drawing was reused, unequal
// means it was built anew.
TEST(StageScene, RebuildsOnlyWhatChanged) {
    Train t;
    const ObjectId a = t.add(ObjectId{1}, Kind::Gear);
    const ObjectId b = t.add(ObjectId{1}, Kind::Gear);
    const StageScene first = syncScene({}, t.input());
    // The root gear, ObjectId 1, plus the two added gears.
    ASSERT_EQ(first.objects.size(), 3u);

    // Nothing changed: every drawing is the one already built.
    t.refresh();
    const StageScene same = syncScene(first, t.input());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(same.objects[i].drawing, first.objects[i].drawing);

    // One gear's tooth count: only that gear is drawn anew.
    std::get<document::GearParams>(t.doc.objects.at(b).params).N = 31;
    t.refresh();
    const StageScene edited = syncScene(same, t.input());
    EXPECT_EQ(entryOf(edited, ObjectId{1}).drawing, entryOf(same, ObjectId{1}).drawing);
    EXPECT_EQ(entryOf(edited, a).drawing, entryOf(same, a).drawing);
    EXPECT_NE(entryOf(edited, b).drawing, entryOf(same, b).drawing);

    // The labels switch and the unit system rebuild every object.
    t.doc.settings.labels = false;
    const StageScene unlabelled = syncScene(edited, t.input());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(unlabelled.objects[i].drawing, edited.objects[i].drawing);
        EXPECT_TRUE(unlabelled.objects[i].drawing->wheels[0].label.empty());
        EXPECT_FALSE(edited.objects[i].drawing->wheels[0].label.empty());
    }
    // The unit system travels in the scene input rather than in the document, and changing it also
    // forces a rebuild.
    SceneInput imperial = t.input();
    imperial.units.unitSystem = units::UnitSystem::Imperial;
    const StageScene inches = syncScene(unlabelled, imperial);
    EXPECT_NE(inches.objects[0].drawing, unlabelled.objects[0].drawing);

    // A removed object goes.
    document::removeSubtree(t.doc, a);
    t.refresh();
    EXPECT_EQ(syncScene(inches, t.input()).objects.size(), 2u);
}

// The gear on an axle is added first but sits one level up, so it comes last in the scene order,
// after the level-0 meshed gear.
TEST(StageScene, DrawsLevelByLevel) {
    Train t;
    const ObjectId onAxle = t.add(ObjectId{1}, Kind::Gear);
    ASSERT_TRUE(document::setConnection(t.doc, onAxle, document::Connection::Axle));
    const ObjectId meshed = t.add(ObjectId{1}, Kind::Gear);
    t.refresh();
    const StageScene scene = syncScene({}, t.input());
    ASSERT_EQ(scene.objects.size(), 3u);
    EXPECT_EQ(scene.objects.back().drawing->id, onAxle);  // level 1 above both level-0 gears
    EXPECT_EQ(scene.objects[1].drawing->id, meshed);
}

// The body holds one loop per gear outline loop plus one per hole loop. The construction has one
// anchor per outline segment and two handles and two control points per curved segment. Every
// outline segment lands in some typed curve, because a gear has no rim segments.
TEST(StageScene, GearBodyCarriesHolesAndItsConstruction) {
    Train t;
    const StageScene scene = syncScene({}, t.input());
    const WheelDrawing& w = scene.objects[0].drawing->wheels[0];
    const auto& g = std::get<pass::GearGeometry>(t.geo.objects.at(ObjectId{1}));
    ASSERT_TRUE(g.holes);
    EXPECT_EQ(w.body.size(), g.g->loops.size() + g.holes->loops.size());
    EXPECT_EQ(w.construction.anchors.size(), g.g->outline.size());
    std::size_t curved = 0, gathered = 0;
    for (const Segment& s : g.g->outline) curved += geometry::isStraight(s) ? 0 : 1;
    for (const auto& [type, segments] : w.construction.curves) gathered += segments.size();
    EXPECT_EQ(w.construction.handles.size(), 2 * curved);
    EXPECT_EQ(w.construction.controls.size(), 2 * curved);
    EXPECT_EQ(gathered, g.g->outline.size());  // a gear has no rim segments
    EXPECT_EQ(w.decor.member, "body");
    EXPECT_GT(w.decor.marker.r, 0);
}

// Three segments receive only two types. The Rim segment is left out of the curves, the Involute
// one is kept, and the third, with no type, is gathered as Tip. Anchors still count all three
// segments, and only the arc, the one curved segment, yields 2 handles.
TEST(StageScene, ConstructionLeavesRimsOutAndCountsUntypedAsTip) {
    const geometry::Segments segments = {geometry::lineSegment({0, 0}, {1, 0}),
                                         geometry::arcSegments(1, 0, 1).front(),
                                         geometry::lineSegment({1, 1}, {0, 0})};
    const Construction c =
        constructionOf(segments, {geometry::CurveType::Rim, geometry::CurveType::Involute});
    ASSERT_EQ(c.curves.size(), 2u);
    EXPECT_EQ(c.curves[0].first, geometry::CurveType::Involute);
    EXPECT_EQ(c.curves[1].first, geometry::CurveType::Tip);
    EXPECT_EQ(c.anchors.size(), 3u);
    EXPECT_EQ(c.handles.size(), 2u);
}

// Each wheel sits at its solver state's x and y, and its angle is the rotation evaluated at the
// drive angles. A different angle must give a different pose.
TEST(StagePoses, FollowTheDriveAngles) {
    Train t;
    t.add(ObjectId{1}, Kind::Gear);
    const StageScene scene = syncScene({}, t.input());
    const std::vector<double> thetas = {0.7};
    const auto poses = scenePoses(scene, t.input(), thetas);
    ASSERT_EQ(poses.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const ObjectId id = scene.objects[i].drawing->id;
        const solver::ObjectState& s = *solver::stateOf(t.kin, id);
        ASSERT_EQ(poses[i].wheels.size(), 1u);
        EXPECT_EQ(poses[i].wheels[0].at, (Point{s.x, s.y}));
        EXPECT_DOUBLE_EQ(poses[i].wheels[0].angle, solver::valueAt(*s.rot, thetas));
    }
    EXPECT_NE(poses[0], scenePoses(scene, t.input(), std::vector<double>{0.8})[0]);
}

// For each link, the vector to the next link, wrapping from the last back to the first, must be
// one pitch long to within 0.1% and point along the link's own angle to within 1e-9 rad, with the
// difference reduced modulo 2π.
TEST(StagePoses, ChainLinksSitOnePitchApartAroundTheLoop) {
    Train t;
    const ObjectId chain = t.add(ObjectId{1}, Kind::Chain);
    ASSERT_NE(chain, ObjectId{0});
    const StageScene scene = syncScene({}, t.input());
    const ObjectDrawing& d = *entryOf(scene, chain).drawing;
    ASSERT_TRUE(d.chain);
    EXPECT_EQ(d.wheels.size(), 2u);
    EXPECT_EQ(d.chain->innerLink.size(), 5u);  // plate, then roller and pin at both ends
    for (const double theta : {0.0, 0.37}) {
        SCOPED_TRACE(theta);
        const auto poses = scenePoses(scene, t.input(), std::vector<double>{theta});
        const ObjectPose& pose = poses[indexOf(scene, chain)];
        ASSERT_EQ(pose.links.size(), static_cast<std::size_t>(d.chain->count));
        const double p = d.chain->path.p;
        for (std::size_t i = 0; i < pose.links.size(); ++i) {
            const Place& here = pose.links[i];
            const Place& next = pose.links[(i + 1) % pose.links.size()];
            // Each link points at the next link's pin, one pitch away: exactly on the runs and on
            // the wraps (a seat's chord), a hair more where a link leaves a wheel.
            const Point towards = next.at - here.at;
            EXPECT_NEAR(length(towards), p, 1e-3 * p);
            EXPECT_NEAR(std::remainder(std::atan2(towards.y, towards.x) - here.angle, 2 * kPi), 0,
                        1e-9);
        }
    }
}

// The tip is the tooth outline's segment start farthest from the pitch line, that is, with the
// largest |y|. Placed at every tooth's pose, it must fall inside the pitch loop.
TEST(StagePoses, BeltTeethPointIntoTheLoop) {
    Train t;
    const ObjectId belt = t.add(ObjectId{1}, Kind::Belt);
    ASSERT_NE(belt, ObjectId{0});
    const StageScene scene = syncScene({}, t.input());
    const ObjectDrawing& d = *entryOf(scene, belt).drawing;
    ASSERT_TRUE(d.belt && !d.belt->flat);
    const ObjectPose pose =
        scenePoses(scene, t.input(), std::vector<double>{0.2})[indexOf(scene, belt)];
    ASSERT_EQ(pose.links.size(), static_cast<std::size_t>(d.belt->count));
    // The tooth's far end (its tip) lies inside the pitch loop, on the wheels' side.
    Point tip{};
    for (const Segment& s : d.belt->tooth.segments)
        if (std::abs(s.p0.y) > std::abs(tip.y)) tip = s.p0;
    for (const Place& tooth : pose.links) {
        const double c = std::cos(tooth.angle), sn = std::sin(tooth.angle);
        const Point at = tooth.at + Point{c * tip.x - sn * tip.y, sn * tip.x + c * tip.y};
        EXPECT_TRUE(pointInPolygon(d.belt->pitchLoop, at)) << at.x << ", " << at.y;
    }
}

// Setting the belt to "FLAT" and re-solving gives a flat belt drawn with a stripe. As the drive
// turns from 0 to 0.4, the negated stripe offset must change by the same length the belt runs
// along its loop.
TEST(StagePoses, FlatBeltStripeTravelsWithTheBelt) {
    Train t;
    const ObjectId belt = t.add(ObjectId{1}, Kind::Belt);
    std::get<document::BeltParams>(t.doc.objects.at(belt).params).belt = "FLAT";
    t.refresh();
    const StageScene scene = syncScene({}, t.input());
    const std::size_t i = indexOf(scene, belt);
    const ObjectDrawing& d = *scene.objects[i].drawing;
    ASSERT_TRUE(d.belt && d.belt->flat);
    const solver::WheelSetState& ws = *solver::stateOf(t.kin, belt)->wheelSet;
    const auto at = [&](double theta) {
        const std::vector<double> thetas = {theta};
        const double chain = solver::valueAt(ws.chain, thetas);
        // How far the belt has run along its loop (mm), and where a stripe feature moved to:
        // a dash offset o shows the pattern's point φ at the length φ − o.
        return std::pair{solver::loopPosition(d.belt->path, chain) * d.belt->path.p,
                         -scenePoses(scene, t.input(), thetas)[i].stripe};
    };
    const auto [run0, stripe0] = at(0);
    const auto [run1, stripe1] = at(0.4);
    // The run must exceed 1 mm, so that the relative 1e-6 comparison below checks real motion.
    ASSERT_GT(std::abs(run1 - run0), 1);
    EXPECT_NEAR(stripe1 - stripe0, run1 - run0, 1e-6 * std::abs(run1 - run0));
}

// In Length mode the pose's shift comes from geometry::rackShift over the window. Otherwise it
// comes from rackSlide of the travel, and the body is the window polygon rebuilt between x0 and x1
// at that shift. The travel angles include a negative one.
TEST(StagePoses, EndlessRackBodyFollowsItsTravel) {
    Train t;
    const ObjectId rack = t.add(ObjectId{1}, Kind::Rack);
    ASSERT_NE(rack, ObjectId{0});
    const StageScene scene = syncScene({}, t.input());
    const std::size_t i = indexOf(scene, rack);
    const ObjectDrawing& d = *scene.objects[i].drawing;
    ASSERT_TRUE(d.rack);
    const solver::ObjectState& s = *solver::stateOf(t.kin, rack);
    for (const double theta : {0.0, 1.0, -5.0}) {
        SCOPED_TRACE(theta);
        const std::vector<double> thetas = {theta};
        const ObjectPose pose = scenePoses(scene, t.input(), thetas)[i];
        ASSERT_TRUE(pose.rack);
        const double travel = solver::valueAt(*s.travel, thetas);
        if (d.rack->window.mode == geometry::RackMode::Length) {
            EXPECT_DOUBLE_EQ(pose.rack->shift,
                             geometry::rackShift(d.rack->window, d.rack->rack.p, travel));
        } else {
            EXPECT_DOUBLE_EQ(pose.rack->shift, rackSlide(travel, d.rack->rack.p));
            EXPECT_EQ(pose.rack->body, rackWindowPolygon(d.rack->rack, d.rack->window.x0,
                                                         d.rack->window.x1, pose.rack->shift));
        }
    }
}

// The tree is 1 → child → axle (on child's axle) → grandchild, with child selected. In the table
// the first flag is set only for the selected child, the second is clear only for the grandchild,
// and the third is the one read below as dimmed.
TEST(StageClasses, SelectionRelativesAndVisibility) {
    Train t;
    const ObjectId child = t.add(ObjectId{1}, Kind::Gear);
    const ObjectId axle = t.add(child, Kind::Gear);
    ASSERT_TRUE(document::setConnection(t.doc, axle, document::Connection::Axle));
    const ObjectId grandchild = t.add(axle, Kind::Gear);
    t.doc.selectedId = child;
    t.refresh();

    struct Case {
        document::Visibility visibility;
        ObjectId id;
        ObjectClasses expected;
    };
    using V = document::Visibility;
    const Case cases[] = {
        {V::All, ObjectId{1}, {false, true, false}},
        {V::All, child, {true, true, false}},
        {V::All, axle, {false, true, false}},
        {V::All, grandchild, {false, false, false}},
        {V::Level, axle, {false, true, true}},
        {V::Level, ObjectId{1}, {false, true, false}},
        {V::Object, ObjectId{1}, {false, true, true}},
        {V::Object, child, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.id.value << " visibility " << static_cast<int>(c.visibility));
        t.doc.settings.visibility = c.visibility;
        EXPECT_EQ(classesOf(t.doc, t.kin, c.id), c.expected);
    }
    // With nothing selected, Object visibility dims the child. Level visibility leaves the level-0
    // child lit but dims the axle gear, which is on level 1.
    t.doc.selectedId.reset();
    t.doc.settings.visibility = V::Object;
    EXPECT_TRUE(classesOf(t.doc, t.kin, child).dimmed);
    t.doc.settings.visibility = V::Level;
    EXPECT_FALSE(classesOf(t.doc, t.kin, child).dimmed);  // level 0 with nothing selected
    EXPECT_TRUE(classesOf(t.doc, t.kin, axle).dimmed);
}

// Two gears meshed with the root give two pairs, hence two lines of action.
TEST(StageOverlays, LineOfActionPerPair) {
    Train t;
    t.add(ObjectId{1}, Kind::Gear);
    t.add(ObjectId{1}, Kind::Gear);
    const LineOfAction loa = lineOfAction(t.doc, t.geo, t.kin, std::vector<double>{0.2});
    EXPECT_EQ(loa.lines.size(), 2u);
    EXPECT_FALSE(loa.contacts.empty());
}

TEST(StageOverlays, DimensionsOfAMeshAndOfAPlanetarySet) {
    Train t;
    const double px = 0.2;
    t.doc.selectedId.reset();
    // With no selection and only the root gear, the overlay is empty.
    EXPECT_EQ(dimensionOverlay(t.doc, t.geo, t.kin, {}, {}, px), DimensionOverlay{});

    const ObjectId child = t.add(ObjectId{1}, Kind::Gear);
    // Once the child exists, the overlay holds one line from the origin to the child's centre,
    // labelled with the formatted centre distance.
    const DimensionOverlay mesh = dimensionOverlay(t.doc, t.geo, t.kin, {}, {}, px);
    ASSERT_EQ(mesh.lines.size(), 1u);
    const solver::ObjectState& s = *solver::stateOf(t.kin, child);
    EXPECT_EQ(mesh.lines[0], (Polyline{{0, 0}, {s.x, s.y}}));
    const std::string figure =
        units::formatQuantity(std::hypot(s.x, s.y), units::Quantity::Length, {}, 3);
    EXPECT_EQ(mesh.text.size(), layoutText(figure).strokes.size());
    // The figure stands 16 px off the line's middle, on its upper side.
    Point mid{};
    std::size_t n = 0;
    for (const Polyline& line : mesh.text)
        for (const Point p : line) {
            mid = mid + p;
            ++n;
        }
    mid = mid * (1.0 / n);
    const Point normal = normalize(Point{-s.y, s.x});
    EXPECT_GT(dot(mid - Point{s.x / 2, s.y / 2}, normal), 10 * px);

    const ObjectId set = t.add(ObjectId{1}, Kind::Planetary);
    ASSERT_NE(set, ObjectId{0});
    const DimensionOverlay planetary = dimensionOverlay(t.doc, t.geo, t.kin, {}, {}, px);
    // Each arc spans a third of a turn about the set's centre; std::remainder wraps the angle
    // difference into (−π, π] before taking its size.
    ASSERT_EQ(planetary.arcs.size(), 3u);  // three planets, equally spaced
    for (const geometry::Segments& arc : planetary.arcs) {
        const Point a = arc.front().p0, b = arc.back().p3;
        const Point c{solver::stateOf(t.kin, set)->x, solver::stateOf(t.kin, set)->y};
        const double span = std::remainder(
            std::atan2(b.y - c.y, b.x - c.x) - std::atan2(a.y - c.y, a.x - c.x), 2 * kPi);
        EXPECT_NEAR(std::abs(span), 2 * kPi / 3, 1e-9);
    }
    // 2π/3, formatted as an angle with the argument 1, reads "120 deg".
    EXPECT_EQ(units::formatQuantity(2 * kPi / 3, units::Quantity::Angle, {}, 1), "120 deg");
}

}  // namespace
}  // namespace dentara::scene
