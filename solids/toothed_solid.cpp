#include "solids/toothed_solid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/geometry/curves.h"
#include "solids/mesh_building.h"
#include "solids/polygon.h"

namespace dentara::exports {

using document::Hand;
using document::HelixForm;

double Twist::operator()(double z) const {
    switch (form) {
        case HelixForm::Helical:
            return rate * z;
        case HelixForm::Herringbone:
            return rate * std::abs(z);
        case HelixForm::Double:
            return rate * std::max(0.0, std::abs(z) - gap / 2);
        case HelixForm::Spur:
            break;
    }
    return 0;
}

namespace {

// A helix whose tangent is this small is no helix: the solid is built spur.
constexpr double kStraightHelix = 1e-12;
// Floor of the reference radius that sets the twist rate, mm.
constexpr double kLeastRadius = 1e-9;
// The groove width of a double helical part, as shares of the thickness: the automatic width and
// the limits that keep both halves and the groove itself real.
constexpr double kAutoGroove = 0.25;
constexpr double kLeastGroove = 0.02;
constexpr double kMostGroove = 0.8;
// An automatic groove radius stands this share of the tooth depth inside the root.
constexpr double kGrooveDepth = 0.15;
// Groove circles are kept within the tolerance with 32 to 720 points.
constexpr int kLeastGroovePoints = 32;
constexpr int kMostGroovePoints = 720;
// Twisted stacks are cut into at most this many slices.
constexpr int kMostSlices = 400;
// Points this close to a rack's groove line belong to both sides of it, mm.
constexpr double kOnGrooveLine = 1e-9;
// The twist's chord is judged at no smaller tooth radius than this, mm.
constexpr double kLeastSliceRadius = 1e-6;

enum class Role { Teeth, Plain };

// One loop of the solid, filled in step by step: its points and role, its nesting, its groove,
// its levels and stacks, and its rings of vertices.
struct SolidLoop {
    Polyline points{};
    Role role = Role::Teeth;
    double area = 0;
    int depth = 0;
    // Groove of a double helical part: a circle of its own, or a rack's split along the line.
    Polyline grooveCircle{};
    std::vector<int> below{}, above{};       // rack: indices that pass through the gap / stop at it
    std::vector<double> levels{};            // z of every ring, ascending
    std::vector<std::vector<int>> stacks{};  // runs of levels joined by walls
    std::vector<Ring> rings{};               // one per level
    int lowerGap = -1, upperGap = -1;        // the levels at −g/2 and g/2, when used
    bool outer() const { return depth % 2 == 0; }
    bool grooved() const { return !grooveCircle.empty() || !below.empty(); }
};

// How the tooth loops run through the thickness: the twist of the form actually built (its gap is
// the groove width) and whether it shears a rack along x rather than turning a round part.
struct Sweep {
    Twist twist{};
    double thickness = 0;  // mm
    bool rack = false;
};

// The rings that line one groove, at −g/2 and g/2.
struct GrooveRings {
    Ring lower{}, upper{};
};

double largestRadius(const Polyline& points) {
    double r = 0;
    for (const Point& p : points) r = std::max(r, length(p));
    return r;
}

double smallestRadius(const Polyline& points) {
    double r = std::numeric_limits<double>::infinity();
    for (const Point& p : points) r = std::min(r, length(p));
    return r;
}

// The groove circle of a round loop, or nothing when there is no room for one between the loop
// and its neighbours.
Polyline roundGroove(const std::vector<SolidLoop>& loops, size_t index, std::optional<double> asked,
                     double e) {
    const SolidLoop& loop = loops[index];
    const bool outer = loop.outer();
    const double rmin = smallestRadius(loop.points), rmax = largestRadius(loop.points);
    double K =
        asked ? *asked
              : (outer ? rmin - kGrooveDepth * (rmax - rmin) : rmax + kGrooveDepth * (rmax - rmin));
    // The loops on the other side of the groove: inside an outer loop, outside an inner one.
    double q = outer ? 0 : std::numeric_limits<double>::infinity();
    for (const SolidLoop& other : loops) {
        if (other.depth != loop.depth + (outer ? 1 : -1)) continue;
        q = outer ? std::max(q, largestRadius(other.points))
                  : std::min(q, smallestRadius(other.points));
    }
    const auto fits = [&](double k) { return outer ? (q < k && k < rmin) : (rmax < k && k < q); };
    if (!fits(K)) K = outer ? (q + rmin) / 2 : (q + rmax) / 2;
    if (!fits(K)) return {};
    Polyline circle =
        circlePolygon({}, K, circlePointCount(e, K, kLeastGroovePoints, kMostGroovePoints));
    return outer ? circle : reversedPolygon(circle);
}

// Splits a rack loop along the groove line: the run below it continues through the gap, the run
// above it stops at the gap. Both runs share the two points on the line. A line that cuts the
// loop in more than two places (or leaves a run of fewer than 3 points) gives no groove.
void rackGroove(SolidLoop& loop, double y) {
    Polyline cut = insertHorizontalCrossings(loop.points, y);
    std::vector<int> below = contiguousRun(cut, [&](Point p) { return p.y <= y + kOnGrooveLine; });
    std::vector<int> above = contiguousRun(cut, [&](Point p) { return p.y >= y - kOnGrooveLine; });
    if (below.size() < 3 || above.size() < 3) return;
    const bool twoCuts = below.size() + above.size() == cut.size() + 2 &&
                         below.back() == above.front() && above.back() == below.front();
    if (!twoCuts) return;
    loop.points = std::move(cut);
    loop.below = std::move(below);
    loop.above = std::move(above);
}

// The largest turn (rad) one slice may give a tooth loop so that its wall stays within e of the
// outline twisted to the same height. A wall piece between points p and q of the loop is two
// flat triangles over a twisted quad: turned by θ over the slice, its diagonal leaves the
// twisted edge by up to θ·|q − p|/4 across the wall, and the chord of the twist itself cuts
// ρ·θ²/8 inside the circle of radius ρ. θ solves ρ·θ²/8 + |q − p|·θ/4 = e for the worst edge.
double turnPerSlice(const Polyline& points, double e) {
    double turn = INFINITY;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point p = points[i], q = points[(i + 1) % points.size()];
        const double quarter = distance(p, q) / 4;
        const double rho = std::max(length(p), length(q));
        turn = std::min(turn, 2 * e / (quarter + std::sqrt(quarter * quarter + rho * e / 2)));
    }
    return turn;
}

Ring pick(const Ring& ring, const std::vector<int>& indices) {
    Ring out(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) out[i] = ring[indices[i]];
    return out;
}

// The solid's loops flattened within e, tooth loops first; loops of fewer than 3 points are left
// out.
std::vector<SolidLoop> flattenedLoops(const scene::SolidSpec& spec, double e) {
    std::vector<SolidLoop> loops;
    const auto take = [&](const std::vector<Loop>& source, Role role) {
        for (const Loop& loop : source) {
            Polyline points = geometry::flatten(loop.segments, e);
            if (points.size() >= 3) loops.push_back({.points = std::move(points), .role = role});
        }
    };
    take(spec.teeth, Role::Teeth);
    take(spec.plain, Role::Plain);
    return loops;
}

// The loops with their areas and depths: a loop inside an odd number of larger loops is a hole.
std::vector<SolidLoop> nested(std::vector<SolidLoop> loops) {
    for (SolidLoop& loop : loops) loop.area = std::abs(signedArea(loop.points));
    for (size_t i = 0; i < loops.size(); ++i)
        for (size_t j = 0; j < loops.size(); ++j)
            if (j != i && loops[j].area > loops[i].area &&
                pointInPolygon(loops[j].points, loops[i].points.front()))
                ++loops[i].depth;
    return loops;
}

// The tooth form actually built and its twist: tan β over the reference radius turns a round
// part, tan β itself shears a rack; a double form's groove width, held within its limits.
Sweep sweepOf(const scene::SolidSpec& spec, double t) {
    const double beta = std::isfinite(spec.helix.angle) ? spec.helix.angle : 0;
    const HelixForm form =
        std::abs(std::tan(beta)) <= kStraightHelix ? HelixForm::Spur : spec.helix.form;
    const double hand = spec.helix.hand == Hand::Left ? -1 : 1;
    const double radius = spec.radius != 0 ? spec.radius : 1;
    const double rate =
        spec.rack ? hand * std::tan(beta) : hand * std::tan(beta) / std::max(kLeastRadius, radius);
    double g = 0;
    if (form == HelixForm::Double) {
        const double asked =
            spec.helix.gap && std::isfinite(*spec.helix.gap) ? *spec.helix.gap : kAutoGroove * t;
        g = std::clamp(asked, kLeastGroove * t, kMostGroove * t);
    }
    return {.twist = {.form = form, .rate = rate, .gap = g}, .thickness = t, .rack = spec.rack};
}

// Material counter-clockwise, holes clockwise.
std::vector<SolidLoop> oriented(std::vector<SolidLoop> loops) {
    for (SolidLoop& loop : loops)
        if ((signedArea(loop.points) > 0) != loop.outer())
            loop.points = reversedPolygon(loop.points);
    return loops;
}

// The grooves of a double helical part, cut in the oriented tooth loops: a circle of its own in
// a round part, a split along the groove line in a rack.
std::vector<SolidLoop> grooved(std::vector<SolidLoop> loops, const scene::SolidSpec& spec,
                               double e) {
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].role != Role::Teeth) continue;
        if (spec.rack) {
            if (spec.groove.y) rackGroove(loops[i], *spec.groove.y);
        } else {
            loops[i].grooveCircle = roundGroove(loops, i, spec.groove.r, e);
        }
    }
    return loops;
}

