// What a click and a marker press hit in the 3-D view: parts by their bounding shapes (an
// upright cylinder for wheels and links, the box for a rack, the bent band for a belt), and the
// first-tooth markers' handles on the screen. The belt's bend is belt_bend.h.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/ids.h"
#include "core/common/point.h"
#include "scene/camera_3d.h"
#include "scene/scene_part.h"

namespace dentara::scene {

// A part's mesh bounds in its own frame, mm.
struct PartBounds {
    double r = 0;  // largest distance of a position from the z axis
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    std::optional<std::array<double, 2>> band{};  // a belt: its extent across, y0 and y1
    friend bool operator==(const PartBounds&, const PartBounds&) = default;
};

// The bounds of `positions` (x, y, z triples, mm); without positions z spans ±thickness/2.
PartBounds boundsOf(std::span<const Vec3> positions, double thickness);

// The part's model matrix: a turn by `rot` about z and the move to (x, y); a rack's frame
// (columns ex, ey, z) moved to its origin + shift·ex.
Mat4 modelMatrix(const Pose& pose);

// A point of the part's frame in the world and back (x and y only; z is shared).
Vec3 toWorld(const Pose& pose, Vec3 local);
Vec3 toLocal(const Pose& pose, Vec3 world);

// What picking reads of one shown part.
struct PickTarget {
    ObjectId id{};
    Pose pose{};
    PartBounds bounds{};
    bool rack = false;
};

// The distance along `ray` (in the part's frame) to the first point inside the upright
// cylinder of radius r from z0 to z1: its side, or its top or bottom disk; 0 from inside.
std::optional<double> hitCylinder(const Ray& ray, double r, double z0, double z1);
// The same for the box of the bounds (slab test).
std::optional<double> hitBox(const Ray& ray, const PartBounds& box);
// A belt of `bounds` bent along `bend` (ray in the set's frame): the planes z1, 0 and z0 in
// turn; a hit counts when the nearest path point (sampled every quarter pitch) lies within the
// band, with 0.2 mm to spare across it and a quarter pitch along it.
std::optional<double> hitBelt(const Ray& ray, const PartBounds& bounds, const Bend& bend);

// The index of the target with the nearest non-negative hit; nothing when the ray misses all.
std::optional<std::size_t> pickTarget(const Ray& ray, std::span<const PickTarget> targets);

// ---- Marker handles ------------------------------------------------------------------------

// The pointer reaches a marker's handle this many pixels from its centre at least.
inline constexpr double kHandleReach = 7;

struct Handle {
    ObjectId id{};
    std::string member{};
    Point centre{};     // surface pixels, y down
    double radius = 0;  // the marker's projected radius, pixels
    double planeZ = 0;  // the top face's height: the plane the pointer turns the part in, mm
};

// The handle of a marker centred at `centre` (world) with radius `radius` (mm), projected by
// `viewProjection` onto a W × H surface: its centre and the point one radius along world x.
// Nothing when either lies behind the eye.
std::optional<Handle> projectHandle(const Mat4& viewProjection, Vec3 centre, double radius,
                                    double width, double height);

// How far from its centre a handle answers: max(7 px, its projected radius).
double handleHitRadius(const Handle& handle);

// The nearest handle that `pixel` lies on.
std::optional<std::size_t> handleAt(std::span<const Handle> handles, Point pixel);

}  // namespace dentara::scene
