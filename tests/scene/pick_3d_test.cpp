// Picking in the 3-D view by bounding shapes, and the markers' handles.
#include "scene/pick_3d.h"

#include <gtest/gtest.h>

#include <numbers>

#include "scene/belt_bend.h"
#include "tests/scene/stage_fixture.h"
#include "tests/support/loop_checks.h"

namespace dentara::scene {
namespace {

Ray downAt(Vec3 p) {
    return {p + Vec3{0, 0, 100}, {0, 0, -1}};
}

TEST(Pick3d, AClickIntoAToothGapStillSelectsTheGear) {
    testing::Train train;
    RecordNumbers numbers;
    const auto parts = composeScene(train.input(), {}, {}, {.light = true}, numbers);
    ASSERT_EQ(parts.size(), 1u);
    const ScenePart& gear = parts.front();
    std::vector<Vec3> points;
    for (const Loop& loop : gear.localLoops)
        for (const Segment& s : loop.segments) points.push_back({s.p0.x, s.p0.y, 0});
    PartBounds bounds = boundsOf(points, gear.thickness);
    bounds.z0 = -gear.thickness / 2, bounds.z1 = gear.thickness / 2;
    // A point between the teeth: off the outline, though inside the tip circle.
    std::optional<Point> gap;
    const double r = bounds.r - 0.6;
    for (int i = 0; i < 720 && !gap; ++i) {
        const double a = i * std::numbers::pi / 360;
        const Point p{r * std::cos(a), r * std::sin(a)};
        if (!testing::insideLoops(gear.localLoops, p)) gap = p;
    }
    ASSERT_TRUE(gap);
    const Pose pose{.x = 40, .y = -10, .rot = 0.7};
    const PickTarget targets[] = {{.id = gear.id, .pose = pose, .bounds = bounds}};
    const Vec3 world = toWorld(pose, {gap->x, gap->y, 0});
    EXPECT_EQ(pickTarget(downAt(world), targets), 0u);
    // A slanted ray through the gap at mid-height, and a ray that passes beside the gear.
    const Ray slanted{world + Vec3{-60, 30, 50}, normalized(Vec3{60, -30, -50})};
    EXPECT_EQ(pickTarget(slanted, targets), 0u);
    EXPECT_FALSE(pickTarget(downAt(toWorld(pose, {bounds.r + 0.5, 0, 0})), targets));
}

TEST(Pick3d, TheNearestShapeWinsAndTheRackIsABox) {
    const PartBounds wheel{.r = 10, .x0 = -10, .x1 = 10, .y0 = -10, .y1 = 10, .z0 = -2, .z1 = 2};
    const PartBounds rack{.x0 = -30, .x1 = 30, .y0 = -5, .y1 = 2, .z0 = -3, .z1 = 3};
    const solver::RackFrame frame{.origin = {0, 40}, .ex = {0, 1}, .ey = {-1, 0}};
    const PickTarget targets[] = {
        {.id = ObjectId{1}, .pose = {.x = 0, .y = 0}, .bounds = wheel},
        {.id = ObjectId{2},
         .pose = {.rack = RackPose{.frame = frame, .shift = 10}},
         .bounds = rack,
         .rack = true},
    };
    // The rack runs along world y from 20 to 80 and across world x from −2 to 5.
    EXPECT_EQ(pickTarget(downAt({4, 25, 0}), targets), 1u);
    EXPECT_FALSE(pickTarget(downAt({-3, 25, 0}), targets));  // beyond its y0 … y1
    EXPECT_EQ(pickTarget(downAt({0, 0, 0}), targets), 0u);
    // Looking along the ground through both: the wheel is met first from this side...
    const Ray along{{0, -200, 0}, {0, 1, 0}};
    EXPECT_EQ(pickTarget({{1, 200, 0}, {0, -1, 0}}, targets), 1u);
    EXPECT_EQ(pickTarget(along, targets), 0u);
    // ...and from inside a shape it is hit at once.
    EXPECT_EQ(hitCylinder({{1, 1, 0}, {1, 0, 0}}, 10, -2, 2), 0.0);
    EXPECT_EQ(hitBox({{0, 0, 0}, {0, 0, 1}}, rack), 0.0);
}

TEST(Pick3d, TheBeltIsHitOnItsBandOnly) {
    const solver::DrivePath path =
        solver::drivePath({.RA = 20, .RB = 12, .NA = 20, .NB = 12, .p = 2 * std::numbers::pi}, 80);
    const Bend bend{.path = path, .s0 = 0.3};
    const PartBounds band{.z0 = -3, .z1 = 3, .band = std::array{-0.8, 1.6}};
    const Pose pose{.x = 5, .y = 5, .rot = 0.5, .bend = bend};
    const PickTarget targets[] = {{.id = ObjectId{7}, .pose = pose, .bounds = band}};
    for (const double w : {0.0, 3.0, path.WA + path.L / 2, path.total - 1}) {
        SCOPED_TRACE(w);
        const BentVertex on = bendVertex(bend, {(w - bend.s0) * path.p, 0.4, 0});
        EXPECT_EQ(pickTarget(downAt(toWorld(pose, on.position)), targets), 0u);
        const BentVertex off = bendVertex(bend, {(w - bend.s0) * path.p, 6, 0});
        EXPECT_FALSE(pickTarget(downAt(toWorld(pose, off.position)), targets));
    }
    EXPECT_FALSE(pickTarget(downAt(toWorld(pose, {0, 0, 0})), targets));  // wheel A's centre
}

TEST(Pick3d, BentVerticesFollowThePathAndKeepUnitNormals) {
    const solver::DrivePath path =
        solver::drivePath({.RA = 15, .RB = 25, .NA = 15, .NB = 25, .p = 2 * std::numbers::pi}, 70);
    const Bend bend{.path = path, .s0 = 1.25};
    for (const double x : {0.0, 10.0, 55.5, 200.0}) {
        const solver::PathPoint at = solver::pathPosition(path, bend.s0 + x / path.p);
        const BentVertex v = bendVertex(bend, {x, 2, 4}, {0, 1, 0});
        // Two mm across the pitch line, towards the wheels: the inward normal of a clockwise loop.
        EXPECT_NEAR(v.position.x, at.point.x + 2 * at.tangent.y, 1e-12);
        EXPECT_NEAR(v.position.y, at.point.y - 2 * at.tangent.x, 1e-12);
        EXPECT_EQ(v.position.z, 4);
        EXPECT_NEAR(length(v.normal), 1, 1e-12);
    }
}

TEST(Pick3d, HandlesAnswerWithinSevenPixelsOrTheirProjectedRadius) {
    const Camera cam{.pitch = std::numbers::pi / 2 - 1e-9, .dist = 100};  // looking straight down
    const Mat4 vp = multiply(projectionMatrix(cam, 1), viewMatrix(cam));
    // 100 px across 2·halfHeight mm: a 1 mm marker is small, a 10 mm one is large.
    const double mmPerPx = pixelSize(cam, 100);
    auto small = projectHandle(vp, {0, 0, 2}, 1, 100, 100);
    auto large = projectHandle(vp, {20, 0, 2}, 10, 100, 100);
    ASSERT_TRUE(small && large);
    EXPECT_NEAR(small->radius, 1 / mmPerPx, 1e-6);
    EXPECT_EQ(handleHitRadius(*small), kHandleReach);
    EXPECT_NEAR(handleHitRadius(*large), 10 / mmPerPx, 1e-6);
    EXPECT_EQ(small->planeZ, 2);
    const Handle handles[] = {*small, *large};
    EXPECT_EQ(handleAt(handles, small->centre + Point{6.5, 0}), 0u);
    EXPECT_FALSE(handleAt(handles, small->centre + Point{0, -7.5}));
    EXPECT_EQ(handleAt(handles, large->centre + Point{0, 10 / mmPerPx - 0.1}), 1u);
    // Behind the eye of a perspective camera: no handle.
    const Camera persp{.pitch = 0.5, .dist = 50, .ortho = false};
    const Mat4 pvp = multiply(projectionMatrix(persp, 1), viewMatrix(persp));
    EXPECT_FALSE(projectHandle(pvp, eyeOf(persp) + cameraBasis(persp).back * 10, 1, 100, 100));
}

}  // namespace
}  // namespace dentara::scene
