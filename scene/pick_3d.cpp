// Picking by bounding shapes and the markers' handles.
#include "scene/pick_3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dentara::scene {

namespace {

// A belt click counts this far beyond the band's edges, mm: the band is thin seen edge-on.
constexpr double kBeltSlack = 0.2;
// The belt's path is sampled every quarter pitch for the nearest point.
constexpr double kBeltSampleStep = 0.25;
// A projected point with a clip w at or below this lies behind the eye.
constexpr double kBehindEye = 1e-9;

// The part's frame: x and y axes and origin in the world.
struct Frame2 {
    Point ex{1, 0}, ey{0, 1}, origin{};
};

Frame2 frameOf(const Pose& pose) {
    // A rack part takes the solver's rack frame with its origin slid along ex by the shift; any
    // other part is a rotation by rot about (x, y): rot π/2 gives ex (0, 1) and ey (−1, 0).
    if (pose.rack) {
        const solver::RackFrame& f = pose.rack->frame;
        return {f.ex, f.ey, f.origin + f.ex * pose.rack->shift};
    }
    const double c = std::cos(pose.rot), s = std::sin(pose.rot);
    return {{c, s}, {-s, c}, {pose.x, pose.y}};
}

Ray rayToLocal(const Pose& pose, const Ray& ray) {
    const Frame2 f = frameOf(pose);
    // The determinant of the matrix with columns ex and ey; solve applies Cramer's rule with it.
    const double det = f.ex.x * f.ey.y - f.ey.x * f.ex.y;
    auto solve = [&](Point v) {  // the local (u, w) with u·ex + w·ey = v
        // A degenerate frame leaves the vector unmapped instead of dividing by zero.
        if (det == 0) return v;
        return Point{(v.x * f.ey.y - f.ey.x * v.y) / det, (f.ex.x * v.y - v.x * f.ex.y) / det};
    };
    // The origin is a point, so the frame origin is subtracted first; the direction is not
    // translated. z passes through unchanged because frames act only in x-y.
    const Point o = solve(Point{ray.origin.x, ray.origin.y} - f.origin);
    const Point d = solve(Point{ray.dir.x, ray.dir.y});
    return {{o.x, o.y, ray.origin.z}, {d.x, d.y, ray.dir.z}};
}

}  // namespace

PartBounds boundsOf(std::span<const Vec3> positions, double thickness) {
    PartBounds b;
    // With no positions, x, y and r keep PartBounds' defaults and z becomes a slab of the
    // thickness centred on 0; a non-positive or non-finite thickness falls back to
    // kDefaultThickness.
    if (positions.empty()) {
        const double t = thickness > 0 && std::isfinite(thickness) ? thickness : kDefaultThickness;
        b.z0 = -t / 2, b.z1 = t / 2;
        return b;
    }
    const Vec3& first = positions.front();
    // Seeding with the first point keeps the boxes tight without infinite starting values.
    b.x0 = b.x1 = first.x, b.y0 = b.y1 = first.y, b.z0 = b.z1 = first.z;
    for (const Vec3& p : positions) {
        b.r = std::max(b.r, std::hypot(p.x, p.y));
        b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
        b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        b.z0 = std::min(b.z0, p.z), b.z1 = std::max(b.z1, p.z);
    }
    return b;
}

Mat4 modelMatrix(const Pose& pose) {
    const Frame2 f = frameOf(pose);
    // The sixteen values run ex, ey, the unchanged z axis, then the origin with 1 as the
    // translation.
    return {f.ex.x, f.ex.y, 0, 0, f.ey.x, f.ey.y, 0, 0, 0, 0, 1, 0, f.origin.x, f.origin.y, 0, 1};
}

Vec3 toWorld(const Pose& pose, Vec3 local) {
    const Frame2 f = frameOf(pose);
    const Point p = f.origin + f.ex * local.x + f.ey * local.y;
    return {p.x, p.y, local.z};
}

Vec3 toLocal(const Pose& pose, Vec3 world) {
    // A zero direction makes rayToLocal map only the point.
    return rayToLocal(pose, {world, {}}).origin;
}

std::optional<double> hitCylinder(const Ray& ray, double r, double z0, double z1) {
    const Vec3 o = ray.origin, d = ray.dir;
    std::optional<double> best;
    auto keep = [&](double t) {
        if (t >= 0 && (!best || t < *best)) best = t;
    };
    // A ray that starts inside the solid hits at distance 0.
    if (std::hypot(o.x, o.y) <= r && o.z >= z0 && o.z <= z1) return 0.0;
    // The side: |o + t·d|² = r² in x-y, within z0 … z1; the nearer crossing counts.
    const double a = d.x * d.x + d.y * d.y;
    if (a > 0) {
        const double b = 2 * (o.x * d.x + o.y * d.y), c = o.x * o.x + o.y * o.y - r * r;
        const double disc = b * b - 4 * a * c;
        if (disc >= 0) {
            // Only the smaller root is tried: from outside it is the entry point, and keep drops
            // it when it lies behind the origin.
            const double t = (-b - std::sqrt(disc)) / (2 * a);
            const double z = o.z + t * d.z;
            if (z >= z0 && z <= z1) keep(t);
        }
    }
    // The top and bottom disks.
    if (d.z != 0)
        for (const double z : {z0, z1}) {
            // Where the ray meets each end plane, the crossing counts only within radius r of the
            // axis.
            const double t = (z - o.z) / d.z;
            const Vec3 p = o + d * t;
            if (std::hypot(p.x, p.y) <= r) keep(t);
        }
    return best;
}

