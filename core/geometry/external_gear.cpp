// External involute gear: radii, the involute and the trochoid of the generating rack's tip
// corner, their junction, the two fits of one flank, and the N-fold loop.
#include "core/geometry/external_gear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dentara::geometry {

namespace {

constexpr double kPi = std::numbers::pi;
// Least half-thickness at the tip circle, as arc length in modules: thinner tips are lowered.
constexpr double kMinTipHalfThickness = 0.05;
// The root circle never drops below this many modules, so the loop stays valid when a large
// negative shift on few teeth would put it at or through the centre.
constexpr double kMinRootRadius = 0.1;
// Radii scanned between the junction search's lower bound and the tip.
constexpr int kJunctionScan = 600;
// Trochoid spans shorter than this many modules are no fillet at all.
constexpr double kMinFilletSpan = 1e-6;

struct Flank {
    double psi, alpha, rb, rf, r, d;

    double involuteAngle(double rho) const { return involuteFlankAngle(psi, alpha, rb, rho); }

    Point involutePoint(double u) const {
        const double radius = rb * std::sqrt(1 + u * u);
        const double angle = psi + involute(alpha) - (u - std::atan(u));
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }

    Point trochoidPoint(double s) const {
        const double radius = std::sqrt(rf * rf + s * s);
        const double angle = std::atan2(-s, rf) + (d + s) / r;
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }

    double trochoidAngle(double rho) const {
        // atan2(−s, rf) with rf > 0 is −atan(s/rf), the cheaper call in the junction scan.
        const double s = rho > rf ? std::sqrt(rho * rho - rf * rf) : 0.0;
        return -std::atan(s / rf) + (d + s) / r;
    }

    // Negative where the fillet lies inside the tooth.
    double gap(double rho) const { return trochoidAngle(rho) - involuteAngle(rho); }
};

double polarAngle(Point p) {
    return std::atan2(p.y, p.x);
}

// Radius of the fillet/involute junction and whether the fillet undercuts the involute.
std::pair<double, bool> junction(const Flank& f, double ra) {
    const double w = std::max(f.rb, f.rf) + 1e-9;
    if (ra <= w) return {ra, false};
    double best = f.gap(w), rhoMin = w;
    for (int i = 1; i <= kJunctionScan; ++i) {
        const double rho = w + (ra - w) * i / kJunctionScan;
        const double g = f.gap(rho);
        if (g < best) {
            best = g;
            rhoMin = rho;
        }
    }
    const bool undercut = best < -1e-9;
    if (undercut) {
        if (f.gap(ra) < 0) return {ra, true};
        // Where the trochoid crosses back out of the involute.
        double lo = rhoMin, hi = ra;
        for (int i = 0; i < 80; ++i) {
            const double mid = (lo + hi) / 2;
            if (f.gap(mid) < 0)
                lo = mid;
            else
                hi = mid;
        }
        return {hi, true};
    }
    // Closest approach of fillet and flank, by golden section around the scanned minimum.
    const double step = (ra - w) / kJunctionScan;
    double lo = std::max(w, rhoMin - step), hi = std::min(ra, rhoMin + step);
    for (int i = 0; i < 60; ++i) {
        const double p1 = lo + 0.382 * (hi - lo);
        const double p2 = lo + 0.618 * (hi - lo);
        if (f.gap(p1) < f.gap(p2))
            hi = p2;
        else
            lo = p1;
    }
    return {(lo + hi) / 2, false};
}

// The tip radius used: a pointed tip is lowered until the half-thickness there is at least
// 0.05·m, and a tip reduced to the root (which leaves no flank) is kept just above it.
double tipRadius(const Flank& f, double ra, double m) {
    const double minTip = kMinTipHalfThickness * m;
    if (f.involuteAngle(ra) < minTip / ra) {
        double lo = f.rb, hi = ra;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            if (f.involuteAngle(mid) > minTip / mid)
                lo = mid;
            else
                hi = mid;
        }
        ra = lo;
    }
    return std::max(ra, f.rf + 1e-6 * m);
}

