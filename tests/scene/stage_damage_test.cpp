// The pixels a frame of motion changes: discs about the wheels' axes, overlay boxes, the whole
// stage for parts it does not bound, and the few rectangles they are painted as.
#include "scene/stage_damage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/stage_fixture.h"

namespace dentara::scene {
namespace {

using dentara::testing::Train;
using document::Kind;

bool holds(const PixelRect& r, Point pixel) {
    return pixel.x >= r.x && pixel.x < r.x + r.width && pixel.y >= r.y && pixel.y < r.y + r.height;
}

bool anyHolds(const std::vector<PixelRect>& rects, Point pixel) {
    for (const PixelRect& r : rects)
        if (holds(r, pixel)) return true;
    return false;
}

// A 400 × 300 stage showing the train fitted.
Viewport fitted(const Train& t) {
    const Viewport view = resize({}, 400, 300);
    return zoom(view, ZoomTarget::All, t.doc, t.geo, t.kin, false, std::nullopt);
}

// The world point of a wheel's outline point at a pose.
Point placed(const Place& place, Point local) {
    const double c = std::cos(place.angle), s = std::sin(place.angle);
    return {place.at.x + c * local.x - s * local.y, place.at.y + s * local.x + c * local.y};
}

TEST(StageDamage, GearReachHoldsItsOutlineAtEveryTurn) {
    Train t;
    t.add(ObjectId{1}, Kind::Gear);
    const StageScene scene = syncScene({}, t.input());
    for (const double theta : {0.0, 0.4, 2.5}) {
        const auto poses = scenePoses(scene, t.input(), std::vector<double>{theta});
        for (std::size_t i = 0; i < scene.objects.size(); ++i) {
            const ObjectDrawing& d = *scene.objects[i].drawing;
            const auto box = objectReach(d, poses[i]);
            ASSERT_TRUE(box);
            // The same box whatever the turn: a disc about the axis.
            EXPECT_EQ(*box,
                      *objectReach(d, scenePoses(scene, t.input(), std::vector<double>{0})[i]));
            for (const Polyline& loop : d.wheels[0].outline)
                for (const Point q : loop) {
                    const Point w = placed(poses[i].wheels[0], q);
                    EXPECT_TRUE(w.x >= box->x0 && w.x <= box->x1 && w.y >= box->y0 &&
                                w.y <= box->y1);
                }
        }
    }
}

TEST(StageDamage, TurningGearsDamageTheirDiscsOnly) {
    Train t;
    t.add(ObjectId{1}, Kind::Gear);
    const StageScene scene = syncScene({}, t.input());
    const Viewport view = fitted(t);
    const auto before = scenePoses(scene, t.input(), std::vector<double>{0.1});
    const auto after = scenePoses(scene, t.input(), std::vector<double>{0.2});

    EXPECT_EQ(motionDamage(view, scene, {before}, {before}), std::vector<PixelRect>{});

    const auto rects = motionDamage(view, scene, {before}, {after});
    ASSERT_TRUE(rects);
    ASSERT_FALSE(rects->empty());
    // Every outline pixel, before and after, lies inside, with the stroke's margin around it.
    for (const auto* poses : {&before, &after})
        for (std::size_t i = 0; i < scene.objects.size(); ++i)
            for (const Polyline& loop : scene.objects[i].drawing->wheels[0].outline)
                for (const Point q : loop) {
                    const Point p = worldToClient(view, placed((*poses)[i].wheels[0], q));
                    for (const Point d : {Point{-4, 0}, Point{4, 0}, Point{0, -4}, Point{0, 4}}) {
                        const Point m{p.x + d.x, p.y + d.y};
                        if (m.x >= 0 && m.y >= 0 && m.x < view.width && m.y < view.height) {
                            EXPECT_TRUE(anyHolds(*rects, m)) << m.x << ", " << m.y;
                        }
                    }
                }
    // The stage's corners are far from both gears.
    EXPECT_FALSE(anyHolds(*rects, {1, 1}));
    EXPECT_FALSE(anyHolds(*rects, {398, 1}));
}

TEST(StageDamage, OverlaysDamageWhereTheyWereAndAre) {
    Train t;
    t.add(ObjectId{1}, Kind::Gear);
    const StageScene scene = syncScene({}, t.input());
    const Viewport view = resize({}, 400, 300);
    const auto poses = scenePoses(scene, t.input(), std::vector<double>{0});
    // Far from the parts, so only the overlay can damage there.
    const Point a = clientToWorld(view, {20, 280}), b = clientToWorld(view, {380, 280});
    const LineOfAction first{.lines = {}, .contacts = {a}};
    const LineOfAction second{.lines = {}, .contacts = {b}};
    const auto rects =
        motionDamage(view, scene, {poses, &first, nullptr}, {poses, &second, nullptr});
    ASSERT_TRUE(rects);
    for (const Point p : {Point{20, 280}, Point{16, 276}, Point{383, 283}})
        EXPECT_TRUE(anyHolds(*rects, p));
    EXPECT_FALSE(anyHolds(*rects, {200, 280}));
    // Hidden on both sides, a changed overlay damages nothing.
    EXPECT_EQ(motionDamage(view, scene, {poses, nullptr, nullptr}, {poses, nullptr, nullptr}),
              std::vector<PixelRect>{});
}

TEST(StageDamage, RackReachHoldsItsBodyAsItSlides) {
    Train t;
    const ObjectId rack = t.add(ObjectId{1}, Kind::Rack);
    const StageScene scene = syncScene({}, t.input());
    std::size_t i = 0;
    while (scene.objects[i].drawing->id != rack) ++i;
    const RackDrawing& r = *scene.objects[i].drawing->rack;
    for (const double theta : {0.0, 0.9, 4.0}) {
        const ObjectPose pose = scenePoses(scene, t.input(), std::vector<double>{theta})[i];
        ASSERT_TRUE(pose.rack);
        const auto box = objectReach(*scene.objects[i].drawing, pose);
        ASSERT_TRUE(box);
        const solver::RackFrame& f = pose.rack->frame;
        const bool finite = r.window.mode == geometry::RackMode::Length;
        const Polyline& body = finite ? r.outline : pose.rack->body;
        ASSERT_FALSE(body.empty());
        for (Point q : body) {
            if (finite) q.x += pose.rack->shift;
            const Point w{f.origin.x + f.ex.x * q.x + f.ey.x * q.y,
                          f.origin.y + f.ex.y * q.x + f.ey.y * q.y};
            EXPECT_TRUE(w.x >= box->x0 - 1e-9 && w.x <= box->x1 + 1e-9 && w.y >= box->y0 - 1e-9 &&
                        w.y <= box->y1 + 1e-9);
        }
    }
}

TEST(StageDamage, ChainsAndBeltsDamageWhereTheirPiecesWereAndAre) {
    for (const Kind kind : {Kind::Chain, Kind::Belt}) {
        Train t;
        const ObjectId set = t.add(ObjectId{1}, kind);
        const StageScene scene = syncScene({}, t.input());
        const Viewport view = fitted(t);
        const auto before = scenePoses(scene, t.input(), std::vector<double>{0.1});
        const auto after = scenePoses(scene, t.input(), std::vector<double>{0.3});
        const auto rects = motionDamage(view, scene, {before}, {after});
        ASSERT_TRUE(rects) << static_cast<int>(kind);
        std::size_t i = 0;
        while (scene.objects[i].drawing->id != set) ++i;
        const ObjectDrawing& d = *scene.objects[i].drawing;
        const std::vector<Loop>& pieces =
            d.chain ? d.chain->outerLink : std::vector<Loop>{d.belt->tooth};
        // Every piece's outline, at both poses, lies inside.
        for (const auto* poses : {&before, &after}) {
            const ObjectPose& pose = (*poses)[i];
            ASSERT_TRUE(pose.set);
            ASSERT_FALSE(pose.links.empty());
            for (const Place& link : pose.links)
                for (const Loop& loop : pieces)
                    for (const Segment& s : loop.segments) {
                        const Point w = placed(*pose.set, placed(link, s.p0));
                        EXPECT_TRUE(anyHolds(*rects, worldToClient(view, w)))
                            << static_cast<int>(kind);
                    }
        }
    }
}

TEST(StageDamage, PixelRectsRoundOutwardsAndStayOnTheStage) {
    const Viewport view = resize({}, 400, 300);
    const Point c = clientToWorld(view, {100.5, 50.5});
    const Point d = clientToWorld(view, {110.2, 60.7});
    const Box box{c.x, d.y, d.x, c.y};
    EXPECT_EQ(pixelRect(view, box, 0), (PixelRect{100, 50, 11, 11}));
    EXPECT_EQ(pixelRect(view, box, 6), (PixelRect{94, 44, 23, 23}));
    const Point far = clientToWorld(view, {-50, -50});
    EXPECT_TRUE(pixelRect(view, {far.x - 1, far.y - 1, far.x, far.y}, 6).empty());
    const Point corner = clientToWorld(view, {398, 298});
    EXPECT_EQ(pixelRect(view, {corner.x, corner.y - 1, corner.x + 1, corner.y}, 6),
              (PixelRect{392, 292, 8, 8}));
}

TEST(StageDamage, CoarsenMergesTheNearestAndCoversEverything) {
    const std::vector<PixelRect> rects = {
        {0, 0, 10, 10}, {12, 0, 10, 10}, {300, 200, 5, 5}, {0, 12, 10, 10}, {0, 0, 0, 0}};
    EXPECT_EQ(coarsen(rects, 4).size(), 4u);  // the empty one dropped, none merged
    // One inside another is dropped, and one of two equal ones.
    EXPECT_EQ(coarsen({{0, 0, 10, 10}, {2, 2, 3, 3}, {0, 0, 10, 10}}, 4),
              (std::vector<PixelRect>{{0, 0, 10, 10}}));
    const auto two = coarsen(rects, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], (PixelRect{0, 0, 22, 22}));  // the three neighbours as one
    EXPECT_EQ(two[1], (PixelRect{300, 200, 5, 5}));
    const auto one = coarsen(rects, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (PixelRect{0, 0, 305, 205}));
}

TEST(StageDamage, CloseOverTakesInWholeEveryItemItMeets) {
    const PixelRect stage{0, 0, 400, 300};
    const PixelRect asked{100, 100, 10, 10};
    const std::vector<std::optional<PixelRect>> items = {
        PixelRect{90, 90, 40, 40},    // meets the ask: taken in whole
        PixelRect{125, 95, 30, 30},   // meets only the first item: taken in as well
        PixelRect{300, 200, 20, 20},  // meets nothing: left out
        PixelRect{},                  // draws nothing
    };
    // The ask lies inside the first item, which is kept with the second.
    EXPECT_EQ(closeOver({asked}, items, stage, 4),
              (std::vector<PixelRect>{{90, 90, 40, 40}, {125, 95, 30, 30}}));
    EXPECT_EQ(closeOver({asked}, items, stage, 1), (std::vector<PixelRect>{{90, 90, 65, 40}}));

    // An item without a rectangle reaches everywhere: once met, the whole stage.
    const std::vector<std::optional<PixelRect>> anywhere = {std::nullopt};
    EXPECT_EQ(closeOver({asked}, anywhere, stage, 4), std::vector<PixelRect>{stage});
    // Asked for nothing, nothing is repainted, not even an item that reaches everywhere.
    EXPECT_EQ(closeOver({}, anywhere, stage, 4), std::vector<PixelRect>{});
}

}  // namespace
}  // namespace dentara::scene