std::optional<double> hitBox(const Ray& ray, const PartBounds& box) {
    double tNear = -std::numeric_limits<double>::infinity();
    double tFar = std::numeric_limits<double>::infinity();
    const double o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const double d[3] = {ray.dir.x, ray.dir.y, ray.dir.z};
    const double lo[3] = {box.x0, box.y0, box.z0}, hi[3] = {box.x1, box.y1, box.z1};
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            // A ray parallel to this slab misses unless it lies within it; then this axis sets no
            // limit on t.
            if (o[i] < lo[i] || o[i] > hi[i]) return std::nullopt;
            continue;
        }
        double t0 = (lo[i] - o[i]) / d[i], t1 = (hi[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
    }
    // No overlap of the slab intervals, or a box wholly behind, is a miss; a ray starting inside
    // gets 0 from the max.
    if (tNear > tFar || tFar < 0) return std::nullopt;
    return std::max(0.0, tNear);
}

std::optional<double> hitBelt(const Ray& ray, const PartBounds& bounds, const Bend& bend) {
    // Needs a band, a path of positive length, and a ray that crosses the z planes.
    if (!bounds.band || !(bend.path.total > 0) || ray.dir.z == 0) return std::nullopt;
    const double y0 = (*bounds.band)[0], y1 = (*bounds.band)[1];
    // How far a click may lie from the nearest sample: band [−1, 3] with pitch 10 gives 3 + 0.2 +
    // 2.5 = 5.7.
    const double reach = std::max(-y0, y1) + kBeltSlack + kBeltSampleStep * bend.path.p;
    std::optional<double> best;
    // The top, middle and bottom planes are each tried; one is skipped when it lies no nearer than
    // a hit already found.
    for (const double z : {bounds.z1, 0.0, bounds.z0}) {
        const double t = (z - ray.origin.z) / ray.dir.z;
        if (!(t >= 0) || (best && t >= *best)) continue;
        const Vec3 hit = ray.origin + ray.dir * t;
        const Point q{hit.x, hit.y};
        double nearest = std::numeric_limits<double>::infinity(), offset = 0;
        // The nearest point is found by brute force over samples every 0.25 of path length, so
        // cost grows with the path's total.
        for (double w = 0; w <= bend.path.total; w += kBeltSampleStep) {
            const solver::PathPoint at = solver::pathPosition(bend.path, w);
            const Point v = q - at.point;
            const double dist = std::hypot(v.x, v.y);
            if (dist < nearest) {
                nearest = dist;
                offset = v.x * at.tangent.y - v.y * at.tangent.x;  // along (t.y, −t.x)
            }
        }
        // The signed offset must fall within the band with slack, and the distance within reach.
        if (offset >= y0 - kBeltSlack && offset <= y1 + kBeltSlack && nearest <= reach) best = t;
    }
    return best;
}

std::optional<std::size_t> pickTarget(const Ray& ray, std::span<const PickTarget> targets) {
    std::optional<std::size_t> best;
    double bestT = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const PickTarget& target = targets[i];
        const Ray local = rayToLocal(target.pose, ray);
        std::optional<double> t;
        // A bend is tested as a belt, a rack as its box, anything else as a cylinder about its
        // local axis.
        if (target.pose.bend)
            t = hitBelt(local, target.bounds, *target.pose.bend);
        else if (target.rack)
            t = hitBox(local, target.bounds);
        else
            t = hitCylinder(local, target.bounds.r, target.bounds.z0, target.bounds.z1);
        // Strictly nearer replaces, so the earlier target keeps a tie.
        if (t && *t >= 0 && *t < bestT) {
            bestT = *t;
            best = i;
        }
    }
    return best;
}

// ---- Marker handles ------------------------------------------------------------------------

std::optional<Handle> projectHandle(const Mat4& viewProjection, Vec3 centre, double radius,
                                    double width, double height) {
    auto toScreen = [&](Vec3 p) -> std::optional<Point> {
        const auto clip = transform(viewProjection, p);
        // A clip w at or near zero would divide by zero or mirror a point behind the eye onto the
        // screen.
        if (clip[3] <= kBehindEye) return std::nullopt;
        // Normalised x in [−1, 1] maps to [0, width]; y is flipped so that pixel 0 is the top
        // edge, and normalised (0, 0) lands mid-screen.
        return Point{(clip[0] / clip[3] + 1) / 2 * width, (1 - clip[1] / clip[3]) / 2 * height};
    };
    const auto c = toScreen(centre);
    // The on-screen radius is the pixel distance to a point `radius` away along world x, so it
    // shrinks with distance from the eye.
    const auto edge = toScreen(centre + Vec3{radius, 0, 0});
    if (!c || !edge) return std::nullopt;
    return Handle{
        .centre = *c, .radius = std::hypot(edge->x - c->x, edge->y - c->y), .planeZ = centre.z};
}

double handleHitRadius(const Handle& handle) {
    // A tiny handle can still be clicked within kHandleReach pixels.
    return std::max(kHandleReach, handle.radius);
}

std::optional<std::size_t> handleAt(std::span<const Handle> handles, Point pixel) {
    std::optional<std::size_t> best;
    double bestDist = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const double d = std::hypot(pixel.x - handles[i].centre.x, pixel.y - handles[i].centre.y);
        // Among the handles in reach the nearest centre wins; the earlier one keeps a tie.
        if (d <= handleHitRadius(handles[i]) && d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

}  // namespace dentara::scene