// The largest turn (rad) one slice may give the tooth loops: the twist's chord at the largest
// tooth radius stays within e, and so does each wall piece (turnPerSlice).
double sliceTurn(const std::vector<SolidLoop>& loops, double e) {
    double A = kLeastSliceRadius;
    double step = INFINITY;
    for (const SolidLoop& loop : loops) {
        if (loop.role != Role::Teeth) continue;
        A = std::max(A, largestRadius(loop.points));
        step = std::min(step, turnPerSlice(loop.points, e));
    }
    return std::min(step, sagittaAngle(e, A));
}

// Levels from za to zb, za and zb included, cut so that no slice turns the tooth loops by more
// than `step` (rad): one slice for a spur part or a rack, never more than kMostSlices.
std::vector<double> sliceLevels(const Sweep& sweep, double step, double za, double zb) {
    int n = 1;
    if (!sweep.rack && sweep.twist.form != HelixForm::Spur) {
        const double wanted = std::ceil(std::abs(sweep.twist(zb) - sweep.twist(za)) / step);
        n = wanted >= kMostSlices ? kMostSlices
                                  : std::max(1, int(std::isfinite(wanted) ? wanted : 1));
    }
    std::vector<double> z(n + 1);
    for (int i = 0; i < n; ++i) z[i] = za + (zb - za) * i / n;
    z[n] = zb;
    return z;
}