// One flank, root to tip, fitted within tol: the trochoid fillet up to the junction rStar, then
// the involute up to the tip ra.
struct FlankFit {
    Segments segments;
    int trochoid = 0, involute = 0;  // segments of each curve
    double maxErr = 0;
};

FlankFit fitFlank(const Flank& f, double rStar, double ra, double m, double tol) {
    FlankFit flank;
    const double sEnd = std::sqrt(std::max(0.0, rStar * rStar - f.rf * f.rf));
    const double u0 = std::sqrt(std::max(0.0, (rStar / f.rb) * (rStar / f.rb) - 1));
    const double u1 = std::sqrt(std::max(0.0, (ra / f.rb) * (ra / f.rb) - 1));
    if (sEnd > kMinFilletSpan * m) {
        const FitResult fit = fitCurve([&](double s) { return f.trochoidPoint(s); }, 0, sEnd, tol);
        flank.segments = fit.segments;
        flank.trochoid = int(fit.segments.size());
        flank.maxErr = std::max(flank.maxErr, fit.maxErr);
    }
    // When the fillet reaches the tip (the whole involute is cut away) the flank is the fillet
    // alone; a zero-length involute is never fitted.
    if (u1 - u0 > kMinFilletSpan || flank.trochoid == 0) {
        const FitResult fit = fitCurve([&](double u) { return f.involutePoint(u); }, u0,
                                       std::max(u1, u0 + kMinFilletSpan), tol);
        if (flank.trochoid > 0) flank.segments.back().p3 = fit.segments.front().p0;
        flank.segments.insert(flank.segments.end(), fit.segments.begin(), fit.segments.end());
        flank.involute = int(fit.segments.size());
        flank.maxErr = std::max(flank.maxErr, fit.maxErr);
    }
    return flank;
}

// One tooth pitch of the outline, as replicateTooth takes it: the mirrored flank, the tip arc,
// the flank back down, and the root arc up to the next tooth's mirrored flank.
struct Pitch {
    Segments segments;
    CurveTypes types;
    int tipCount = 0, rootCount = 0;  // segments of the tip and root arcs
};

Pitch toothPitch(const FlankFit& flank, double ra, double rf, int N) {
    const Segments& flankSegments = flank.segments;
    const int j = flank.trochoid, S = flank.involute;
    const double phiRoot = polarAngle(flankSegments.front().p0);
    const double phiTip = polarAngle(flankSegments.back().p3);

    Pitch pitch;
    const auto append = [&](const Segments& segments, CurveType type) {
        pitch.segments.insert(pitch.segments.end(), segments.begin(), segments.end());
        pitch.types.insert(pitch.types.end(), segments.size(), type);
    };
    const Segments mirrored = mapSegments(flankSegments, mirrorPoint);
    append(Segments(mirrored.begin(), mirrored.begin() + j), CurveType::Trochoid);
    append(Segments(mirrored.begin() + j, mirrored.end()), CurveType::Involute);
    const int tipStart = int(pitch.segments.size());
    append(arcSegments(ra, -phiTip, phiTip), CurveType::Tip);
    pitch.tipCount = int(pitch.segments.size()) - tipStart;
    // The tip arc starts and ends exactly on the flanks' tip points.
    pitch.segments[tipStart].p0 = mirrored.back().p3;
    pitch.segments.back().p3 = flankSegments.back().p3;
    const Segments reversed = reverseSegments(flankSegments);
    append(Segments(reversed.begin(), reversed.begin() + S), CurveType::Involute);
    append(Segments(reversed.begin() + S, reversed.end()), CurveType::Trochoid);
    const double pitchAngle = 2 * kPi / N;
    if (pitchAngle - 2 * phiRoot > 1e-9) {
        Segments root = arcSegments(rf, phiRoot, pitchAngle - phiRoot);
        root.front().p0 = flankSegments.front().p0;
        append(root, CurveType::Root);
        pitch.rootCount = int(root.size());
    }
    // The next tooth's mirrored flank starts where this pitch ends.
    pitch.segments.back().p3 = rotatePoint(mirrored.front().p0, pitchAngle);
    return pitch;
}

}  // namespace

