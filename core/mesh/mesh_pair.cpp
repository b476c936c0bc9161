// Mesh engines: the contact range on the line of action from the tip and involute-start radii
// of both members, the contact ratio over the base pitch, and the play the backlash leaves.
#include "core/mesh/mesh_pair.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"

namespace dentara::solver {

namespace {

constexpr double kPi = std::numbers::pi;
// A contact point at the very end of the contact range still counts (rounding of s).
constexpr double kContactSlack = 1e-9;

// (sHi − sLo)/pb, never negative and never NaN: a range that has closed is no contact.
double contactRatio(double sLo, double sHi, double pb) {
    const double ratio = (sHi - sLo) / pb;
    return pb > 0 && ratio > 0 && std::isfinite(ratio) ? ratio : 0.0;
}

// Half the play along the line of action, from each member's flank thinning (or widening) and
// the play or overlap a clamped working angle leaves.
double halfPlay(double playA, double playB, const CentreDistance& cd) {
    const double h = playA + playB + cd.linePlay / 2;
    return h > 0 && std::isfinite(h) ? h : 0.0;
}

double lagOf(double halfPlay, double rb) {
    return rb > 0 ? halfPlay / rb : 0.0;
}

}  // namespace

ToothValues toothValues(const geometry::ExternalGear& g) {
    return {.N = g.N,
            .m = g.m,
            .alpha = g.alpha,
            .x = g.x,
            .r = g.r,
            .rb = g.rb,
            .ra = g.ra,
            .rStar = g.rStar,
            .psi = g.psi,
            .dPsi = g.dPsi};
}

double lineDistance(double rb, double rho) {
    return std::sqrt(std::max(0.0, rho * rho - rb * rb));
}

MeshEngine externalEngine(const ToothValues& g1, const ToothValues& g2, const CentreDistance& cd) {
    MeshEngine e{.kind = EngineKind::External, .tooth = g1, .a = cd.a, .alphaW = cd.alphaW};
    e.lineLength = cd.a * std::sin(cd.alphaW);
    e.basePitch = 2 * kPi * g1.rb / std::max(1, g1.N);
    const double L = e.lineLength;
    e.sHi = std::min(lineDistance(g1.rb, g1.ra), L - lineDistance(g2.rb, g2.rStar));
    e.sLo = std::max(lineDistance(g1.rb, g1.rStar), L - lineDistance(g2.rb, g2.ra));
    e.halfPlay = halfPlay(g1.dPsi * g1.rb, g2.dPsi * g2.rb, cd);
    return e;
}

MeshEngine internalEngine(const ToothValues& u, const geometry::InternalGear& ring,
                          const CentreDistance& cd) {
    MeshEngine e{.kind = EngineKind::Internal, .tooth = u, .a = cd.a, .alphaW = cd.alphaW};
    e.basePitch = 2 * kPi * u.rb / std::max(1, u.N);
    e.halfPlay = halfPlay(u.dPsi * u.rb, ring.dPsi * ring.rb, cd);
    if (cd.noMesh) return e;  // no line of action: sLo = sHi = 0
    e.lineLength = cd.a * std::sin(cd.alphaW);
    // The ring's tangent point lies at −L on the line, behind the pinion's.
    e.sHi = lineDistance(u.rb, u.ra);
    e.sLo = std::max(lineDistance(u.rb, u.rStar), lineDistance(ring.rb, ring.ra) - e.lineLength);
    return e;
}

MeshEngine rackEngine(const ToothValues& g, double m, double alpha) {
    MeshEngine e{.kind = EngineKind::Rack, .tooth = g, .alphaW = alpha};
    e.a = g.r + g.x * g.m;
    e.basePitch = 2 * kPi * g.rb / std::max(1, g.N);
    // Where the rack's tip line (one module above its reference line) cuts the line of action.
    const double sinA = std::sin(alpha);
    const double sTip = sinA > 0 ? (e.a - m - g.rb * std::cos(alpha)) / sinA : 0.0;
    e.sHi = lineDistance(g.rb, g.ra);
    e.sLo = std::max(lineDistance(g.rb, g.rStar), sTip);
    return e;
}

MeshPair externalPair(const geometry::ExternalGear& parent, const geometry::ExternalGear& child,
                      double m, double alpha) {
    const CentreDistance cd = centreDistance(parent.N, child.N, m, alpha, parent.x, child.x, false);
    MeshPair pair;
    pair.kind = PairKind::External;
    pair.a = cd.a;
    pair.alphaW = cd.alphaW;
    pair.tipReduction = cd.k;
    pair.clamped = cd.clamped;
    pair.noMesh = cd.noMesh;
    pair.engine = externalEngine(toothValues(parent), toothValues(child), cd);
    pair.lag = lagOf(pair.engine.halfPlay, child.rb);
    pair.contactRatio = contactRatio(pair.engine.sLo, pair.engine.sHi, pair.engine.basePitch);
    return pair;
}

namespace {

MeshPair ringPair(PairKind kind, const geometry::ExternalGear& pinion,
                  const geometry::InternalGear& ring, double m, double alpha) {
    const CentreDistance cd = centreDistance(pinion.N, ring.N, m, alpha, pinion.x, ring.x, true);
    MeshPair pair;
    pair.kind = kind;
    pair.a = cd.a;
    pair.alphaW = cd.alphaW;
    pair.clamped = cd.clamped;
    pair.noMesh = cd.noMesh;
    pair.engine = internalEngine(toothValues(pinion), ring, cd);
    // The driven member's lag: the ring when it follows the pinion, else the pinion.
    pair.lag = lagOf(pair.engine.halfPlay, kind == PairKind::RingChild ? ring.rb : pinion.rb);
    pair.contactRatio = contactRatio(pair.engine.sLo, pair.engine.sHi, pair.engine.basePitch);
    return pair;
}

MeshPair rackPair(PairKind kind, const geometry::ExternalGear& gear, double m, double alpha) {
    MeshPair pair;
    pair.kind = kind;
    pair.engine = rackEngine(toothValues(gear), m, alpha);
    pair.a = pair.engine.a;
    pair.alphaW = pair.engine.alphaW;
    pair.contactRatio = contactRatio(pair.engine.sLo, pair.engine.sHi, pair.engine.basePitch);
    return pair;
}

}  // namespace

MeshPair ringChildPair(const geometry::ExternalGear& parent, const geometry::InternalGear& child,
                       double m, double alpha) {
    return ringPair(PairKind::RingChild, parent, child, m, alpha);
}

MeshPair ringParentPair(const geometry::InternalGear& parent, const geometry::ExternalGear& child,
                        double m, double alpha) {
    return ringPair(PairKind::RingParent, child, parent, m, alpha);
}

MeshPair rackChildPair(const geometry::ExternalGear& parent, double m, double alpha) {
    return rackPair(PairKind::RackChild, parent, m, alpha);
}

MeshPair rackParentPair(const geometry::ExternalGear& child, double m, double alpha) {
    return rackPair(PairKind::RackParent, child, m, alpha);
}

std::vector<Point> contactPoints(const ToothValues& g, double t, double alphaW, double sLo,
                                 double sHi) {
    std::vector<Point> points;
    if (g.N <= 0 || !std::isfinite(t)) return points;
    const Point T1{g.rb * std::cos(alphaW), -g.rb * std::sin(alphaW)};
    const Point along{std::sin(alphaW), std::cos(alphaW)};
    // The drive flank of tooth j is the involute unwound from the base point at angle
    // t + j·2π/N + psi + inv α; it crosses the line of action at s = rb·(that angle + αw).
    const double base = t + g.psi + geometry::involute(g.alpha) + alphaW;
    for (int j = 0; j < g.N; ++j) {
        double f = std::remainder(base + j * 2 * kPi / g.N, 2 * kPi);
        if (f <= -kPi) f += 2 * kPi;
        const double s = g.rb * f;
        if (s >= sLo - kContactSlack && s <= sHi + kContactSlack) points.push_back(T1 + along * s);
    }
    return points;
}

std::vector<Point> contactPoints(const MeshEngine& e, double t, Flank flank) {
    if (flank == Flank::Drive) return contactPoints(e.tooth, t, e.alphaW, e.sLo, e.sHi);
    std::vector<Point> points = contactPoints(e.tooth, -t, e.alphaW, e.sLo, e.sHi);
    for (Point& p : points) p = geometry::mirrorPoint(p);
    return points;
}

ContactSegment contactSegment(const MeshEngine& e, Flank flank) {
    const Point T1{e.tooth.rb * std::cos(e.alphaW), -e.tooth.rb * std::sin(e.alphaW)};
    const Point along{std::sin(e.alphaW), std::cos(e.alphaW)};
    ContactSegment c{T1 + along * e.sLo, T1 + along * e.sHi};
    if (flank == Flank::Coast) c = {geometry::mirrorPoint(c.start), geometry::mirrorPoint(c.end)};
    return c;
}

}  // namespace dentara::solver