// from, from + 1, ..., to − 1.
std::vector<int> indexRun(int from, int to) {
    std::vector<int> run;
    for (int i = from; i < to; ++i) run.push_back(i);
    return run;
}

// The loops with their levels and the stacks of levels that walls join. Plain loops run
// straight through; tooth loops are sliced by the twist.
std::vector<SolidLoop> levelled(std::vector<SolidLoop> loops, const Sweep& sweep, double step) {
    const double t = sweep.thickness, g = sweep.twist.gap;
    const HelixForm form = sweep.twist.form;
    const auto slices = [&](double za, double zb) { return sliceLevels(sweep, step, za, zb); };
    for (SolidLoop& loop : loops) {
        if (loop.role == Role::Plain) {
            loop.levels = form == HelixForm::Double
                              ? std::vector<double>{-t / 2, -g / 2, g / 2, t / 2}
                              : std::vector<double>{-t / 2, t / 2};
            loop.stacks = {indexRun(0, int(loop.levels.size()))};
            if (form == HelixForm::Double) loop.lowerGap = 1, loop.upperGap = 2;
            continue;
        }
        if (form == HelixForm::Double) {
            loop.levels = slices(-t / 2, -g / 2);
            const int split = int(loop.levels.size());
            const std::vector<double> upper = slices(g / 2, t / 2);
            loop.levels.insert(loop.levels.end(), upper.begin(), upper.end());
            const int count = int(loop.levels.size());
            loop.lowerGap = split - 1;
            loop.upperGap = split;
            if (loop.grooved())
                loop.stacks = {indexRun(0, split), indexRun(split, count)};
            else
                loop.stacks = {indexRun(0, count)};
        } else if (form == HelixForm::Herringbone || (form == HelixForm::Helical && !sweep.rack)) {
            // A round helical stack is sliced in two halves like a herringbone one, so that a
            // ring lies in the mid-plane and the section there is exactly the 2-D outline. (A
            // rack's shear needs no slices: its walls are flat.)
            loop.levels = slices(-t / 2, 0);
            const std::vector<double> upper = slices(0, t / 2);
            loop.levels.insert(loop.levels.end(), upper.begin() + 1, upper.end());
            loop.stacks = {indexRun(0, int(loop.levels.size()))};
        } else {
            loop.levels = slices(-t / 2, t / 2);
            loop.stacks = {indexRun(0, int(loop.levels.size()))};
        }
    }
    return loops;
}

