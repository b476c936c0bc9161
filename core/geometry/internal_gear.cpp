// Internal gear: radii and the thin-tip trim, the ordinary space bottom (involute, fillet, root
// arc), the shaper-cutter envelope that finishes narrow spaces, and the two loops.
#include "core/geometry/internal_gear.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/centre_distance.h"

namespace dentara::geometry {

namespace {

constexpr double kPi = std::numbers::pi;

// Least half-thickness of a ring tooth at its tip, as arc length in modules.
constexpr double kMinTipHalfThickness = 0.05;
// A ring tooth thinner than this (modules) at its tip after the ordinary trim has no tip arc to
// speak of; its tip is raised further, up to where the fillet begins.
constexpr double kLeastTipHalfThickness = 0.01;
// The tip circle never lies closer to the base circle than this factor, so the involute starts
// at a proper roll angle.
constexpr double kTipOverBase = 1.0005;
// The trim of a thin tip looks for material up to this many modules inside the nominal root.
constexpr double kTrimReach = 0.4;
// Radial size of the space-bottom fillet and the length of its Bézier handles, in modules.
constexpr double kFilletSize = 0.15;
constexpr double kFilletHandle = 0.09;
// Angles below this (rad) are no space width / no root arc.
constexpr double kAngleEps = 1e-9;
// Bisection steps used for every radius search (2^-60 of the bracket: well below rounding).
constexpr int kBisections = 60;
// Overcut is only counted when the envelope passes the flank by more than this (modules), so
// the raster's own rounding never cuts a flank.
constexpr double kOvercutAllowance = 1e-4;
// Radii scanned from the closing radius down to the tip when looking for the flank end.
constexpr int kFlankEndScan = 400;

// Cutter simulation resolution: envelope bins over half a pitch, flank and tip points of the
// cutter profile, generating positions over ±3 ring pitches.
constexpr int kEnvelopeBins = 1500;
constexpr int kCutterFlankSteps = 60;
constexpr int kCutterTipSteps = 16;
constexpr int kGeneratingSteps = 1200;
constexpr double kGeneratingPitches = 3;
// The cutter's addendum (modules): 1.25 so that it cuts the ring's root clearance.
constexpr double kCutterAddendum = 1.25;
// The cutter's tooth never thins below this half width (modules) near its tip.
constexpr double kCutterMinHalfTooth = 0.02;
// Fewer cutter teeth than this make no shaper cutter.
constexpr int kMinCutterTeeth = 3;
// The rim circle stays at least this far (modules) outside the space bottoms, whatever the rim
// input; the cutters never reach past the nominal root, so only nonsense input meets it.
constexpr double kMinRimWall = 0.001;
// Fewer ring teeth than this make no ring.
constexpr int kMinRingTeeth = 3;

// The flank of space 0 at positive polar angles.
struct SpaceFlank {
    double psi, alpha, rb;

    // Half space angle at radius v.
    double halfSpace(double v) const { return involuteFlankAngle(psi, alpha, rb, v); }

    double roll(double v) const { return std::sqrt(std::max(0.0, (v / rb) * (v / rb) - 1)); }

