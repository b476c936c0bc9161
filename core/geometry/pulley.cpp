// Belt pulleys: the upper side of a round or trapezoidal groove (wall and fillet onto the outer
// circle), its mirror, the bottom and the land as one pitch, and the N-fold loop; and the plain
// circle of a flat-belt wheel.
#include "core/geometry/pulley.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace dentara::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

// Handle length of a fillet as a fraction of its length; close to the quarter circle's 0.5523
// and kept round, as for the belt teeth the grooves receive.
constexpr double kFilletHandle = 0.55;

// The fillet stops at least this angle (rad) short of the middle of the land, so the land arc
// between two grooves always has length.
constexpr double kLandMargin = 1e-4;

// Walls and fillets shorter than this (mm) are left out rather than drawn as collapsed
// segments; far below any drawing or machining resolution.
constexpr double kMinPiece = 1e-9;

// The included wall angle a trapezoidal row without one gets. Degrees.
constexpr double kDefaultWallAngle = 40;

double polarAngle(Point p) {
    return std::atan2(p.y, p.x);
}

void append(Segments& path, CurveTypes& types, const Segments& pieces, CurveType type) {
    path.insert(path.end(), pieces.begin(), pieces.end());
    types.insert(types.end(), pieces.size(), type);
}

// One groove's shape before assembly: the bottom from its lower end to its upper end, and the
// straight wall that leaves the upper end at `wallStart` in direction `wall` (a unit vector).
struct Groove {
    Segments bottom{};
    Point wallStart{};
    Point wall{};
    double reach = 0;  // largest polar angle the bottom reaches, rad
};

// The round bottom: an arc about F = (Ro − depth + radius, 0) through the deepest point on the
// x axis, leaving at Q with the wall flared outwards by c from the groove's centre line.
std::optional<Groove> roundGroove(const PulleyInput& in, double Ro, double c) {
    const double depth = in.groove.depth, radius = in.groove.radius;
    if (!(radius > 0) || !(depth > 0) || !std::isfinite(radius) || !(Ro - depth > 0)) return {};
    const Point F{Ro - depth + radius, 0};
    const double h = kPi / 2 + c;
    Groove g;
    g.bottom = arcSegmentsAt(F.x, F.y, radius, 3 * kPi / 2 - c, h);
    g.wallStart = F + Point{std::cos(h), std::sin(h)} * radius;
    g.wall = {std::cos(c), std::sin(c)};  // tangent to the bottom at Q
    // The polar angle along the arc past Q grows while radius > F.x·sin c, up to the tangent
    // from the wheel centre at asin(radius/F.x); otherwise Q is the widest point.
    g.reach = radius > F.x * std::sin(c) ? std::asin(std::min(1.0, radius / F.x))
                                         : polarAngle(g.wallStart);
    return g;
}

// The flat bottom of width w at radius Ro − depth, walls leaning out by half the included angle.
std::optional<Groove> trapezoidGroove(const PulleyInput& in, double Ro) {
    const double depth = in.groove.depth, w = in.groove.w;
    const double included = (in.groove.angle == 0 || !std::isfinite(in.groove.angle))
                                ? kDefaultWallAngle
                                : in.groove.angle;
    if (!(w > 0) || !std::isfinite(w) || !(depth > 0) || !(Ro - depth > 0)) return {};
    if (!(included > 0 && included < 180)) return {};
    const double l = included * kPi / 360;
    const double b = Ro - depth;
    const Point U{b, w / 2}, L{b, -w / 2};
    Groove g;
    g.bottom = {lineSegment(L, U)};
    g.wallStart = U;
    g.wall = {std::cos(l), std::sin(l)};
    g.reach = polarAngle(U);
    return g;
}

}  // namespace

CacheKey pulleyProfileKey(const PulleyInput& input) {
    // Naming every field makes a new field of a record a compile error here until it joins the
    // key.
    const auto& [N, p, a, profile, groove, flare] = input;
    const auto& [depth, radius, w, angle, fillet] = groove;
    CacheKey key("pulley");
    key.add(N).add(p).add(a).add(static_cast<int>(profile));
    key.add(depth).add(radius).add(w).add(angle).add(fillet);
    key.add(flare.has_value()).add(flare.value_or(0));
    return key;
}

