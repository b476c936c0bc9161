// The pointer on the 2-D stage: what a press hits, click and drag, panning that keeps the grabbed
// point under the pointer, wheel zoom about the pointer, and the parts markers hand to the clock.
#include "scene/stage_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/stage_fixture.h"

namespace dentara::scene {
namespace {

using dentara::testing::Train;
using document::Kind;

// The world point of a wheel's local point at its pose.
Point placed(const Place& place, Point local) {
    // Rotates the local point by the pose angle about the wheel's origin, then moves it to the
    // pose's position. For example, at angle π/2 the local point (1, 0) lands at place.at + (0,
    // 1).
    const double c = std::cos(place.angle), s = std::sin(place.angle);
    return place.at + Point{c * local.x - s * local.y, s * local.x + c * local.y};
}

// A press at the bore or outside the teeth must miss, while one on the solid body must hit wheel 0
// of object 1 and not its marker. The 0.1 passed to each hitTest call is the world size of one
// pixel.
TEST(HitTest, BoreLetsThePointerThroughAndTheBodyCatchesIt) {
    Train t;
    const auto& g = std::get<pass::GearGeometry>(t.geo.objects.at(ObjectId{1}));
    ASSERT_TRUE(g.holes && !g.holes->loops.empty());
    const StageScene scene = syncScene({}, t.input());
    const auto poses = scenePoses(scene, t.input(), std::vector<double>{0.3});
    // The point (0, 0) falls in the bore, and ra + 1 lies beyond the tip circle, so neither press
    // should find anything.
    EXPECT_FALSE(hitTest(scene, poses, {0, 0}, 0.1, false));
    EXPECT_FALSE(hitTest(scene, poses, {g.ra + 1, 0}, 0.1, false));
    // Halfway between the holes' outer extent and the root radius rf lies solid material, clear of
    // both the holes and the tooth gaps.
    const auto body = hitTest(scene, poses, {(g.holes->extent + g.rf) / 2, 0}, 0.1, false);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->id, ObjectId{1});
    EXPECT_FALSE(body->marker);
    EXPECT_EQ(body->wheel, 0);
}

// The last hitTest argument says whether the train is stopped. Only then does a marker's pick
// reach extend past its dot, so the same press finds the marker when stopped and the tooth beneath
// it when running.
TEST(HitTest, MarkersReachFurtherOnlyWhileStopped) {
    Train t;
    const StageScene scene = syncScene({}, t.input());
    const auto poses = scenePoses(scene, t.input(), std::vector<double>{0.3});
    const Marker m = scene.objects[0].drawing->wheels[0].decor.marker;
    const double px = 0.1;
    // Just beyond the dot's edge, within the 7-pixel reach.
    const Point near = placed(poses[0].wheels[0], {m.x, m.y + m.r + 5 * px});
    // 5 px beyond the dot's edge sits inside the 7-pixel reach, so the stopped hit is the marker,
    // named by the wheel's member "body".
    const auto stopped = hitTest(scene, poses, near, px, true);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(stopped->marker);
    EXPECT_EQ(stopped->member, "body");
    const auto running = hitTest(scene, poses, near, px, false);
    ASSERT_TRUE(running);  // the tooth under the marker
    EXPECT_FALSE(running->marker);
    // Right on the dot, the marker wins even while running.
    const auto onDot = hitTest(scene, poses, placed(poses[0].wheels[0], {m.x, m.y}), px, false);
    ASSERT_TRUE(onDot);
    EXPECT_TRUE(onDot->marker);
}

// Planet markers behave the other way round: while stopped the press goes through the planet's dot
// to the planet wheel itself (wheel 2), and while running it hits the marker named "planet:0".
TEST(HitTest, PlanetMarkersLetThePointerThroughWhileStopped) {
    Train t;
    const ObjectId set = t.add(ObjectId{1}, Kind::Planetary);
    ASSERT_NE(set, ObjectId{0});
    const StageScene scene = syncScene({}, t.input());
    // Poses are taken with no drive angles.
    const auto poses = scenePoses(scene, t.input(), std::vector<double>{});
    std::size_t i = 0;
    while (scene.objects[i].drawing->id != set) ++i;
    const WheelDrawing& planet = scene.objects[i].drawing->wheels[2];
    EXPECT_EQ(planet.decor.member, "planet:0");
    const Point dot = placed(poses[i].wheels[2], {planet.decor.marker.x, planet.decor.marker.y});
    const auto stopped = hitTest(scene, poses, dot, 0.1, true);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->marker);
    EXPECT_EQ(stopped->wheel, 2);
    const auto running = hitTest(scene, poses, dot, 0.1, false);
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->marker);
    EXPECT_EQ(running->member, "planet:0");
    // The sun's marker still answers while stopped.
    const WheelDrawing& sun = scene.objects[i].drawing->wheels[1];
    const auto sunHit =
        hitTest(scene, poses, placed(poses[i].wheels[1], {sun.decor.marker.x, sun.decor.marker.y}),
                0.1, true);
    ASSERT_TRUE(sunHit);
    EXPECT_EQ(sunHit->member, "sun");
}