CacheKey externalGearKey(const ExternalGearInput& input) {
    // Naming every field makes a new field of the record a compile error here until it joins
    // the key.
    const auto& [N, m, alpha, x, tipReduction, backlash, tol] = input;
    CacheKey key("gear");
    key.add(N).add(m).add(alpha).add(x).add(tipReduction).add(backlash);
    key.add(tol.has_value()).add(tol.value_or(0));
    return key;
}

double involuteFlankAngle(double psi, double alpha, double rb, double rho) {
    const double c = rho > 0 ? std::min(1.0, rb / rho) : 1.0;
    // inv(arccos c) = tan(arccos c) − arccos c, with tan(arccos c) = √(1 − c²)/c.
    const double a = std::acos(c);
    return psi + involute(alpha) - (c > 0 ? std::sqrt(1 - c * c) / c - a : 0.0);
}

ExternalGear externalGear(const ExternalGearInput& in) {
    ExternalGear g;
    g.N = std::max(1, in.N);
    g.m = in.m;
    g.alpha = in.alpha;
    g.x = in.x;
    const double m = in.m;
    const double tol = in.tol.value_or(0.001 * m);
    if (!(m > 0) || !std::isfinite(m) || !(in.alpha > 0 && in.alpha < kPi / 2) || !(tol > 0) ||
        !std::isfinite(tol) || !std::isfinite(in.x) || !std::isfinite(in.tipReduction) ||
        !std::isfinite(in.backlash)) {
        // A zero or negative module turns every radius over; NaN spreads through the fitter.
        g.refused = true;
        return g;
    }

    g.r = m * g.N / 2;
    g.rb = g.r * std::cos(in.alpha);
    const double rfNominal = g.r + m * (in.x - 1.25);
    g.rootClamped = rfNominal < kMinRootRadius * m;
    g.rf = g.rootClamped ? kMinRootRadius * m : rfNominal;
    g.ra = g.r + m * (1 + in.x - in.tipReduction);
    g.dPsi = in.backlash * m / (2 * g.r);
    g.psi = (kPi / 2 + 2 * in.x * std::tan(in.alpha)) / g.N - g.dPsi;

    // The rack corner sits d along the reference line from the tooth centre line. At large
    // pressure angles the generating rack's tooth comes to a point above its tip line and d
    // would pass the middle of the space, so neighbouring fillets would cross; the corner is
    // then held at the middle of the space, where the two fillets meet on the root circle.
    const double corner = g.r * g.psi + (1.25 - in.x) * m * std::tan(in.alpha);
    g.cornerClamped = corner > g.r * kPi / g.N;
    const Flank flank{g.psi, in.alpha, g.rb, g.rf, g.r, std::min(corner, g.r * kPi / g.N)};

    g.ra = tipRadius(flank, g.ra, m);
    const auto [rStar, undercut] = junction(flank, g.ra);
    g.rStar = rStar;
    g.undercut = undercut;

    const FlankFit fit = fitFlank(flank, g.rStar, g.ra, m, tol);
    const Pitch pitch = toothPitch(fit, g.ra, g.rf, g.N);
    Replicated all = replicateTooth(pitch.segments, pitch.types, g.N);
    g.outline = std::move(all.outline);
    g.types = std::move(all.types);
    g.loops = {Loop{g.outline}};
    g.stats.flank = {fit.trochoid, fit.involute};
    g.stats.segmentsPerTooth = 2 * (fit.trochoid + fit.involute) + pitch.tipCount + pitch.rootCount;
    g.stats.totalSegments = int(g.outline.size());
    g.stats.maxFitError = fit.maxErr;
    g.stats.tolerance = tol;
    g.stats.withinTolerance = fit.maxErr <= tol;
    return g;
}

}  // namespace dentara::geometry
