// The 3-D view's orbit camera: its basis and matrices, the ray under a pointer, the distance
// that fits a box, the ground grid's square, and the controller that orbits, pans, zooms with
// the wheel, glides to a fit and smooths the pointer's motion. World z points up; parts lie in
// the x-y plane. Pure maths: the Qt view draws with these matrices and feeds events in.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "core/common/point.h"
#include "core/units/conversions.h"

namespace dentara::document {
struct View3d;
}

namespace dentara::scene {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
inline Vec3 operator*(double k, Vec3 a) {
    return a * k;
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
// The unit vector along `a`; a zero vector stays zero.
Vec3 normalized(Vec3 a);

// A 4 × 4 matrix in column-major order, as the rasteriser takes it.
using Mat4 = std::array<double, 16>;

Mat4 identityMatrix();
Mat4 multiply(const Mat4& a, const Mat4& b);  // a · b
// m · (p, w).
std::array<double, 4> transform(const Mat4& m, Vec3 p, double w = 1);

// ---- The camera --------------------------------------------------------------------------------

inline constexpr double kCameraFov = 35 * units::kDegree;  // vertical field of view
inline constexpr double kCameraPitch = 0.95;               // rad above the ground
inline constexpr double kCameraDistance = 200;             // mm, target to eye

struct Camera {
    Vec3 target{};                  // mm
    double yaw = 0;                 // rad
    double pitch = kCameraPitch;    // rad
    double dist = kCameraDistance;  // mm from the target to the eye
    double fov = kCameraFov;        // rad, vertical
    bool ortho = true;              // axonometric (parallel) projection
    friend bool operator==(const Camera&, const Camera&) = default;
};

// `back` points from the target towards the eye; with `right` and `up` it is right-handed.
struct CameraBasis {
    Vec3 back{}, right{}, up{};
};
CameraBasis cameraBasis(const Camera& cam);

Vec3 eyeOf(const Camera& cam);
// Half the view's height at the target, mm: both projections show the same size there.
double halfHeight(const Camera& cam);
// One screen pixel at the target's depth, mm, for a drawing surface `heightPx` pixels high.
double pixelSize(const Camera& cam, double heightPx);

// Looks from the eye at the target with world up (0, 0, 1).
Mat4 viewMatrix(const Camera& cam);
// Axonometric: a box of half-height halfHeight and half-width halfHeight·aspect, depth from
// −20·dist to 20·dist before the eye. Perspective: fov and aspect, near 0.02·dist, far 40·dist.
// Both map depth to −1 … 1.
Mat4 projectionMatrix(const Camera& cam, double aspect);

// ---- Rays ------------------------------------------------------------------------------------

struct Ray {
    Vec3 origin{};
    Vec3 dir{};  // unit
};

// The ray through the surface pixel (u, v) of a W × H surface (y down). Axonometric rays start
// 20·dist behind the target's plane and run along −back; perspective rays start at the eye.
Ray pointerRay(const Camera& cam, double u, double v, double width, double height);

// Where the ray meets the horizontal plane at height z; nothing when it runs parallel to it or
// meets it behind its origin.
std::optional<Vec3> rayAtHeight(const Ray& ray, double z);

// ---- Fit ---------------------------------------------------------------------------------------

// The camera distance at which a sphere of radius `radius` (mm) fills the smaller side of the
// view with a margin of 15 %: max(1, 1.15·R / (tan(fov/2)·min(1, aspect))).
double fitDistance(double radius, double fov, double aspect);

struct FitView {
    Vec3 target{};
    double dist = 0;
};

// The view of the x-y box around `corners` (mm, world) whose parts reach up to `zTop`: the
// box's centre on the ground, at the fit distance of R = max(1, |(width, height, 2·zTop)|/2).
// Nothing without corners.
std::optional<FitView> fitView(std::span<const Point> corners, double zTop, double fov,
                               double aspect);

// ---- The ground grid ---------------------------------------------------------------------------

struct GroundGrid {
    double z = 0;       // height of the plane, mm
    Point centre{};     // under the camera's target
    double half = 0;    // half of the square's side, mm
    double major = 10;  // mm between major lines
    int subdivisions = 4;
};

// The grid square just under the lowest part (`lowestZ`, mm), 3·halfHeight·max(1, aspect) each
// way from the target, with the 2-D stage's spacing for one pixel at the target's depth.
GroundGrid groundGrid(const Camera& cam, double aspect, double lowestZ, double heightPx,
                      bool metric);

// ---- The controller ----------------------------------------------------------------------------

inline constexpr double kOrbitRate = 0.008;  // rad per pixel of drag
inline constexpr double kPitchLimit = 1.5;   // rad either way: the camera never tips over
inline constexpr double kMinDistance = 1;    // mm
inline constexpr double kMaxDistance = 1e5;  // mm
inline constexpr double kFitGlideMs = 420;
// A 3-D press becomes a drag once the pointer is this many pixels from its start.
inline constexpr double kDrag3dThreshold = 4;

// Where a rotation or pan is heading; the camera follows it with the smoothing factor.
struct CameraGoal {
    double yaw = 0, pitch = 0;
    Vec3 target{};
};

struct CameraGlide {
    Vec3 fromTarget{}, toTarget{};
    double fromDist = 0, toDist = 0;
    double startMs = 0;
};

struct Orbit {
    Camera cam{};
    std::optional<CameraGoal> goal{};
    std::optional<CameraGlide> glide{};
};

// A drag of (dx, dy) pixels rotates the goal: yaw − 0.008·dx, pitch + 0.008·dy within ±1.5.
Orbit orbitDrag(Orbit orbit, double dx, double dy);
// A drag of (dx, dy) pixels on a surface `heightPx` high moves the goal's target so that the
// scene follows the pointer at the target's depth.
Orbit panDrag(Orbit orbit, double dx, double dy, double heightPx);
// The wheel: dist · exp(Δ·rate) within 1 … 1e5 mm at once; a glide stops.
Orbit wheelZoom(Orbit orbit, double delta, bool ctrl);
// Takes `view` at once, or by a 420 ms glide from `nowMs`; any smoothing goal is dropped.
Orbit fitOrbit(Orbit orbit, const FitView& view, bool glide, double nowMs);
// One frame: the glide moves on to `nowMs`, the camera approaches the goal by `factor` and
// snaps onto it when near enough.
Orbit stepOrbit(Orbit orbit, double factor, double nowMs);
inline bool orbitSettled(const Orbit& orbit) {
    return !orbit.goal && !orbit.glide;
}

// The camera a design saved (its `ortho` given apart, from the projection setting): pitch and
// distance brought within the controller's limits. Nothing for a damaged record (a number that
// is not finite, or a distance that is not positive).
std::optional<Camera> savedCamera(const document::View3d& saved, bool ortho);

// The 3-D view's tolerance for its solids: five times the curve tolerance, at least 10 µm.
double previewTolerance(double curveTolerance);

}  // namespace dentara::scene