// A mesh with no vertices yet that knows its twist and the heights it spans.
Mesh emptySolid(const Sweep& sweep) {
    const double t = sweep.thickness;
    return {.twistAt = sweep.twist,
            .form = sweep.twist.form,
            .gap = sweep.twist.gap,
            .z0 = -t / 2,
            .z1 = t / 2};
}

// The points turned about the axis by `turn` (rad), or on a rack shifted along x by it (mm).
Polyline twisted(const Polyline& points, double turn, bool rack) {
    Polyline moved(points.size());
    if (rack) {
        for (size_t i = 0; i < moved.size(); ++i) moved[i] = {points[i].x + turn, points[i].y};
    } else {
        const double c = std::cos(turn), s = std::sin(turn);
        for (size_t i = 0; i < moved.size(); ++i) {
            const Point p = points[i];
            moved[i] = {c * p.x - s * p.y, s * p.x + c * p.y};
        }
    }
    return moved;
}

// The loops with one ring of vertices per level, the tooth loops twisted to their height.
std::vector<SolidLoop> withRings(Mesh& mesh, std::vector<SolidLoop> loops, const Sweep& sweep) {
    for (SolidLoop& loop : loops) {
        for (const double z : loop.levels) {
            const double turn = loop.role == Role::Teeth ? sweep.twist(z) : 0;
            if (turn == 0)
                loop.rings.push_back(addRing(mesh, loop.points, z));
            else
                loop.rings.push_back(addRing(mesh, twisted(loop.points, turn, sweep.rack), z));
        }
    }
    return loops;
}

// The walls of every stack, and the walls of the grooves between −g/2 and g/2. Returns the
// grooves' rings, one pair per grooved loop in loop order.
std::vector<GrooveRings> addWalls(Mesh& mesh, const std::vector<SolidLoop>& loops, double g) {
    std::vector<GrooveRings> grooves;
    for (const SolidLoop& loop : loops) {
        for (const std::vector<int>& stack : loop.stacks)
            for (size_t k = 0; k + 1 < stack.size(); ++k)
                joinRings(mesh, loop.rings[stack[k]], loop.rings[stack[k + 1]]);
        if (!loop.grooveCircle.empty()) {
            const Ring lower = addRing(mesh, loop.grooveCircle, -g / 2);
            const Ring upper = addRing(mesh, loop.grooveCircle, g / 2);
            joinRings(mesh, lower, upper);
            grooves.push_back({lower, upper});
        } else if (!loop.below.empty()) {
            const Ring lower = pick(loop.rings[loop.lowerGap], loop.below);
            const Ring upper = pick(loop.rings[loop.upperGap], loop.below);
            joinRings(mesh, lower, upper);
            grooves.push_back({lower, upper});
        }
    }
    return grooves;
}