// A move of at most 4 px is still a click. (4, 0) is exactly 4, and (2.8, 2.8) is about 3.96, so
// both stay clicks, while 4.01 becomes a drag. The wheel factor is exp of the delta times a rate:
// 100 gives exp(0.15), and −100 with the flag set gives exp(−1.0).
TEST(Pointer, ClickUpToFourPixelsAndWheelFactors) {
    EXPECT_FALSE(isDrag({10, 10}, {14, 10}));
    EXPECT_FALSE(isDrag({10, 10}, {12.8, 12.8}));
    EXPECT_TRUE(isDrag({10, 10}, {14.01, 10}));
    EXPECT_DOUBLE_EQ(wheelFactor(100, false), std::exp(0.15));
    EXPECT_DOUBLE_EQ(wheelFactor(-100, true), std::exp(-1.0));
}

// anchorPan records the grabbed press and panOrigin turns a later pointer position into a pan
// target. Because the pointer moves again before the first animated pan settles, the view must
// still end with the grabbed world point under the final pointer.
TEST(Pointer, PanKeepsTheGrabbedPointUnderThePointer) {
    Viewport view = resize({}, 640, 480);
    view.rect = {-30, -20, 60, 40};
    const Point press{100, 200};
    const Point grabbed = clientToWorld(view, press);
    const PanAnchor anchor = anchorPan(view, press);

    // The pointer moves on while the view is still catching up.
    view = panTo(view, panOrigin(anchor, {150, 180}));
    view = step(view, 0);
    view = step(view, 16);
    const Point pointer{160, 230};
    view = panTo(view, panOrigin(anchor, pointer));
    // Steps in 16 ms frames until settled; the 5000 cap ends the loop if the view never settles.
    for (double now = 32; !settled(view) && now < 5000; now += 16) view = step(view, now);
    ASSERT_TRUE(settled(view));
    const Point under = clientToWorld(view, pointer);
    EXPECT_NEAR(under.x, grabbed.x, 1e-9);
    EXPECT_NEAR(under.y, grabbed.y, 1e-9);
}

// A pan to (−40, −90) is still pending when the wheel turns. caughtUp copies the view with its
// rect already at the pan target, giving the world point that the zoom must keep under the pixel.
TEST(Pointer, WheelZoomIsAboutThePointerEvenWithAPanPending) {
    Viewport view = resize({}, 640, 480);
    view = panTo(view, {-40, -90});
    const Point pixel{500, 120};
    Viewport caughtUp = view;
    caughtUp.rect.x = -40;
    caughtUp.rect.y = -90;
    const Point before = clientToWorld(caughtUp, pixel);
    const Viewport zoomed = zoomAtPixel(view, pixel, wheelFactor(-240, false));
    // The zoom absorbs the pending pan, and a negative wheel delta lowers pxOf, so the view zooms
    // in.
    EXPECT_FALSE(zoomed.panTarget);
    EXPECT_LT(pxOf(zoomed), pxOf(view));
    const Point after = clientToWorld(zoomed, pixel);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
}

// Each marker member string maps to one hand member. Any planet index maps to Planet, and an
// unknown name such as "hub" gives no hand.
TEST(Pointer, MarkerMembersNameTheHandPart) {
    using solver::HandMember;
    const ObjectId id{7};
    EXPECT_EQ(handPart(id, "body"), (solver::DriveHand{id, HandMember::Whole}));
    EXPECT_EQ(handPart(id, "ring"), (solver::DriveHand{id, HandMember::Ring}));
    EXPECT_EQ(handPart(id, "sun"), (solver::DriveHand{id, HandMember::Sun}));
    EXPECT_EQ(handPart(id, "planet:2"), (solver::DriveHand{id, HandMember::Planet}));
    EXPECT_EQ(handPart(id, "A"), (solver::DriveHand{id, HandMember::WheelA}));
    EXPECT_EQ(handPart(id, "B"), (solver::DriveHand{id, HandMember::WheelB}));
    EXPECT_FALSE(handPart(id, "hub"));
}

}  // namespace
}  // namespace dentara::scene
