// The orbit camera: rays against the matrices for both projections, the fit, equal apparent
// size in both projections, and the controller's clamps, glide and smoothing.
#include "scene/camera_3d.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/document/document.h"

namespace dentara::scene {
namespace {

// Where the world point lands on a W × H surface (pixels, y down) through the camera.
Point project(const Camera& cam, Vec3 p, double w, double h) {
    // Clip coordinates are divided by w and mapped from −1…1 to pixels, with y flipped because
    // pixel rows run down. For example, x 0 lands at 400 on an 800-pixel width.
    const auto clip = transform(multiply(projectionMatrix(cam, w / h), viewMatrix(cam)), p);
    return {(clip[0] / clip[3] + 1) / 2 * w, (1 - clip[1] / clip[3]) / 2 * h};
}

// Removes the part of v along the direction, leaving the perpendicular offset. This is right only
// for unit directions, which the test checks first.
double distanceToRay(const Ray& ray, Vec3 p) {
    const Vec3 v = p - ray.origin;
    return length(v - ray.dir * dot(v, ray.dir));
}

TEST(Camera3d, PointerRaysPassThroughWhatThePixelShows) {
    struct Case {
        const char* name;
        Camera cam;
    };
    // Default cameras of both kinds, and turned ones at short and long distances, cover both
    // projections away from the identity.
    const Case cases[] = {
        {"axonometric default", {}},
        {"perspective default", {.ortho = false}},
        {"axonometric turned", {.target = {30, -12, 4}, .yaw = 2.1, .pitch = -0.4, .dist = 75}},
        {"perspective turned",
         {.target = {-8, 50, 0}, .yaw = -0.7, .pitch = 1.4, .dist = 900, .ortho = false}},
    };
    const Vec3 points[] = {{0, 0, 0}, {20, 10, 3}, {-35, 4, -2.5}, {12, -40, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Vec3 p : points) {
            // Round trip: a world point's pixel is cast back into a ray, which must pass through
            // that point.
            const Point px = project(c.cam, p, 800, 500);
            const Ray ray = pointerRay(c.cam, px.x, px.y, 800, 500);
            EXPECT_NEAR(length(ray.dir), 1, 1e-12);
            // The tolerance scales with the distance, since the rounding error grows with the
            // scene's scale.
            EXPECT_LT(distanceToRay(ray, p), 1e-6 * c.cam.dist);
            // The point lies ahead of the ray's origin, so picking never hits what is behind the
            // eye.
            EXPECT_GT(dot(p - ray.origin, ray.dir), 0);  // in front of the ray's start
        }
        // (400, 250) is the centre of the 800 × 500 surface, whose ray passes through the target.
        const Ray centre = pointerRay(c.cam, 400, 250, 800, 500);
        EXPECT_LT(distanceToRay(centre, c.cam.target), 1e-9 * c.cam.dist);
        // Only perspective rays start at the eye; axonometric rays start elsewhere.
        if (!c.cam.ortho) {
            EXPECT_LT(length(centre.origin - eyeOf(c.cam)), 1e-9);
        }
    }
}

TEST(Camera3d, BasisIsRightHandedAndBackPointsAtTheEye) {
    const Camera cam{.target = {1, 2, 3}, .yaw = 0.3, .pitch = 0.95, .dist = 200};
    const CameraBasis b = cameraBasis(cam);
    // right × up equals back, so the basis is right-handed.
    EXPECT_NEAR(length(cross(b.right, b.up) - b.back), 0, 1e-12);
    // Yaw 0 looks along +y from below it, tipped down by the pitch.
    const CameraBasis zero = cameraBasis({.yaw = 0, .pitch = 0.95});
    // With yaw 0, back has −cos(pitch) along y and sin(pitch) along z.
    EXPECT_NEAR(zero.back.y, -std::cos(0.95), 1e-12);
    EXPECT_NEAR(zero.back.z, std::sin(0.95), 1e-12);
    // The view matrix takes the eye to the origin.
    const auto eyeInView = transform(viewMatrix(cam), eyeOf(cam));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(eyeInView[i], 0, 1e-9);
}

TEST(Camera3d, FitDistanceFramesTheBoxOnTheSmallerSide) {
    const double t = std::tan(kCameraFov / 2);
    // Aspect 2 is wider than tall, so the height limits the fit: distance = 1.15 × radius /
    // tan(fov / 2).
    EXPECT_NEAR(fitDistance(50, kCameraFov, 2), 1.15 * 50 / t, 1e-9);            // wide: height
    // When tall, the width limits the fit, and tan(fov / 2) is scaled by the aspect.
    EXPECT_NEAR(fitDistance(50, kCameraFov, 0.5), 1.15 * 50 / (t * 0.5), 1e-9);  // tall: width
    // A tiny radius would give a distance below 1, so the result is raised to 1.
    EXPECT_EQ(fitDistance(0.01, kCameraFov, 1), 1);                              // never below 1
    const Point corners[] = {{-30, -10}, {50, 20}};
    const auto fit = fitView(corners, 6, kCameraFov, 1.6);
    ASSERT_TRUE(fit);
    // The target is the centre of the corners (−30, −10) and (50, 20).
    EXPECT_EQ(fit->target, (Vec3{10, 5, 0}));
    // The radius is half the diagonal of an 80 × 30 box with a height of twice 6: hypot(80, 30,
    // 12) = √7444 ≈ 86.28, so the radius is ≈ 43.14.
    EXPECT_NEAR(fit->dist, fitDistance(std::hypot(80.0, 30.0, 12.0) / 2, kCameraFov, 1.6), 1e-9);
    // No corners give no fit.
    EXPECT_FALSE(fitView({}, 6, kCameraFov, 1.6));
}

TEST(Camera3d, BothProjectionsShowTheTargetPlaneAtOneSizeAtTheFitDistance) {
    const double aspect = 1.5, radius = 40;
    for (const double yaw : {0.0, 0.8, -2.4}) {
        Camera ortho{.target = {5, 7, 0},
                     .yaw = yaw,
                     .pitch = 0.95,
                     .dist = fitDistance(radius, kCameraFov, aspect)};
        Camera persp = ortho;
        persp.ortho = false;
        const CameraBasis b = cameraBasis(ortho);
        // A sphere of the fitted radius about the target fills the height with 15 % to spare.
        const Vec3 top = ortho.target + b.up * radius, side = ortho.target + b.right * radius;
        for (const Vec3 p : {top, side}) {
            // The same point lands on the same pixel in both projections, so switching projection
            // does not change the apparent size at the fitted distance.
            const Point a = project(ortho, p, 900, 600), c = project(persp, p, 900, 600);
            EXPECT_NEAR(a.x, c.x, 1e-6);
            EXPECT_NEAR(a.y, c.y, 1e-6);
        }
        // The top of the sphere lies 300 / 1.15 ≈ 260.87 pixels above the centre row of a
        // 600-pixel height.
        EXPECT_NEAR(300 - project(ortho, top, 900, 600).y, 300 / 1.15, 1e-6);
    }
}

TEST(Camera3d, OrbitClampsPitchAndTheWheelClampsDistance) {
    Orbit orbit;
    // Dragging right by 10 pixels turns the yaw by −0.08, which is −0.008 per pixel. Drags set a
    // goal; they do not move the camera.
    orbit = orbitDrag(orbit, 10, 0);
    ASSERT_TRUE(orbit.goal);
    EXPECT_NEAR(orbit.goal->yaw, -0.08, 1e-12);
    // Pitch is clamped to ±kPitchLimit however far the drag goes.
    orbit = orbitDrag(orbit, 0, 5000);
    EXPECT_EQ(orbit.goal->pitch, kPitchLimit);
    orbit = orbitDrag(orbit, 0, -100000);
    EXPECT_EQ(orbit.goal->pitch, -kPitchLimit);
    // Each step moves the camera part of the way toward the goal. After 200 steps at 0.5 it snaps
    // onto the goal and the goal is cleared.
    for (int i = 0; i < 200; ++i) orbit = stepOrbit(orbit, 0.5, 0);
    EXPECT_FALSE(orbit.goal);  // snapped onto the goal
    EXPECT_EQ(orbit.cam.pitch, -kPitchLimit);

    Orbit wheel;
    // The wheel scales the default distance of 200 exponentially: by e^(0.0015 × delta), or
    // e^(0.01 × delta) in the faster mode.
    EXPECT_NEAR(wheelZoom(wheel, 100, false).cam.dist, 200 * std::exp(0.15), 1e-9);
    EXPECT_NEAR(wheelZoom(wheel, 100, true).cam.dist, 200 * std::exp(1.0), 1e-9);
    // Distance is clamped to kMinDistance…kMaxDistance.
    EXPECT_EQ(wheelZoom(wheel, -1e6, false).cam.dist, kMinDistance);
    EXPECT_EQ(wheelZoom(wheel, 1e6, false).cam.dist, kMaxDistance);
}

TEST(Camera3d, PanKeepsTheSceneUnderThePointerAtTheTargetsDepth) {
    Orbit orbit{.cam = {.yaw = 0.4, .pitch = 0.9, .dist = 300, .ortho = false}};
    const Point before = project(orbit.cam, orbit.cam.target, 1000, 700);
    // 40 pixels right and 25 up on a 700-pixel-high surface set a goal target. The camera itself
    // does not move yet.
    orbit = panDrag(orbit, 40, -25, 700);
    Camera moved = orbit.cam;
    // Applies the goal by hand to see where the old target lands afterwards.
    moved.target = orbit.goal->target;
    const Point after = project(moved, orbit.cam.target, 1000, 700);
    EXPECT_NEAR(after.x - before.x, 40, 1e-6);
    EXPECT_NEAR(after.y - before.y, -25, 1e-6);
}

TEST(Camera3d, FitGlidesFor420MsAndCancelsTheOrbitGoal) {
    // The drag leaves an orbit goal, which fitOrbit must cancel so the two motions do not fight.
    Orbit orbit = orbitDrag({}, 50, 0);
    orbit = fitOrbit(orbit, {.target = {100, 0, 0}, .dist = 400}, true, 1000);
    EXPECT_FALSE(orbit.goal);
    // 210 of the 420 ms gone: 1 − 0.5³ = 0.875 of the way. The target x is 0 + 100 × 0.875 = 87.5
    // and the distance is 200 + 200 × 0.875 = 375.
    orbit = stepOrbit(orbit, 0.5, 1210);  // half-way in time: 1 − 0.5³ of the way
    EXPECT_NEAR(orbit.cam.target.x, 87.5, 1e-9);
    EXPECT_NEAR(orbit.cam.dist, 200 + 200 * 0.875, 1e-9);
    // At the end of the glide the camera sits exactly on the fit.
    orbit = stepOrbit(orbit, 0.5, 1420);
    EXPECT_TRUE(orbitSettled(orbit));
    EXPECT_EQ(orbit.cam.dist, 400);
    // Without a glide, the fit takes effect at once.
    const Orbit atOnce = fitOrbit({}, {.target = {1, 2, 0}, .dist = 50}, false, 0);
    EXPECT_EQ(atOnce.cam.dist, 50);
    EXPECT_TRUE(orbitSettled(atOnce));
}

TEST(Camera3d, ASavedCameraIsTakenWithinTheLimitsAndADamagedOneNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Yaw 7 is kept as given; pitch 2 and distance 5e5 are clamped. The projection comes from the
    // second argument.
    const auto taken = savedCamera({.t = {1, 2, 3}, .y = 7, .p = 2, .d = 5e5}, false);
    EXPECT_EQ(taken, (Camera{.target = {1, 2, 3},
                             .yaw = 7,
                             .pitch = kPitchLimit,
                             .dist = kMaxDistance,
                             .ortho = false}));
    // Pitch and distance are clamped at the low ends too.
    EXPECT_EQ(savedCamera({.p = -9, .d = 0.01}, true)->pitch, -kPitchLimit);
    EXPECT_EQ(savedCamera({.p = -9, .d = 0.01}, true)->dist, kMinDistance);
    // A zero distance or a NaN in any field makes the whole saved camera unusable, instead of
    // clamping it.
    const document::View3d damaged[] = {
        {.d = 0}, {.y = nan, .d = 1}, {.p = nan, .d = 1}, {.d = nan}, {.t = {0, nan, 0}, .d = 1}};
    for (const document::View3d& v : damaged) EXPECT_FALSE(savedCamera(v, true));
}

TEST(Camera3d, PreviewToleranceIsFiveTimesTheCurveToleranceAtLeastTenMicrons) {
    // The result is max(5 × tolerance, 0.01): 0.002 gives 0.01 exactly, 0.0005 gives 0.0025, which
    // is raised to 0.01, and 0.01 gives 0.05.
    EXPECT_DOUBLE_EQ(previewTolerance(0.002), 0.01);
    EXPECT_DOUBLE_EQ(previewTolerance(0.0005), 0.01);
    EXPECT_DOUBLE_EQ(previewTolerance(0.01), 0.05);
    // NaN falls back to the 0.01 floor.
    EXPECT_DOUBLE_EQ(previewTolerance(std::nan("")), 0.01);
}

TEST(Camera3d, GroundGridLiesJustBelowTheLowestPartUnderTheTarget) {
    const Camera cam{.target = {12, -3, 0}, .dist = 200};
    const GroundGrid g = groundGrid(cam, 2, -5, 600, true);
    // The grid sits just below the lowest height −5, lowered by 0.001 of the half-height so it
    // never coincides with the part's bottom face.
    EXPECT_NEAR(g.z, -5 - 0.001 * halfHeight(cam), 1e-12);
    // The grid is centred under the target's x and y.
    EXPECT_EQ(g.centre, (Point{12, -3}));
    EXPECT_NEAR(g.half, 6 * halfHeight(cam), 1e-9);
}

}  // namespace
}  // namespace dentara::scene
