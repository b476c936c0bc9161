// Simplified ISO 606 sprocket: the radii of the standard tooth form, one pitch of seat, flanks
// and tip built from circular arcs, and the N-fold loop.
#include "core/geometry/sprocket.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dentara::geometry {
namespace {

constexpr double kPi = std::numbers::pi;

// A flank that ends within this angle (rad) of the tooth's centre line leaves no tip arc worth
// drawing; the tooth counts as pointed and its flanks are carried on to meet on the line.
constexpr double kPointedSlack = 1e-6;

double polarAngle(Point p) {
    return std::atan2(p.y, p.x);
}

// Appends `pieces` to the path, each tagged `type`.
void append(Segments& path, CurveTypes& types, const Segments& pieces, CurveType type) {
    path.insert(path.end(), pieces.begin(), pieces.end());
    types.insert(types.end(), pieces.size(), type);
}

}  // namespace

CacheKey sprocketProfileKey(int N, double p, double d1) {
    return CacheKey("sprocket").add(N).add(p).add(d1);
}

Sprocket sprocketProfile(int N, double p, double d1) {
    Sprocket s;
    s.N = std::clamp(N, kMinSprocketTeeth, kMaxSprocketTeeth);
    s.p = p;
    s.d1 = d1;
    if (!(p > 0) || !(d1 > 0) || !std::isfinite(p) || !std::isfinite(d1)) return s;

    const double n = s.N;
    const double half = kPi / n;  // half the pitch angle: the tooth's centre line
    s.R = p / (2 * std::sin(half));
    s.ri = 0.505 * d1 + 0.069 * std::cbrt(d1);
    s.alphaS = (140 - 90 / n) * kPi / 180;
    s.re = 0.008 * d1 * (n * n + 180);
    s.rf = s.R - s.ri;

    // The aimed tip radius lies halfway between the ISO 606 limits on the tip diameter,
    // da_min = 2R + p·(1 − 1.6/N) − d1 and da_max = 2R + 1.25·p − d1.
    const double daMin = 2 * s.R + p * (1 - 1.6 / n) - d1;
    const double daMax = 2 * s.R + 1.25 * p - d1;
    const double rt = (daMin + daMax) / 4;

    // The seat is the arc about the roller centre C facing the wheel centre, spanning the
    // seating angle; its upper end X is where the flank takes over.
    const Point C{s.R, 0};
    const double u = kPi - s.alphaS / 2;
    const Point dir{std::cos(u), std::sin(u)};
    const Point X = C + dir * s.ri;
    s.rFlank = length(X);
    s.ra = rt;
    // Neighbouring seat circles, ri about centres one pitch apart, overlap once ri reaches p/2;
    // below that each seat lies inside its own pitch sector, and X lies below the aimed tip and
    // short of the centre line, so the flank search below starts on the negative side.
    if (!(s.ri < p / 2)) return s;

    // The flank circle touches the seat at X from the other side: its centre G lies on the
    // same line beyond X, so the flank bulges out of the tooth.
    const Point G = X + dir * s.re;
    const auto flank = [&](double phi) { return G + Point{std::cos(phi), std::sin(phi)} * s.re; };
    const double phi0 = u - kPi;  // flank(phi0) is X
    const double phiFar = phi0 + kPi / 2;

    // The flank ends where it first reaches the aimed tip or the tooth's centre line. The angle
    // term is scaled by R to weigh like a length; only its sign matters to the bisection.
    const auto reach = [&](double phi) {
        const Point q = flank(phi);
        return std::max(length(q) - rt, (polarAngle(q) - half) * s.R);
    };
    double phiEnd = bisectRoot(reach, phi0, phiFar);
    double tipAngle = polarAngle(flank(phiEnd));
    if (tipAngle > half - kPointedSlack) {
        // Pointed. When the aimed tip stopped the flank a hair short of the centre line, carry
        // it on to the line, so that the two flanks of the tooth meet exactly and no sliver of
        // tip arc is left. The polar angle grows along the flank (it runs counter-clockwise
        // about the wheel), so the crossing is the only one in range.
        const auto side = [&](double phi) { return polarAngle(flank(phi)) - half; };
        if (side(phiFar) > 0) {
            phiEnd = bisectRoot(side, phi0, phiFar);
            tipAngle = half;
            s.pointed = true;
        }
    }
    s.ra = length(flank(phiEnd));

    // One pitch, counter-clockwise: down the flank of tooth −1 (the mirror of tooth 0's, run
    // backwards), through seat 0, up tooth 0's flank and over its tip to where its other flank
    // begins.
    const Segments upper = arcSegmentsAt(G.x, G.y, s.re, phi0, phiEnd);
    Segments pitch;
    CurveTypes types;
    append(pitch, types, reverseSegments(mapSegments(upper, mirrorPoint)), CurveType::Flank);
    append(pitch, types, arcSegmentsAt(C.x, C.y, s.ri, kPi + s.alphaS / 2, kPi - s.alphaS / 2),
           CurveType::Root);
    append(pitch, types, upper, CurveType::Flank);
    if (!s.pointed)
        append(pitch, types, arcSegments(s.ra, tipAngle, 2 * half - tipAngle), CurveType::Tip);

    // Neighbouring pieces are built from different centres and meet only to rounding;
    // replicateTooth makes every join of the loop exact, inside each pitch and between them.
    Replicated all = replicateTooth(pitch, types, s.N);
    s.outline = std::move(all.outline);
    s.types = std::move(all.types);
    s.loops = {Loop{s.outline}};
    s.stats = {.segmentsPerTooth = int(pitch.size()), .totalSegments = int(s.outline.size())};
    return s;
}

}  // namespace dentara::geometry