// End faces: each material loop with the holes directly inside it.
void addEndFaces(Mesh& mesh, const std::vector<SolidLoop>& loops) {
    for (const SolidLoop& loop : loops) {
        if (!loop.outer()) continue;
        std::vector<Ring> bottomHoles, topHoles;
        for (const SolidLoop& hole : loops) {
            if (hole.depth != loop.depth + 1 || !pointInPolygon(loop.points, hole.points.front()))
                continue;
            bottomHoles.push_back(hole.rings.front());
            topHoles.push_back(hole.rings.back());
        }
        addFace(mesh, loop.rings.front(), bottomHoles, false);
        addFace(mesh, loop.rings.back(), topHoles, true);
    }
}

// Groove faces: the material that ends at the gap, facing into it.
void addGrooveFaces(Mesh& mesh, const std::vector<SolidLoop>& loops,
                    const std::vector<GrooveRings>& grooves) {
    size_t grooveIndex = 0;
    for (const SolidLoop& loop : loops) {
        if (!loop.grooved()) continue;
        const Ring& lowerRing = loop.rings[loop.lowerGap];
        const Ring& upperRing = loop.rings[loop.upperGap];
        if (!loop.above.empty()) {
            addFace(mesh, pick(lowerRing, loop.above), {}, true);
            addFace(mesh, pick(upperRing, loop.above), {}, false);
        } else {
            const auto& [circleLower, circleUpper] = grooves[grooveIndex];
            if (loop.outer()) {
                addFace(mesh, lowerRing, {circleLower}, true);
                addFace(mesh, upperRing, {circleUpper}, false);
            } else {
                addFace(mesh, circleLower, {lowerRing}, true);
                addFace(mesh, circleUpper, {upperRing}, false);
            }
        }
        ++grooveIndex;
    }
}

// Feature lines: round the ends of every stack, along the wall through every corner, round a
// herringbone's mid-plane and round the grooves.
void addFeatureLines(Mesh& mesh, const std::vector<SolidLoop>& loops,
                     const std::vector<GrooveRings>& grooves, HelixForm form) {
    for (const SolidLoop& loop : loops) {
        const std::vector<int> corners = cornerIndices(loop.points, kFeatureCorner);
        for (const std::vector<int>& stack : loop.stacks) {
            addClosedEdge(mesh, loop.rings[stack.front()]);
            addClosedEdge(mesh, loop.rings[stack.back()]);
            for (const int corner : corners) {
                Ring line;
                for (const int level : stack) line.push_back(loop.rings[level][corner]);
                addOpenEdge(mesh, std::move(line));
            }
        }
        if (form == HelixForm::Herringbone && loop.role == Role::Teeth) {
            const auto middle = std::find(loop.levels.begin(), loop.levels.end(), 0.0);
            if (middle != loop.levels.end())
                addClosedEdge(mesh, loop.rings[middle - loop.levels.begin()]);
        }
    }
    for (const auto& [lower, upper] : grooves) {
        addClosedEdge(mesh, lower);
        addClosedEdge(mesh, upper);
    }
}

}  // namespace

Mesh toothedSolid(const scene::SolidSpec& spec, double thickness, double tolerance) {
    const double e = solidTolerance(tolerance);
    std::vector<SolidLoop> loops = flattenedLoops(spec, e);
    if (loops.empty() || !(thickness > 0) || !std::isfinite(thickness)) return {};
    loops = nested(std::move(loops));
    const Sweep sweep = sweepOf(spec, thickness);
    loops = oriented(std::move(loops));
    if (sweep.twist.form == HelixForm::Double) loops = grooved(std::move(loops), spec, e);
    const double step = sliceTurn(loops, e);
    loops = levelled(std::move(loops), sweep, step);

    Mesh mesh = emptySolid(sweep);
    loops = withRings(mesh, std::move(loops), sweep);
    const std::vector<GrooveRings> grooves = addWalls(mesh, loops, sweep.twist.gap);
    addEndFaces(mesh, loops);
    addGrooveFaces(mesh, loops, grooves);
    addFeatureLines(mesh, loops, grooves, sweep.twist.form);
    return mesh;
}

}  // namespace dentara::exports
