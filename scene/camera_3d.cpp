// The orbit camera's maths and its controller.
#include "scene/camera_3d.h"

#include <algorithm>
#include <limits>

#include "core/document/document.h"
#include "scene/grid.h"
#include "scene/stage_pointer.h"

namespace dentara::scene {

namespace {

// The orthographic box reaches this many distances before and behind the target, the
// perspective frustum from kNear to kFar distances: enough depth for any train at any zoom,
// while the depth buffer keeps its resolution near the target.
constexpr double kOrthoDepth = 20;
constexpr double kNear = 0.02;
constexpr double kFar = 40;
// The smoothing snaps onto its goal once the angles are this close (rad, summed) and the
// target this close in distances: below any visible step.
constexpr double kSnapAngle = 2e-6;
constexpr double kSnapTarget = 1e-6;
// The preview solids: five times the curve tolerance, never finer than 10 µm.
constexpr double kPreviewFactor = 5;
constexpr double kPreviewFloor = 0.01;

// Cubic ease-out: it starts fast and reaches r = 1 with zero slope. For example, r = 0.5 gives 1 −
// 0.125 = 0.875, so a glide covers seven eighths of its way in half its time.
double easeOut(double r) {
    return 1 - std::pow(1 - r, 3);
}

Vec3 lerp(Vec3 a, Vec3 b, double t) {
    return a + (b - a) * t;
}

}  // namespace

Vec3 normalized(Vec3 a) {
    const double n = length(a);
    return n > 0 ? a * (1 / n) : Vec3{};
}

Mat4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            // Element (row r, column c) sums row r of a, read as a[k·4 + r], times column c of b,
            // read as b[c·4 + k], as column-major storage requires.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    return m;
}

// Each output row r takes the matrix row read across its four columns at stride 4 and dots it with
// (p, w). With w = 0 a direction is transformed without the translation column.
std::array<double, 4> transform(const Mat4& m, Vec3 p, double w) {
    std::array<double, 4> out{};
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r] * w;
    return out;
}

CameraBasis cameraBasis(const Camera& cam) {
    const double cy = std::cos(cam.yaw), sy = std::sin(cam.yaw);
    const double cp = std::cos(cam.pitch), sp = std::sin(cam.pitch);
    // With yaw 0 and pitch 0 the eye lies towards −y from the target (back = (0, −1, 0)), right is
    // +x and up is +z. Raising the pitch lifts back towards +z, and right × up gives back at any
    // angle.
    return {.back = {cp * sy, -cp * cy, sp}, .right = {cy, sy, 0}, .up = {-sp * sy, sp * cy, cp}};
}

Vec3 eyeOf(const Camera& cam) {
    return cam.target + cameraBasis(cam).back * cam.dist;
}

double halfHeight(const Camera& cam) {
    // For example, dist 200 and fov 35° give 200·tan(17.5°) ≈ 63 mm.
    return cam.dist * std::tan(cam.fov / 2);
}

double pixelSize(const Camera& cam, double heightPx) {
    // The view spans 2·halfHeight over heightPx pixels, and the floor of one pixel keeps a
    // zero-height surface from dividing by zero. For example, 63 mm on 600 px gives about 0.21 mm.
    return 2 * halfHeight(cam) / std::max(1.0, heightPx);
}

Mat4 viewMatrix(const Camera& cam) {
    // The usual look-at with world up: its rows are the camera's right, true up and back.
    const Vec3 eye = eyeOf(cam);
    const Vec3 f = normalized(cam.target - eye);
    // Forward × world up gives the horizontal right vector. It is zero only when forward is
    // vertical, which is why the fallback below uses the basis's right, defined at any pitch.
    Vec3 s = normalized(cross(f, {0, 0, 1}));
    if (length(s) == 0) s = cameraBasis(cam).right;  // looking straight down or up
    const Vec3 u = cross(s, f);
    // Column-major layout: the first three columns hold s, u and −f as the rows of the rotation.
    // The last column moves the eye to the origin of camera space.
    return {s.x, u.x, -f.x, 0, s.y,          u.y,          -f.y,        0,
            s.z, u.z, -f.z, 0, -dot(s, eye), -dot(u, eye), dot(f, eye), 1};
}

Mat4 projectionMatrix(const Camera& cam, double aspect) {
    const double d = cam.dist;
    if (cam.ortho) {
        const double t = halfHeight(cam), r = t * aspect;
        // The near plane lies behind the eye, so parts between the eye and the far side of the box
        // still draw. Scaling by dist keeps the box deep enough at any zoom.
        const double n = -kOrthoDepth * d, f = kOrthoDepth * d;
        // The depth row maps view depth n to −1 and f to +1. Checking with z = −n: 2n/(f−n) −
        // (f+n)/(f−n) = −1.
        return {1 / r, 0, 0, 0, 0, 1 / t, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n), 1};
    }
    // Near and far both scale with dist, so their ratio stays at 2000 whatever the zoom.
    const double n = kNear * d, f = kFar * d;
    const double k = 1 / std::tan(cam.fov / 2);
    // The −1 in the w row makes clip w equal to −z in view space, which is the distance in front
    // of the eye used for the perspective divide.
    return {k / aspect,          0, 0, 0, 0, k, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
            2 * f * n / (n - f), 0};
}