Pulley pulleyProfile(const PulleyInput& in) {
    Pulley out;
    out.profile = in.profile;
    out.N = std::clamp(in.N, kMinPulleyTeeth, kMaxPulleyTeeth);
    out.p = in.p;
    out.a = in.a;
    if (!(in.p > 0) || !std::isfinite(in.p) || !std::isfinite(in.a)) return out;
    const double n = out.N;
    const double half = kPi / n;  // the middle of the land between grooves 0 and 1
    out.R = n * in.p / (2 * kPi);
    out.Ro = out.R - in.a;
    out.ra = out.Ro;
    out.rf = out.Ro - in.groove.depth;
    if (!(out.Ro > 0)) return out;

    std::optional<Groove> groove;
    switch (in.profile) {
        case BeltProfile::Round: {
            const double flare = in.flare && std::isfinite(*in.flare) ? *in.flare : kPi / (2 * n);
            groove = roundGroove(in, out.Ro, std::clamp(flare, 0.0, kPi / 2));
            break;
        }
        case BeltProfile::Trapezoid:
            groove = trapezoidGroove(in, out.Ro);
            break;
        case BeltProfile::Flat:
            break;
    }
    if (!groove || !(groove->reach < half)) return out;

    // The wall meets the outer circle at D = Q + u·t, t the positive root of |Q + u·t| = Ro.
    // Q lies inside the circle, so the root is real and positive.
    const Point Q = groove->wallStart, u = groove->wall;
    if (!(length(Q) < out.Ro)) return out;
    const double qu = dot(Q, u);
    const double t = -qu + std::sqrt(qu * qu - (dot(Q, Q) - out.Ro * out.Ro));
    const Point D = Q + u * t;
    const double angleD = polarAngle(D);
    // A groove whose wall reaches the outer circle at or past the middle of the land leaves no
    // land: it is too wide for N grooves.
    if (!(angleD < half - kLandMargin)) return out;

    // The fillet takes the last s of the wall and runs on to the outer circle, s further round
    // it, stopping short of the middle of the land. A fillet longer than the wall takes the
    // whole wall.
    const double fillet = std::isfinite(in.groove.fillet) ? in.groove.fillet : 0.0;
    const double s = std::clamp(fillet, 0.0, t);
    const Point W = D - u * s;
    const double phi = std::min(angleD + s / out.Ro, half - kLandMargin);
    const Point E{out.Ro * std::cos(phi), out.Ro * std::sin(phi)};
    const double k = kFilletHandle * s;

    Segments upper;
    CurveTypes upperTypes;
    if (t - s > kMinPiece) append(upper, upperTypes, {lineSegment(Q, W)}, CurveType::Flank);
    if (s > kMinPiece) {
        const Point tangent{-std::sin(phi), std::cos(phi)};
        append(upper, upperTypes, {{W, W + u * k, E - tangent * k, E}}, CurveType::Tip);
    }

    // One pitch, counter-clockwise: groove 0's lower side (its upper side mirrored and run
    // backwards), the bottom, the upper side, and the land on to groove 1.
    Segments pitch;
    CurveTypes types;
    const Segments lower = reverseSegments(mapSegments(upper, mirrorPoint));
    pitch.insert(pitch.end(), lower.begin(), lower.end());
    types.insert(types.end(), upperTypes.rbegin(), upperTypes.rend());
    append(pitch, types, groove->bottom, CurveType::Root);
    pitch.insert(pitch.end(), upper.begin(), upper.end());
    types.insert(types.end(), upperTypes.begin(), upperTypes.end());
    append(pitch, types, arcSegments(out.Ro, phi, 2 * half - phi), CurveType::Tip);

    // Neighbouring pieces are built from different centres and meet only to rounding;
    // replicateTooth makes every join of the loop exact, inside each pitch and between them.
    Replicated all = replicateTooth(pitch, types, out.N);
    out.outline = std::move(all.outline);
    out.types = std::move(all.types);
    out.loops = {Loop{out.outline}};
    out.stats = {.segmentsPerTooth = int(pitch.size()), .totalSegments = int(out.outline.size())};
    return out;
}

CacheKey flatPulleyKey(double radius) {
    return CacheKey("flat-wheel").add(radius);
}

Pulley flatPulley(double radius) {
    Pulley out;
    out.profile = BeltProfile::Flat;
    if (!(radius > 0) || !std::isfinite(radius)) return out;
    out.R = out.Ro = out.ra = out.rf = radius;
    out.outline = arcSegments(radius, 0, 2 * kPi);
    // cos 2π and sin 2π miss (1, 0) by rounding; the circle closes exactly on its start.
    Segment& last = out.outline.back();
    last.p2 = last.p2 + (out.outline.front().p0 - last.p3);
    last.p3 = out.outline.front().p0;
    out.types.assign(out.outline.size(), CurveType::Tip);
    out.loops = {Loop{out.outline}};
    out.stats = {.segmentsPerTooth = int(out.outline.size()),
                 .totalSegments = int(out.outline.size())};
    return out;
}

}  // namespace dentara::geometry