    Point involutePoint(double t) const {
        const double radius = rb * std::sqrt(1 + t * t);
        const double angle = psi + involute(alpha) - (t - std::atan(t));
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }
};

Point polar(double radius, double angle) {
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// The farthest radius the cutters reach at each polar angle of half a pitch, measured from the
// space centre line; linear between bins.
struct Envelope {
    std::vector<double> radius = std::vector<double>(kEnvelopeBins + 1, 0.0);
    double halfPitch = 0;  // rad
    // The last bin anyone reads: the flank never looks past its tip corner's angle, so the bins
    // beyond are neither rasterised nor read.
    int last = kEnvelopeBins;

    double at(double phi) const {
        const double c = std::clamp(phi, 0.0, halfPitch) / halfPitch * kEnvelopeBins;
        const int j = std::min(kEnvelopeBins - 1, int(c));
        const double t = c - j;
        return radius[j] * (1 - t) + radius[j + 1] * t;
    }

    // Raises the bins under the edge (c0, r0)–(c1, r1), given in bin coordinates.
    void raise(double c0, double r0, double c1, double r1) {
        if (c0 > last && c1 > last) return;
        // Bin coordinates are never negative, so truncation is the floor.
        const double lo = std::min(c0, c1), hi = std::min(std::max(c0, c1), double(last));
        int j0 = int(lo);
        if (j0 < lo) ++j0;
        const int j1 = int(hi);
        if (j1 < j0) return;
        const double span = c1 - c0;
        const double slope = std::abs(span) < 1e-12 ? 0.0 : (r1 - r0) / span;
        double* bins = radius.data();
        for (int j = j0; j <= j1; ++j) bins[j] = std::max(bins[j], r0 + slope * (j - c0));
    }
};

struct CutterPoint {
    double radius, angle;  // polar, in the cutter's frame; its tooth 0 centred on +x
};

// The cutter's tooth outline: up one flank, across the tip, down the other.
std::vector<CutterPoint> cutterProfile(int Nc, double xc, double m, double alpha) {
    const double rc = m * Nc / 2;
    const double rbc = rc * std::cos(alpha);
    const double uc = (kPi / 2 + 2 * xc * std::tan(alpha)) / Nc;
    const double gc = rc + m * (kCutterAddendum + xc);
    const auto h = [&](double rho) {
        return std::max(kCutterMinHalfTooth * m / rho, involuteFlankAngle(uc, alpha, rbc, rho));
    };
    const double A = std::max(rbc, rc - kCutterAddendum * m);
    std::vector<CutterPoint> profile;
    profile.reserve(2 * (kCutterFlankSteps + 1) + kCutterTipSteps - 1);
    for (int k = 0; k <= kCutterFlankSteps; ++k) {
        const double rho = A + (gc - A) * k / kCutterFlankSteps;
        profile.push_back({rho, h(rho)});
    }
    for (int k = 1; k < kCutterTipSteps; ++k)
        profile.push_back({gc, h(gc) * (1 - 2.0 * k / kCutterTipSteps)});
    for (int k = kCutterFlankSteps; k >= 0; --k) {
        const double rho = A + (gc - A) * k / kCutterFlankSteps;
        profile.push_back({rho, -h(rho)});
    }
    return profile;
}

// Sweeps one cutter through its generating motion about the fixed ring and rasterises what its
// tooth covers into the envelope.
void sweepCutter(Envelope& envelope, int N, double m, double alpha, double x, Cutter cutter) {
    const CentreDistance cd = centreDistance(cutter.N, N, m, alpha, cutter.x, x, true);
    const double ac = cd.a;
    const std::vector<CutterPoint> profile = cutterProfile(cutter.N, cutter.x, m, alpha);
    const size_t n = profile.size();
    std::vector<double> px0(n), py0(n);
    for (size_t i = 0; i < n; ++i) {
        px0[i] = profile[i].radius * std::cos(profile[i].angle);
        py0[i] = profile[i].radius * std::sin(profile[i].angle);
    }
    const double toBins = kEnvelopeBins / (kPi / N);
    // A point with x > 0 and |y| below x·tan(φ) (less a hair, for rounding), φ the angle of the
    // last bin, lies within the rasterised range. An edge with both ends outside is skipped
    // whatever their exact angles, so the arc tangent is only worked out for ends of edges
    // that are rasterised: that saves most of them.
    const double inside = std::tan(envelope.last * (kPi / N) / kEnvelopeBins) * (1 - 1e-9);
    const double w = kGeneratingPitches * 2 * kPi / N;
    const double turn = -double(N - cutter.N) / cutter.N;
    struct Sample {
        double x, y, r, c;
        bool inside;  // within the rasterised range of angles
        bool known;   // c has been worked out
    };
    std::vector<Sample> prev(n), cur(n);
    const auto bin = [&](Sample& s) {
        if (!s.known) {
            // Right of the centre atan(|y|/x) is the same angle as |atan2(y, x)|, and cheaper.
            s.c = (s.x > 0 ? std::atan(std::abs(s.y) / s.x) : std::abs(std::atan2(s.y, s.x))) *
                  toBins;
            s.known = true;
        }
        return s.c;
    };
    const auto edge = [&](Sample& a, Sample& b) {
        if (a.inside || b.inside) envelope.raise(bin(a), a.r, bin(b), b.r);
    };
    for (int step = 0; step <= kGeneratingSteps; ++step) {
        const double P = -w + 2 * w * step / kGeneratingSteps;
        const double cx = ac * std::cos(P), cy = ac * std::sin(P);
        const double ct = std::cos(P * turn), st = std::sin(P * turn);
        for (size_t i = 0; i < n; ++i) {
            Sample& s = cur[i];
            s.x = cx + px0[i] * ct - py0[i] * st;
            s.y = cy + px0[i] * st + py0[i] * ct;
            s.r = std::sqrt(s.x * s.x + s.y * s.y);
            s.known = false;
            s.inside = s.x > 0 && std::abs(s.y) <= s.x * inside;
        }
        for (size_t i = 1; i < n; ++i) edge(cur[i - 1], cur[i]);
        if (step > 0)
            for (size_t i = 0; i < n; ++i) edge(prev[i], cur[i]);
        std::swap(prev, cur);
    }
}

// The envelope of all cutters, rasterised up to just past `tipCorner` (rad), the largest angle
// the flank reads.
Envelope cutterEnvelope(int N, double m, double alpha, double x, const std::vector<Cutter>& cutters,
                        double tipCorner) {
    Envelope envelope;
    envelope.halfPitch = kPi / N;
    const int lastRead = int(tipCorner / envelope.halfPitch * kEnvelopeBins) + 2;
    envelope.last = std::clamp(lastRead, 1, kEnvelopeBins);
    for (const Cutter& c : cutters) sweepCutter(envelope, N, m, alpha, x, c);
    return envelope;
}

// Largest v in [lo, hi] where `holds` is true, given it holds at lo and not at hi.
template <typename Pred>
double lastHolding(double lo, double hi, Pred holds) {
    for (int i = 0; i < kBisections; ++i) {
        const double mid = (lo + hi) / 2;
        if (holds(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

struct Flank {
    Segments segments;  // outwards from the tip circle, at positive polar angles
    CurveTypes types;
    int involuteCount = 0;
    int envelopeCount = 0;
    double rootHalfAngle = 0;  // b: half angle of the root arc, 0 for none
    double maxErr = 0;
};

Flank ordinaryFlank(const SpaceFlank& s, double ra, double rfNominal, double m, double tol) {
    Flank flank;
    const double M = kFilletSize * m;
    const double t0 = s.roll(ra), t1 = s.roll(rfNominal - M);
    const auto involute = [&](double t) { return s.involutePoint(t); };
    Point end = s.involutePoint(t0);
    Point tangent = curveTangent(involute, t0, t0, t0 + 1);
    if (t1 - t0 > kAngleEps) {
        const FitResult fit = fitCurve(involute, t0, t1, tol);
        flank.segments = fit.segments;
        flank.types.assign(fit.segments.size(), CurveType::Involute);
        flank.involuteCount = int(fit.segments.size());
        flank.maxErr = fit.maxErr;
        const Segment& last = fit.segments.back();
        end = last.p3;
        tangent = normalize(last.p3 - last.p2);
    }
    const double b = s.halfSpace(rfNominal) - M / rfNominal;
    const Point W = polar(rfNominal, b);
    flank.segments.push_back({end, end + tangent * (kFilletHandle * m),
                              W + Point{-std::sin(b), std::cos(b)} * (kFilletHandle * m), W});
    flank.types.push_back(CurveType::Root);
    flank.rootHalfAngle = b;
    return flank;
}

Flank pointedFlank(const SpaceFlank& s, const Envelope& envelope, double ra, double rfNominal,
                   double m, double tol) {
    Flank flank;
    const auto open = [&](double v) { return s.halfSpace(v) > 0; };
    const double Q = open(rfNominal) ? rfNominal : lastHolding(ra, rfNominal, open);
    const auto overcut = [&](double v) {
        return envelope.at(std::max(0.0, s.halfSpace(v))) > v + kOvercutAllowance * m;
    };
    double G = Q;
    if (overcut(Q)) {
        G = ra;
        const double step = (Q - ra) / kFlankEndScan;
        for (int j = 1; j <= kFlankEndScan; ++j) {
            const double v = Q - step * j;
            if (!overcut(v)) {
                G = lastHolding(v, v + step, [&](double rho) { return !overcut(rho); });
                break;
            }
        }
    }

    const auto involute = [&](double t) { return s.involutePoint(t); };
    const double t0 = s.roll(ra);
    const double t1 = std::sqrt(std::max(t0 * t0, (G / s.rb) * (G / s.rb) - 1));
    if (t1 - t0 > kAngleEps) {
        const FitResult fit = fitCurve(involute, t0, t1, tol);
        flank.segments = fit.segments;
        flank.types.assign(fit.segments.size(), CurveType::Involute);
        flank.involuteCount = int(fit.segments.size());
        flank.maxErr = fit.maxErr;
    }
    if (G < Q) {
        const double phiG = s.halfSpace(G);
        const Point start = s.involutePoint(t1);
        const Point envelopeStart = polar(envelope.at(phiG), phiG);
        // Where the cutters overcut the whole flank (G at the tip) the envelope may start well
        // above the flank's end; a radial step joins them, so the fit never meets a jump.
        const bool step = distance(start, envelopeStart) > tol;
        const auto along = [&](double t) {
            if (t <= 0 && !step) return start;
            const double phi = phiG * (1 - t);
            return polar(envelope.at(phi), phi);
        };
        FitResult fit = fitCurve(along, 0, 1, tol);
        if (step) fit.segments.insert(fit.segments.begin(), lineSegment(start, envelopeStart));
        if (!flank.segments.empty()) fit.segments.front().p0 = flank.segments.back().p3;
        flank.segments.insert(flank.segments.end(), fit.segments.begin(), fit.segments.end());
        flank.types.insert(flank.types.end(), fit.segments.size(), CurveType::Trochoid);
        flank.envelopeCount = int(fit.segments.size());
        flank.maxErr = std::max(flank.maxErr, fit.maxErr);
    }
    if (flank.segments.empty()) {
        // The flank has no length at all (the space closes at the tip circle): a straight
        // stub to the centre line keeps the loop whole.
        const Point p = s.involutePoint(t0);
        flank.segments.push_back(lineSegment(p, {p.x, 0}));
        flank.types.push_back(CurveType::Involute);
        flank.involuteCount = 1;
    }
    if (flank.envelopeCount > 0 || s.halfSpace(Q) <= kAngleEps) {
        flank.segments.back().p3.y = 0;
        flank.rootHalfAngle = 0;
    } else {
        flank.rootHalfAngle = s.halfSpace(Q);
    }
    return flank;
}

// The tip circle of the ring's teeth: raised off the base circle, then out to where the tooth is
// thick enough. Too much backlash or shift can leave no tooth at the tip even then; the search
// goes on up to where the fillet begins, and when the teeth are missing all the way the ring has
// no spaces (its tip is then the nominal root).
struct RingTip {
    double ra = 0;
    bool noSpaces = false;
};

RingTip ringTip(const SpaceFlank& space, int N, double m, double nominalTip, double rfNominal) {
    const auto halfTooth = [&](double v) { return (kPi / N - space.halfSpace(v)) * v; };
    const double minHalf = kMinTipHalfThickness * m;
    RingTip tip{.ra = std::max(nominalTip, kTipOverBase * space.rb)};
    const auto thickEnough = [&](double v) { return halfTooth(v) >= minHalf; };
    if (!thickEnough(tip.ra)) {
        const double reach = rfNominal - kTrimReach * m;
        if (reach > tip.ra && thickEnough(reach))
            tip.ra = lastHolding(reach, tip.ra, [&](double v) { return thickEnough(v); });
    }
    if (halfTooth(tip.ra) < kLeastTipHalfThickness * m) {
        const double reach = rfNominal - kFilletSize * m;
        if (reach > tip.ra && thickEnough(reach)) {
            tip.ra = lastHolding(reach, tip.ra, [&](double v) { return thickEnough(v); });
        } else {
            tip.noSpaces = true;
            tip.ra = rfNominal;
        }
    }
    return tip;
}

// The cutters that can run inside a ring of N teeth, and how many of those asked for cannot;
// the default cutter when none is asked for or none can run.
struct Cutters {
    std::vector<Cutter> usable;
    int ignored = 0;
};

Cutters usableCutters(const std::vector<Cutter>& asked, int N) {
    Cutters cutters;
    for (const Cutter& c : asked) {
        if (c.N >= kMinCutterTeeth && c.N < N && std::isfinite(c.x))
            cutters.usable.push_back(c);
        else
            ++cutters.ignored;
    }
    if (cutters.usable.empty()) {
        const Cutter fallback = defaultCutter(N);
        if (fallback.N < N) cutters.usable.push_back(fallback);
    }
    return cutters;
}

// One pitch of the toothed loop, as replicateTooth takes it.
struct Pitch {
    Segments segments;
    CurveTypes types;
};

// A pitch with spaces: the tip arc from the half space angle E at the tip ra to the next space,
// then that space (turned by the pitch angle f): the mirrored flank, the root arc on rf when
// there is one, and the flank back out.
Pitch spacePitch(const Flank& flank, double ra, double E, double f, double rf) {
    Pitch pitch;
    const auto turn = [f](Point p) { return rotatePoint(p, f); };
    Segments tip = arcSegments(ra, E, f - E);
    const Segments lower = mapSegments(mapSegments(flank.segments, mirrorPoint), turn);
    const Segments upper = mapSegments(reverseSegments(flank.segments), turn);
    tip.front().p0 = flank.segments.front().p0;
    tip.back().p3 = lower.front().p0;
    const auto append = [&](const Segments& s, CurveType type) {
        pitch.segments.insert(pitch.segments.end(), s.begin(), s.end());
        pitch.types.insert(pitch.types.end(), s.size(), type);
    };
    append(tip, CurveType::Tip);
    pitch.segments.insert(pitch.segments.end(), lower.begin(), lower.end());
    pitch.types.insert(pitch.types.end(), flank.types.begin(), flank.types.end());
    const double b = flank.rootHalfAngle;
    if (b > kAngleEps) {
        Segments root = mapSegments(arcSegments(rf, -b, b), turn);
        root.front().p0 = lower.back().p3;
        root.back().p3 = upper.front().p0;
        append(root, CurveType::Root);
    }
    pitch.segments.insert(pitch.segments.end(), upper.begin(), upper.end());
    pitch.types.insert(pitch.types.end(), flank.types.rbegin(), flank.types.rend());
    return pitch;
}

}  // namespace

Cutter defaultCutter(int N) {
    const int fraction = int(std::floor(N / 2.5 + 0.5));
    return {.N = std::max(kMinCutterTeeth, std::min(fraction, N - 8)), .x = 0};
}

CacheKey internalGearKey(const InternalGearInput& input) {
    // Naming every field makes a new field of a record a compile error here until it joins the
    // key.
    const auto& [N, m, alpha, x, tol, backlash, rim, cutters] = input;
    CacheKey key("ring");
    key.add(N).add(m).add(alpha).add(x).add(tol.has_value()).add(tol.value_or(0));
    key.add(backlash).add(rim).add(static_cast<int>(cutters.size()));
    for (const Cutter& cutter : cutters) {
        const auto& [cutterN, cutterX] = cutter;
        key.add(cutterN).add(cutterX);
    }
    return key;
}

InternalGear internalGear(const InternalGearInput& in) {
    InternalGear g;
    g.N = std::max(kMinRingTeeth, in.N);
    g.m = in.m;
    g.alpha = in.alpha;
    g.x = in.x;
    const int N = g.N;
    const double m = in.m;
    if (!(m > 0) || !std::isfinite(m) || !(in.alpha > 0 && in.alpha < kPi / 2) ||
        !std::isfinite(in.x) || !std::isfinite(in.backlash) || !std::isfinite(in.rim)) {
        // Nothing sensible can be drawn; the empty, flagged record is the answer.
        g.noSpaces = true;
        return g;
    }
    const double tolIn = in.tol.value_or(0.001 * m);
    const double tol = tolIn > 0 && std::isfinite(tolIn) ? tolIn : 0.001 * m;

    g.r = m * N / 2;
    g.rb = g.r * std::cos(in.alpha);
    g.rfNominal = g.r + m * (1.25 + in.x);
    const double f = 2 * kPi / N;
    g.dPsi = in.backlash * m / (2 * g.r);
    g.psi = (kPi / 2 + 2 * in.x * std::tan(in.alpha)) / N + g.dPsi;
    const SpaceFlank space{g.psi, in.alpha, g.rb};

    const double nominalTip = g.r + m * (in.x - 1);
    const RingTip tip = ringTip(space, N, m, nominalTip, g.rfNominal);
    const double ra = tip.ra;
    g.noSpaces = tip.noSpaces;
    g.ra = ra;
    g.tipTrimmed = ra > nominalTip + 1e-9;
    const double E = space.halfSpace(ra);
    if (!g.noSpaces && !(E > kAngleEps)) g.noSpaces = true;  // the spaces close at the tip

    const Cutters cutters = usableCutters(in.cutters, N);
    g.ignoredCutters = cutters.ignored;

    Pitch pitch;
    Flank flank;
    if (g.noSpaces) {
        g.rf = ra;
        pitch.segments = arcSegments(ra, 0, f);
        pitch.types.assign(pitch.segments.size(), CurveType::Tip);
    } else {
        const double M = kFilletSize * m;
        g.pointed = !(space.halfSpace(g.rfNominal) * g.rfNominal - M >= kMinTipHalfThickness * m);
        if (!g.pointed) {
            flank = ordinaryFlank(space, ra, g.rfNominal, m, tol);
        } else {
            const Envelope envelope = cutterEnvelope(N, m, in.alpha, in.x, cutters.usable, E);
            flank = pointedFlank(space, envelope, ra, g.rfNominal, m, tol);
        }
        g.rf = length(flank.segments.back().p3);
        pitch = spacePitch(flank, ra, E, f, g.rf);
    }

    const Replicated teeth = replicateTooth(pitch.segments, pitch.types, N);
    // The rim stays outside the space bottoms whatever the rim input.
    g.rOut = std::max(g.rfNominal + in.rim * m, g.rf + kMinRimWall * m);
    Segments rim = arcSegments(g.rOut, 0, -2 * kPi);
    rim.back().p3 = rim.front().p0;

    g.outline = teeth.outline;
    g.outline.insert(g.outline.end(), rim.begin(), rim.end());
    g.types = teeth.types;
    g.types.insert(g.types.end(), rim.size(), CurveType::Rim);
    g.loops = {Loop{teeth.outline}, Loop{rim}};
    g.stats.flank = {flank.envelopeCount, flank.involuteCount};
    g.stats.segmentsPerTooth = int(pitch.segments.size());
    g.stats.totalSegments = int(g.outline.size());
    g.stats.maxFitError = flank.maxErr;
    g.stats.tolerance = tol;
    g.stats.withinTolerance = flank.maxErr <= tol;
    return g;
}

}  // namespace dentara::geometry