Ray pointerRay(const Camera& cam, double u, double v, double width, double height) {
    const CameraBasis b = cameraBasis(cam);
    const double W = std::max(1.0, width), H = std::max(1.0, height);
    // Normalised device coordinates: the left edge gives −1 and the right edge +1, and v is
    // flipped because surface y runs down. For example, u = 300 on a 600 px width gives 0.
    const double ndx = 2 * u / W - 1, ndy = 1 - 2 * v / H;
    const double t = std::tan(cam.fov / 2), a = W / H;
    // Axonometric rays are parallel, so the pixel only shifts the origin across the view plane, by
    // halfHeight (t·dist) up and by halfHeight·aspect across. The origin sits at the box's near
    // side, so the ray meets everything the box draws.
    if (cam.ortho)
        return {.origin = cam.target + b.back * (kOrthoDepth * cam.dist) +
                          b.right * (ndx * t * cam.dist * a) + b.up * (ndy * t * cam.dist),
                .dir = b.back * -1};
    // A perspective ray leaves the eye through the pixel's point on a plane one unit ahead, which
    // is why the direction is normalised.
    return {.origin = eyeOf(cam),
            .dir = normalized(b.back * -1 + b.right * (ndx * t * a) + b.up * (ndy * t))};
}

std::optional<Vec3> rayAtHeight(const Ray& ray, double z) {
    // A ray that is nearly horizontal would give a huge or infinite t.
    if (std::abs(ray.dir.z) < 1e-12) return std::nullopt;
    const double t = (z - ray.origin.z) / ray.dir.z;
    // The negated test also rejects a NaN t, which a non-finite origin or height would produce.
    if (!(t >= 0)) return std::nullopt;
    return ray.origin + ray.dir * t;
}

double fitDistance(double radius, double fov, double aspect) {
    // min(1, aspect) uses the width when a portrait view makes it the smaller side. For example, R
    // = 50, fov 35° and aspect 1.5 give 57.5 / 0.3153 ≈ 182 mm.
    return std::max(1.0, 1.15 * radius / (std::tan(fov / 2) * std::min(1.0, aspect)));
}

std::optional<FitView> fitView(std::span<const Point> corners, double zTop, double fov,
                               double aspect) {
    if (corners.empty()) return std::nullopt;
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    // The height is doubled as though the box reached zTop both above and below the target, which
    // sits at z = 0. For example, 100 × 60 mm with zTop 10 gives |(100, 60, 20)|/2 ≈ 59.2 mm.
    const double radius = std::max(1.0, length({x1 - x0, y1 - y0, 2 * zTop}) / 2);
    return FitView{.target = {(x0 + x1) / 2, (y0 + y1) / 2, 0},
                   .dist = fitDistance(radius, fov, aspect)};
}

GroundGrid groundGrid(const Camera& cam, double aspect, double lowestZ, double heightPx,
                      bool metric) {
    const double hh = halfHeight(cam);
    const GridSpacing spacing = gridSpacing(pixelSize(cam, heightPx), metric);
    // The offset scales with halfHeight, so the gap below the lowest part stays the same fraction
    // of the view at any zoom.
    return {.z = lowestZ - 0.001 * hh,
            .centre = {cam.target.x, cam.target.y},
            .half = 3 * hh * std::max(1.0, aspect),
            .major = spacing.major,
            .subdivisions = spacing.subdivisions};
}

// ---- The controller ----------------------------------------------------------------------------

namespace {

// A new drag builds on the pending goal while the camera is still catching up, otherwise on the
// camera's own angles and target. This makes successive drags add up instead of restarting from
// the lagging camera.
CameraGoal goalOf(const Orbit& orbit) {
    if (orbit.goal) return *orbit.goal;
    return {.yaw = orbit.cam.yaw, .pitch = orbit.cam.pitch, .target = orbit.cam.target};
}

}  // namespace

Orbit orbitDrag(Orbit orbit, double dx, double dy) {
    CameraGoal goal = goalOf(orbit);
    // Dragging right (dx > 0) lowers the yaw. For example, 100 px turns the goal by 0.8 rad.
    goal.yaw -= kOrbitRate * dx;
    // The goal is clamped rather than the camera, so the smoothed camera, which only moves towards
    // the goal, stays within the limit as well.
    goal.pitch = std::clamp(goal.pitch + kOrbitRate * dy, -kPitchLimit, kPitchLimit);
    orbit.goal = goal;
    return orbit;
}

