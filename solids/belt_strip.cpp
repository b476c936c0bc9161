#include "solids/belt_strip.h"

#include <algorithm>
#include <cmath>

#include "core/geometry/curves.h"
#include "solids/mesh_building.h"

namespace dentara::exports {

namespace {

// The finest point spacing along the belt, mm: closer points only multiply triangles.
constexpr double kLeastSpacing = 0.05;
// The least radius the back face is bent round, mm.
constexpr double kLeastBackRadius = 0.001;
// Tooth points this close to the previous one are the same point, mm.
constexpr double kSamePoint = 1e-9;
// The strip closes the loop when its length and the loop's agree to this share.
constexpr double kSameLength = 1e-9;

// The open polyline with every piece longer than `spacing` cut into equal shorter ones.
Polyline subdivided(const Polyline& points, double spacing) {
    Polyline out;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Point a = points[i], b = points[i + 1];
        const int pieces = std::max(1, int(std::ceil(distance(a, b) / spacing)));
        for (int k = 0; k < pieces; ++k) out.push_back(a + (b - a) * (double(k) / pieces));
    }
    if (!points.empty()) out.push_back(points.back());
    return out;
}

// `pitch` repeated `count` times along x, each copy starting where the previous one ended.
Polyline repeated(const Polyline& pitch, double length, int count) {
    Polyline out;
    out.reserve(size_t(count) * (pitch.size() - 1) + 1);
    for (int k = 0; k < count; ++k)
        for (size_t i = (k == 0 ? 0 : 1); i < pitch.size(); ++i)
            out.push_back({pitch[i].x + length * k, pitch[i].y});
    return out;
}

}  // namespace

Mesh beltStrip(const scene::BeltSpec& spec, double width, double tolerance) {
    const double e = solidTolerance(tolerance);
    const double p = spec.pitch, w = width;
    Mesh mesh;
    if (spec.count < 1 || !(p > 0) || !(spec.back > 0) || !(w > 0) || !std::isfinite(p) ||
        !std::isfinite(w) || !std::isfinite(spec.back))
        return mesh;
    const bool toothed = spec.tooth && spec.tooth->segments.size() > 3;

    // 1. Heights.
    const double yb = toothed ? spec.a : spec.back / 2;
    const double yk = yb - spec.back;
    double y1 = yb;
    if (toothed)
        for (const Point& q : geometry::flatten(spec.tooth->segments, e)) y1 = std::max(y1, q.y);
    mesh.y0 = yk;
    mesh.y1 = y1;
    mesh.z0 = -w / 2;
    mesh.z1 = w / 2;

    // 2. Spacing: bent round the smaller wheel, the back face's chords stay within e.
    const double rhoK = std::max(spec.bendRadius - yk, kLeastBackRadius);
    const double s =
        std::max(kLeastSpacing, std::min(p / 2, spec.bendRadius * sagittaAngle(e, rhoK)));

    // 3. One pitch of the tooth side and of the back, left to right.
    Polyline tooth{{-p / 2, yb}};
    if (toothed) {
        // The section without its first segment and its last two: the side walls down into the
        // strip and the bottom, which lie inside the belt body.
        const auto& segments = spec.tooth->segments;
        const geometry::Segments top(segments.begin() + 1, segments.end() - 2);
        Polyline flank{top.front().p0};
        for (const Point& q : geometry::flatten(top, e)) flank.push_back(q);
        for (const Point& q : flank)
            if (distance(q, tooth.back()) > kSamePoint) tooth.push_back(q);
    }
    if (distance({p / 2, yb}, tooth.back()) > kSamePoint)
        tooth.push_back({p / 2, yb});
    else
        tooth.back() = {p / 2, yb};
    tooth = subdivided(tooth, s);
    const Polyline back = subdivided({{-p / 2, yk}, {p / 2, yk}}, s);

    // 4. Four polylines: tooth side and back, at both edges of the belt.
    const Polyline toothLine = repeated(tooth, p, spec.count);
    const Polyline backLine = repeated(back, p, spec.count);
    const Ring toothLow = addRing(mesh, toothLine, -w / 2);
    const Ring toothHigh = addRing(mesh, toothLine, w / 2);
    const Ring backLow = addRing(mesh, backLine, -w / 2);
    const Ring backHigh = addRing(mesh, backLine, w / 2);

    // 5. The tooth surface faces +y, the back −y; the sides face ∓z, one face per pitch.
    joinPolylines(mesh, toothHigh, toothLow);
    joinPolylines(mesh, backLow, backHigh);
    const size_t toothStep = tooth.size() - 1, backStep = back.size() - 1;
    for (int k = 0; k < spec.count; ++k) {
        for (const bool up : {false, true}) {
            const Ring& toothRing = up ? toothHigh : toothLow;
            const Ring& backRing = up ? backHigh : backLow;
            Ring side(toothRing.begin() + k * toothStep,
                      toothRing.begin() + (k + 1) * toothStep + 1);
            for (size_t i = (k + 1) * backStep + 1; i-- > k * backStep;)
                side.push_back(backRing[i]);
            addFace(mesh, side, {}, up);
        }
    }

    // 6. Feature lines.
    for (const Ring* ring : {&toothLow, &toothHigh, &backLow, &backHigh}) addOpenEdge(mesh, *ring);
    const double cosLimit = std::cos(kFeatureCorner);
    for (size_t i = 1; i + 1 < toothLine.size(); ++i) {
        const Point in = normalize(toothLine[i] - toothLine[i - 1]);
        const Point out = normalize(toothLine[i + 1] - toothLine[i]);
        if (dot(in, out) < cosLimit) addOpenEdge(mesh, {toothLow[i], toothHigh[i]});
    }
    return mesh;
}

Mesh bendBelt(const Mesh& strip, const solver::DrivePath& path, double s0) {
    Mesh bent = strip;
    if (strip.positions.empty() || !(path.p > 0)) return bent;
    double x0 = INFINITY, x1 = -INFINITY;
    for (const Point3& q : strip.positions) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    for (Point3& q : bent.positions) {
        const solver::PathPoint at = solver::pathPosition(path, s0 + q.x / path.p);
        const Point n{at.tangent.y, -at.tangent.x};
        const Point placed = at.point + n * q.y;
        q = {placed.x, placed.y, q.z};
    }
    // Join the last cross-section onto the first when the strip goes once round the loop. The
    // last section's vertices are then no longer used.
    std::vector<std::uint32_t> target(strip.positions.size());
    for (std::uint32_t i = 0; i < target.size(); ++i) target[i] = i;
    const double loop = path.total * path.p;
    if (std::abs((x1 - x0) - loop) <= kSameLength * loop) {
        for (std::uint32_t i = 0; i < target.size(); ++i) {
            const Point3& q = strip.positions[i];
            if (q.x != x1) continue;
            for (std::uint32_t j = 0; j < target.size(); ++j) {
                const Point3& r = strip.positions[j];
                if (r.x == x0 && r.y == q.y && r.z == q.z) target[i] = j;
            }
        }
    }
    for (Triangle& t : bent.triangles) t = {target[t[0]], target[t[2]], target[t[1]]};
    for (FeatureEdge& edge : bent.edges)
        for (std::uint32_t& id : edge.ids) id = target[id];
    return bent;
}

}  // namespace dentara::exports
