// Chain and belt wheel sets: the loop round two wheels, snapping the distance, hubs, the geometry
// entries and the motion terms.
#include "core/mesh/wheel_sets.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/catalogues/hole_cache.h"
#include "core/geometry/curves.h"

namespace dentara::solver {

namespace {

constexpr double kPi = std::numbers::pi;

// Halvings of the distance interval when snapping: the interval starts a few metres wide at
// most, so 60 halvings leave it far below a nanometre.
constexpr int kSnapHalvings = 60;

// A hub no more than this wider than the toothed body (mm) is no hub, and an asked radius no
// more than this above the limit is not reported as trimmed: both compare stored numbers that
// went through unit conversion.
constexpr double kHubSlack = 1e-9;

// The chamfer of the sprocket teeth when the document leaves it unset, and its range, rad.
constexpr double kDefaultChamfer = 10 * document::kDegree;
constexpr double kMaxChamfer = 45 * document::kDegree;

// Flat-belt wheels: the least diameter (the document's own minimum), the least gap between the
// wheels' rims (mm), and the notional pitch on the belt's middle line that gives the path its
// counts (mm).
constexpr double kMinFlatDiameter = 2;
constexpr double kFlatRimGap = 2;
constexpr double kFlatPitch = 2;

// Chain and belt sets have no module; their hole limits use pitch/π in its place.
double pitchModule(double p) {
    return p / kPi;
}

bool positiveFinite(double v) {
    return v > 0 && std::isfinite(v);
}

// Moves each segment's start onto the previous segment's end (the control point beside it moves
// with it), the last segment's end onto the first's start: arcs built piece by piece differ at
// their joints in the last bit of rounding.
void joinExactly(geometry::Segments& loop) {
    for (size_t i = 0; i < loop.size(); ++i) {
        const Point end = loop[i == 0 ? loop.size() - 1 : i - 1].p3;
        Segment& s = loop[i];
        const Point shift = end - s.p0;
        s.p0 = end;
        s.p1 = s.p1 + shift;
    }
}

std::shared_ptr<const catalogues::HoleSet> wheelHoles(geometry::GeometryCache& cache,
                                                      const document::Hole& hole,
                                                      const document::Screws& screws, double outer,
                                                      double module) {
    return catalogues::cachedHoles(cache, hole, screws,
                                   {.rMax = outer - catalogues::kHoleMarginModules * module,
                                    .rMin = 0,
                                    .wall = catalogues::holeWall(module)});
}

}  // namespace

// ---- Path ------------------------------------------------------------------------------------

DrivePath drivePath(const PathInput& input, double d) {
    DrivePath out{
        .RA = input.RA, .RB = input.RB, .NA = input.NA, .NB = input.NB, .p = input.p, .d = d};
    const double diff = input.RA - input.RB;
    const double sinBeta = std::abs(diff) < d ? diff / d : (diff > 0 ? 1.0 : diff < 0 ? -1.0 : 0.0);
    out.beta = std::asin(sinBeta);
    out.phiT = kPi / 2 - out.beta;
    out.uA = 2 * kPi / input.NA;
    out.uB = 2 * kPi / input.NB;
    out.WA = (kPi + 2 * out.beta) / out.uA;
    out.WB = (kPi - 2 * out.beta) / out.uB;
    out.span = d * std::cos(out.beta);
    out.L = out.span / input.p;
    out.total = out.WA + out.L + out.WB + out.L;
    return out;
}

PathPoint pathPosition(const DrivePath& path, double w) {
    if (!std::isfinite(w) || !(path.total > 0)) w = 0;
    w -= path.total * std::floor(w / path.total);
    if (w >= path.total) w = 0;  // a w just below a whole loop can round up onto it

    const Point runUp{std::cos(path.beta), -std::sin(path.beta)};
    if (w < path.WA) {
        const double t = -path.phiT - w * path.uA;
        return {path.RA * Point{std::cos(t), std::sin(t)}, {std::sin(t), -std::cos(t)}};
    }
    w -= path.WA;
    if (w < path.L) {
        const Point start = path.RA * Point{std::cos(path.phiT), std::sin(path.phiT)};
        return {start + runUp * (w * path.p), runUp};
    }
    w -= path.L;
    const Point b{path.d, 0};
    if (w < path.WB) {
        const double t = path.phiT - w * path.uB;
        return {b + path.RB * Point{std::cos(t), std::sin(t)}, {std::sin(t), -std::cos(t)}};
    }
    w -= path.WB;
    const Point runDown{-std::cos(path.beta), -std::sin(path.beta)};
    const Point start = b + path.RB * Point{std::cos(-path.phiT), std::sin(-path.phiT)};
    return {start + runDown * (w * path.p), runDown};
}

Loop offsetLoop(const DrivePath& path, double offset) {
    // The runs are tangent to both wheels, so their normals point along the radii at the tangent
    // points: the offset runs join the offset circles at the same polar angles.
    const double rA = std::max(0.0, path.RA + offset);
    const double rB = std::max(0.0, path.RB + offset);
    const geometry::Segments arcA =
        geometry::arcSegmentsAt(0, 0, rA, -path.phiT, -path.phiT - (kPi + 2 * path.beta));
    const geometry::Segments arcB =
        geometry::arcSegmentsAt(path.d, 0, rB, path.phiT, path.phiT - (kPi - 2 * path.beta));
    Loop out;
    out.segments.reserve(arcA.size() + arcB.size() + 2);
    out.segments.insert(out.segments.end(), arcA.begin(), arcA.end());
    out.segments.push_back(geometry::lineSegment(arcA.back().p3, arcB.front().p0));
    out.segments.insert(out.segments.end(), arcB.begin(), arcB.end());
    out.segments.push_back(geometry::lineSegment(arcB.back().p3, arcA.front().p0));
    joinExactly(out.segments);
    return out;
}

// ---- Snapping --------------------------------------------------------------------------------

static_assert(kMaxDriveCount % 2 == 0, "the bound must also serve chains, whose counts are even");

Snap snapDistance(const PathInput& input, double wanted, bool even) {
    if (!positiveFinite(input.RA) || !positiveFinite(input.RB) || !positiveFinite(input.NA) ||
        !positiveFinite(input.NB) || !positiveFinite(input.p))
        return {};
    const auto len = [&input](double h) { return drivePath(input, h).total; };

    // The least distance leaves half a pitch between the pitch circles.
    const double least = input.RA + input.RB + 0.5 * input.p;
    Snap out;
    double target = wanted > least ? wanted : least;  // also raises a NaN
    const double farthest = std::max(least, kMaxWheelDistance);
    if (target > farthest) {
        target = farthest;
        out.clipped = true;
    }
    const double leastLen = len(least);
    if (!(leastLen <= kMaxDriveCount)) return {.d = least, .count = 0, .clipped = true};

    const double step = even ? 2 : 1;
    const double wantLen = len(target);
    double c = 0;
    if (wantLen > kMaxDriveCount) {
        c = kMaxDriveCount;
        out.clipped = true;
    } else {
        c = std::round(wantLen);
        // An odd count moves to the even neighbour on the side of the wanted length.
        if (even && std::fmod(c, 2) != 0) c += wantLen > c ? 1 : -1;
    }
    // The least distance may already need more: take the first allowed count above it.
    if (leastLen > c) c += step * std::ceil((leastLen - c) / step);

    // len grows with the distance, so bisection on len(h) − c between the least distance and a
    // distance whose runs alone are longer than c pitches finds the one root.
    const double f0 = leastLen - c;
    if (f0 == 0) return {.d = least, .count = int(c), .clipped = out.clipped};
    double lo = least, hi = std::max(3 * target, least + c * input.p);
    for (int i = 0; i < kSnapHalvings; ++i) {
        const double mid = (lo + hi) / 2;
        if ((len(mid) - c < 0) == (f0 < 0))
            lo = mid;
        else
            hi = mid;
    }
    out.d = (lo + hi) / 2;
    out.count = int(c);
    return out;
}

// ---- Hubs ------------------------------------------------------------------------------------

HubResult hubFor(const document::Hub& asked, int N, const catalogues::ChainSize& chain,
                 const catalogues::HoleSet& holes, double body) {
    HubResult out;
    out.limits = {.rMin = holes.centre + catalogues::holeWall(pitchModule(chain.p)),
                  .rMax = catalogues::hubRadiusLimit(chain, N)};
    if (asked.side == document::HubSide::None) return out;
    const double askedR = std::isfinite(asked.d) ? asked.d / 2 : 0;
    const double askedW = std::isfinite(asked.w) ? asked.w : 0;
    const double width = std::max(body, askedW);
    const double radius = std::min(out.limits.rMax, askedR);
    if (width <= body + kHubSlack) return out;
    if (radius > out.limits.rMin) {
        out.hub = WheelHub{.r = radius,
                           .width = width,
                           .side = asked.side == document::HubSide::Both ? document::HubSide::Both
                                                                         : document::HubSide::One};
        out.trimmed = askedR > out.limits.rMax + kHubSlack;
    } else {
        out.tooSmall = true;
    }
    return out;
}

// ---- Geometry entries ------------------------------------------------------------------------

ChainGeometry chainEntry(const document::Object& /*object*/, const document::ChainParams& params,
                         double /*tol*/, geometry::GeometryCache& cache) {
    ChainGeometry out;
    out.fallback = !catalogues::findChain(params.chain);
    out.chain = catalogues::chainOr(params.chain, kFallbackChain);
    const catalogues::ChainSize& row = out.chain;

    for (size_t i = 0; i < 2; ++i) {
        const int N = std::clamp(params.wheels[i].N, geometry::kMinSprocketTeeth,
                                 geometry::kMaxSprocketTeeth);
        out.wheels[i] = cache.cached<geometry::Sprocket>(
            geometry::sprocketProfileKey(N, row.p, row.d1),
            [&] { return geometry::sprocketProfile(N, row.p, row.d1); });
    }
    const geometry::Sprocket& a = *out.wheels[0];
    const geometry::Sprocket& b = *out.wheels[1];
    const PathInput input{.RA = a.R, .RB = b.R, .NA = double(a.N), .NB = double(b.N), .p = row.p};
    const Snap snap = snapDistance(input, params.distanceTarget, /*even=*/true);
    out.path = drivePath(input, snap.d);
    out.d = snap.d;
    out.count = snap.count;
    out.clipped = snap.clipped;
    out.NA = a.N;
    out.NB = b.N;
    out.r = a.R;
    out.ra = a.ra;

    out.body = catalogues::sprocketToothWidth(row);
    const double chamfer = params.chamfer.value_or(kDefaultChamfer);
    out.chamfer = std::isfinite(chamfer) ? std::clamp(chamfer, 0.0, kMaxChamfer) : kDefaultChamfer;

    const double module = pitchModule(row.p);
    for (size_t i = 0; i < 2; ++i) {
        const document::ChainWheel& wheel = params.wheels[i];
        out.holes[i] = wheelHoles(cache, wheel.hole, wheel.screws, out.wheels[i]->rf, module);
        out.hubs[i] = hubFor(wheel.hub, out.wheels[i]->N, row, *out.holes[i], out.body);
    }
    return out;
}

BeltGeometry beltEntry(const document::Object& /*object*/, const document::BeltParams& params,
                       double /*tol*/, geometry::GeometryCache& cache) {
    BeltGeometry out;
    out.fallback = !catalogues::findBelt(params.belt);
    out.belt = catalogues::beltOr(params.belt);
    const catalogues::BeltSize& row = out.belt;
    out.flat = row.profile == catalogues::BeltProfile::Flat;

    if (out.flat) {
        std::array<double, 2> rho{};
        for (size_t i = 0; i < 2; ++i) {
            const double D = params.wheels[i].D;
            rho[i] = (std::isfinite(D) ? std::max(D, kMinFlatDiameter) : kMinFlatDiameter) / 2;
            out.wheels[i] = cache.cached<geometry::Pulley>(
                geometry::flatPulleyKey(rho[i]), [&] { return geometry::flatPulley(rho[i]); });
        }
        // The belt bends about its middle line, half its thickness outside the rims; a notional
        // pitch along that line makes the counts, and so the speed ratio, the ratio of those radii.
        const double RA = rho[0] + row.back / 2, RB = rho[1] + row.back / 2;
        const PathInput input{.RA = RA,
                              .RB = RB,
                              .NA = 2 * kPi * RA / kFlatPitch,
                              .NB = 2 * kPi * RB / kFlatPitch,
                              .p = kFlatPitch};
        const double least = rho[0] + rho[1] + kFlatRimGap;
        double d = params.distanceTarget > least ? params.distanceTarget : least;
        const double farthest = std::max(least, kMaxWheelDistance);
        if (d > farthest) {
            d = farthest;
            out.clipped = true;
        }
        out.path = drivePath(input, d);
        out.d = d;
        out.count = 0;
        out.NA = input.NA;
        out.NB = input.NB;
    } else {
        for (size_t i = 0; i < 2; ++i) {
            const int N = std::clamp(params.wheels[i].N, geometry::kMinPulleyTeeth,
                                     geometry::kMaxPulleyTeeth);
            const geometry::PulleyInput input = catalogues::pulleyInput(row, N);
            out.wheels[i] = cache.cached<geometry::Pulley>(
                geometry::pulleyProfileKey(input), [&] { return geometry::pulleyProfile(input); });
        }
        const geometry::Pulley& a = *out.wheels[0];
        const geometry::Pulley& b = *out.wheels[1];
        const PathInput input{
            .RA = a.R, .RB = b.R, .NA = double(a.N), .NB = double(b.N), .p = row.p};
        const Snap snap = snapDistance(input, params.distanceTarget, /*even=*/false);
        out.path = drivePath(input, snap.d);
        out.d = snap.d;
        out.count = snap.count;
        out.clipped = snap.clipped;
        out.NA = a.N;
        out.NB = b.N;
    }
    out.r = out.wheels[0]->R;
    out.ra = out.wheels[0]->ra;

    // A flat belt has no pitch; its holes are judged as if it had the default belt's 5 mm.
    const double module = pitchModule(row.p > 0 ? row.p : 5);
    for (size_t i = 0; i < 2; ++i) {
        const document::BeltWheel& wheel = params.wheels[i];
        const geometry::Pulley& shape = *out.wheels[i];
        out.holes[i] =
            wheelHoles(cache, wheel.hole, wheel.screws, shape.rf > 0 ? shape.rf : shape.R, module);
    }
    return out;
}

// ---- Motion ----------------------------------------------------------------------------------

WheelSetMotion wheelSetMotion(const DrivePath& path, Point primary, double psi) {
    // Link a on wheel A stands at polar angle A − a·uA (path angle −φT − (q + a)·uA turned by
    // ψ, with q·uA = −A + ψ − φT). On B the same link, at loop position q + a − WA − L past B's
    // upper tangent point, stands at ψ + φT − (q + a − WA − L)·uB; with q·uB = (NA/NB)·q·uA
    // that is B − a·uB for B = ratio·A + secondaryPhase: in seat −a of B.
    const double ratio = path.NA / path.NB;
    return {.ratio = ratio,
            .secondaryPhase =
                psi + ratio * (path.phiT - psi) + path.phiT + (path.WA + path.L) * path.uB,
            .chainPhase = psi - path.phiT,
            .secondary = primary + path.d * Point{std::cos(psi), std::sin(psi)}};
}

double loopPosition(const DrivePath& path, double chainParam) {
    return chainParam / path.uA;
}

int seatedCount(const DrivePath& path, int count, double chainParam) {
    if (count <= 0) return 0;
    const double n = count;
    double q = loopPosition(path, chainParam);
    q -= n * std::floor(q / n);
    const double onB = path.WA + path.L;
    int seated = 0;
    for (int a = 0; a < count; ++a) {
        double l = q + a;
        if (l >= n) l -= n;
        if (l < path.WA || (l >= onB && l < onB + path.WB)) ++seated;
    }
    return seated;
}

}  // namespace dentara::solver