Orbit panDrag(Orbit orbit, double dx, double dy, double heightPx) {
    CameraGoal goal = goalOf(orbit);
    // The basis of the goal's angles, so that a pan during an orbit moves along what the view
    // is turning to.
    const CameraBasis b = cameraBasis({.yaw = goal.yaw, .pitch = goal.pitch});
    // This is millimetres per pixel at the target's depth, the same as pixelSize, taken from the
    // current camera's distance.
    const double k = 2 * halfHeight(orbit.cam) / std::max(1.0, heightPx);
    // The target moves against the drag: −dx along right, and +dy along up because screen y runs
    // down. Moving the target this way makes the scene follow the pointer.
    goal.target = goal.target + (b.right * -dx + b.up * dy) * k;
    orbit.goal = goal;
    return orbit;
}

Orbit wheelZoom(Orbit orbit, double delta, bool ctrl) {
    // The zoom acts on the camera at once. A running glide would overwrite dist on its next step,
    // so it is stopped.
    orbit.glide.reset();
    orbit.cam.dist =
        std::clamp(orbit.cam.dist * wheelFactor(delta, ctrl), kMinDistance, kMaxDistance);
    return orbit;
}

Orbit fitOrbit(Orbit orbit, const FitView& view, bool glide, double nowMs) {
    // The fit replaces any pending rotation or pan, so stepOrbit does not pull the target back
    // towards the old goal; the angles stay as they are.
    orbit.goal.reset();
    if (!glide) {
        orbit.glide.reset();
        orbit.cam.target = view.target;
        orbit.cam.dist = view.dist;
        return orbit;
    }
    // The glide keeps its end points and start time, so stepOrbit interpolates by elapsed time
    // rather than by the number of frames.
    orbit.glide = CameraGlide{.fromTarget = orbit.cam.target,
                              .toTarget = view.target,
                              .fromDist = orbit.cam.dist,
                              .toDist = view.dist,
                              .startMs = nowMs};
    return orbit;
}

Orbit stepOrbit(Orbit orbit, double factor, double nowMs) {
    if (orbit.glide) {
        const CameraGlide& g = *orbit.glide;
        // Progress is clamped to 0 … 1, so a late frame lands exactly on the end point. For
        // example, 210 ms into the glide gives r = 0.5 and e = 0.875.
        const double r = std::clamp((nowMs - g.startMs) / kFitGlideMs, 0.0, 1.0);
        const double e = easeOut(r);
        orbit.cam.target = lerp(g.fromTarget, g.toTarget, e);
        orbit.cam.dist = g.fromDist + (g.toDist - g.fromDist) * e;
        // The glide ends only after a frame has set the camera exactly on its end.
        if (r >= 1) orbit.glide.reset();
    }
    if (orbit.goal) {
        const CameraGoal& g = *orbit.goal;
        // Each frame covers the fraction f of the remaining gap, so the camera alone would never
        // arrive, hence the snap below. With f = 0.25, a 1 rad gap becomes 0.75, then 0.5625.
        const double f = std::clamp(factor, 0.0, 1.0);
        orbit.cam.yaw += (g.yaw - orbit.cam.yaw) * f;
        orbit.cam.pitch += (g.pitch - orbit.cam.pitch) * f;
        orbit.cam.target = lerp(orbit.cam.target, g.target, f);
        // The target's threshold is relative to dist, so the snap happens at the same on-screen
        // nearness at any zoom.
        if (std::abs(g.yaw - orbit.cam.yaw) + std::abs(g.pitch - orbit.cam.pitch) < kSnapAngle &&
            length(g.target - orbit.cam.target) <= orbit.cam.dist * kSnapTarget) {
            orbit.cam.yaw = g.yaw;
            orbit.cam.pitch = g.pitch;
            orbit.cam.target = g.target;
            orbit.goal.reset();
        }
    }
    return orbit;
}

std::optional<Camera> savedCamera(const document::View3d& saved, bool ortho) {
    const auto finite = [](double v) { return std::isfinite(v); };
    // A NaN distance also fails the test d > 0 and is rejected.
    if (!finite(saved.y) || !finite(saved.p) || !(saved.d > 0) ||
        !std::all_of(saved.t.begin(), saved.t.end(), finite))
        return std::nullopt;
    // Pitch and distance are clamped rather than rejected, so a finite record that lies out of
    // range still opens.
    return Camera{.target = {saved.t[0], saved.t[1], saved.t[2]},
                  .yaw = saved.y,
                  .pitch = std::clamp(saved.p, -kPitchLimit, kPitchLimit),
                  .dist = std::clamp(saved.d, kMinDistance, kMaxDistance),
                  .ortho = ortho};
}

double previewTolerance(double curveTolerance) {
    const double t = kPreviewFactor * curveTolerance;
    // An infinite or NaN product falls back to the floor. For example, a tolerance of 0.001 mm
    // gives 0.005, which is raised to 0.01.
    return std::isfinite(t) ? std::max(kPreviewFloor, t) : kPreviewFloor;
}

}  // namespace dentara::scene
