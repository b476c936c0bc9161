// Curve toolkit: the fitter carries the accuracy contract of every outline in the program.
#include "core/geometry/curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dentara::geometry {

namespace {

constexpr double kPi = std::numbers::pi;

// Newton projection stops when the second-order denominator vanishes.
constexpr double kNewtonDenominatorFloor = 1e-15;
// Below this determinant the least-squares handle system is treated as singular.
constexpr double kSingularDeterminant = 1e-18;
// Handles shorter than this fraction of the chord are replaced by thirds of the chord.
constexpr double kMinHandleFraction = 0.001;
// Fitting iterations of one candidate segment: fixed, no early exit.
constexpr int kFitIterations = 6;
// Flattening stops splitting past this depth even if the tolerance is not met.
constexpr int kFlattenMaxDepth = 12;
// Points closer than this are one vertex of a polyline.
constexpr double kVertexMerge = 1e-9;
// Relative gap below which two segment ends are the same point turned by rounding.
constexpr double kJoinSnap = 1e-12;

// Recursive de Casteljau halving at t = 0.5. A piece counts as flat once both control points lie
// within tolerance of its chord line. Only each piece's end point is appended, never s.p0, so a
// chain of joined segments yields each shared vertex once.
void flattenSegment(const Segment& s, double tolerance, int depth, Polyline& out) {
    const Point chord = s.p3 - s.p0;
    double len = length(chord);
    // Keeps the divisions finite when the segment starts and ends at one point.
    if (len == 0) len = 1e-12;
    const double d1 = std::abs(cross(chord, s.p1 - s.p0)) / len;
    const double d2 = std::abs(cross(chord, s.p2 - s.p0)) / len;
    // Depths 0 to 12 may split, and depth 13 always stops, so one segment yields at most 2^13 =
    // 8192 points.
    if ((d1 <= tolerance && d2 <= tolerance) || depth > kFlattenMaxDepth) {
        out.push_back(s.p3);
        return;
    }
    // a, b and c are first-level midpoints, ab and bc second-level ones, and mid is the curve
    // point at t = 0.5. The two halves trace the original curve exactly.
    const Point a = (s.p0 + s.p1) * 0.5, b = (s.p1 + s.p2) * 0.5, c = (s.p2 + s.p3) * 0.5;
    const Point ab = (a + b) * 0.5, bc = (b + c) * 0.5;
    const Point mid = (ab + bc) * 0.5;
    flattenSegment({s.p0, a, ab, mid}, tolerance, depth + 1, out);
    flattenSegment({mid, bc, c, s.p3}, tolerance, depth + 1, out);
}

// Fits one cubic to samples + 1 points spaced evenly in parameter over [a, b], using end tangents
// taken at a and b. A split point's tangent is computed identically from both sides, so adjacent
// pieces join tangent-continuously. Left halves recurse first, so the segments come out in
// parameter order.
void fitInterval(const CurveFunction& f, double a, double b, double t0, double t1, double tolerance,
                 const FitOptions& options, int depth, FitResult& result) {
    // A samples value of 0 or less is treated as 1, which gives just the two end points.
    const int n = std::max(1, options.samples);
    std::vector<Point> samples;
    samples.reserve(n + 1);
    for (int k = 0; k <= n; ++k) samples.push_back(f(a + (b - a) * k / n));
    const Point ta = curveTangent(f, a, t0, t1);
    const Point tb = curveTangent(f, b, t0, t1);
    const CubicFit fit = fitCubic(samples, ta, tb);
    // At maxDepth a piece is kept even when it misses the tolerance, and maxErr records the worst
    // error so the caller can detect that.
    if (fit.error <= tolerance || depth >= options.maxDepth) {
        result.segments.push_back(fit.segment);
        result.maxErr = std::max(result.maxErr, fit.error);
        return;
    }
    const double mid = (a + b) / 2;
    fitInterval(f, a, mid, t0, t1, tolerance, options, depth + 1, result);
    fitInterval(f, mid, b, t0, t1, tolerance, options, depth + 1, result);
}

}  // namespace

std::string_view curveTypeName(CurveType type) {
    switch (type) {
        case CurveType::Involute:
            return "involute";
        case CurveType::Trochoid:
            return "trochoid";
        case CurveType::Tip:
            return "tip";
        case CurveType::Root:
            return "root";
        case CurveType::Rim:
            return "rim";
        case CurveType::Line:
            return "line";
        case CurveType::Flank:
            return "flank";
    }
    // Reached only for a value outside the enum's named members.
    return "line";
}

Point bezierPoint(const Segment& s, double t) {
    const double u = 1 - t;
    return s.p0 * (u * u * u) + s.p1 * (3 * u * u * t) + s.p2 * (3 * u * t * t) +
           s.p3 * (t * t * t);
}

// This is three times the quadratic Bézier of the control-point differences. At t = 0 it is 3(p1 −
// p0), so the handle direction sets the end tangent.
Point bezierDerivative(const Segment& s, double t) {
    const double u = 1 - t;
    return ((s.p1 - s.p0) * (u * u) + (s.p2 - s.p1) * (2 * u * t) + (s.p3 - s.p2) * (t * t)) * 3;
}

Point bezierSecondDerivative(const Segment& s, double t) {
    const double u = 1 - t;
    return ((s.p2 - s.p1 * 2 + s.p0) * u + (s.p3 - s.p2 * 2 + s.p1) * t) * 6;
}

Point curveTangent(const CurveFunction& f, double t, double t0, double t1) {
    // A central difference whose step is 1e-5 of the whole range, clamped to [t0, t1], so it turns
    // one-sided at the ends. For a range [0, 2], h = 2e-5 and at t = 0 the earlier point is f(0).
    const double h = (t1 - t0) * 1e-5;
    const Point later = f(std::min(t1, t + h));
    const Point earlier = f(std::max(t0, t - h));
    return normalize(later - earlier);
}

// Runs Newton's method on ½|B(t) − target|². The first derivative is d·B′ and the second is B′·B′
// + d·B″. It stops after four steps, clamped to [0, 1], to move a sample's parameter to the
// nearest curve point.
double refineParameter(const Segment& s, Point target, double t) {
    // Power-basis coefficients: B(t) = ((a·t + b)·t + c)·t + P0, so one step costs a few
    // multiplications instead of three Bernstein evaluations.
    const Point c = (s.p1 - s.p0) * 3;
    const Point b = (s.p2 - s.p1 * 2 + s.p0) * 3;
    const Point a = s.p3 - s.p0 + (s.p1 - s.p2) * 3;
    for (int step = 0; step < 4; ++step) {
        const Point d = ((a * t + b) * t + c) * t + s.p0 - target;
        const Point d1 = (a * (3 * t) + b * 2) * t + c;
        const Point d2 = a * (6 * t) + b * 2;
        const double numerator = dot(d, d1);
        const double denominator = dot(d1, d1) + dot(d, d2);
        // Near a flat spot of the distance function the step would blow up, so the current t is
        // kept.
        if (std::abs(denominator) < kNewtonDenominatorFloor) break;
        t = std::clamp(t - numerator / denominator, 0.0, 1.0);
    }
    return t;
}

// End points and end tangent directions are fixed, so only the two handle lengths l0 and l1 are
// unknown. Each iteration solves a 2×2 least-squares system for them, then re-projects every
// sample's parameter onto the new curve.
CubicFit fitCubic(const std::vector<Point>& samples, Point t0, Point t1) {
    CubicFit result;
    // With no samples the default segment and error are returned. With one sample p0 equals p3 and
    // the chord is 0.
    if (samples.empty()) return result;
    const Point p0 = samples.front();
    const Point p3 = samples.back();
    const double chord = distance(p0, p3);
    const size_t n = samples.size();

    // Chord-length parameters.
    std::vector<double> u(n, 0.0);
    double total = 0;
    for (size_t i = 1; i < n; ++i) {
        total += distance(samples[i], samples[i - 1]);
        u[i] = total;
    }
    // If every sample coincides (total 0), the parameters are spaced evenly instead. A single
    // sample gets u = 0.
    for (size_t i = 0; i < n; ++i)
        u[i] = total > 0 ? u[i] / total : (n > 1 ? double(i) / double(n - 1) : 0.0);

    for (int iteration = 0; iteration < kFitIterations; ++iteration) {
        // r is the sample minus the part of the curve fixed by its end points, while a and b
        // multiply l0 and l1. b is negated because p2 = p3 − t1·l1. Minimising Σ|l0·a + l1·b − r|²
        // gives the normal equations that Cramer's rule solves below.
        double saa = 0, sab = 0, sbb = 0, sar = 0, sbr = 0;
        for (size_t i = 0; i < n; ++i) {
            const double v = 1 - u[i];
            const double b0 = v * v * v, b1 = 3 * v * v * u[i], b2 = 3 * v * u[i] * u[i],
                         b3 = u[i] * u[i] * u[i];
            const Point a = t0 * b1;
            const Point b = t1 * (-b2);
            const Point r = samples[i] - (p0 * (b0 + b1) + p3 * (b2 + b3));
            saa += dot(a, a);
            sab += dot(a, b);
            sbb += dot(b, b);
            sar += dot(a, r);
            sbr += dot(b, r);
        }
        const double det = saa * sbb - sab * sab;
        double l0 = 0, l1 = 0;
        bool solved = false;
        if (std::abs(det) > kSingularDeterminant) {
            l0 = (sar * sbb - sbr * sab) / det;
            l1 = (saa * sbr - sab * sar) / det;
            solved = true;
        }
        // A handle that is tiny, negative or NaN (the negated comparisons catch NaN) would
        // collapse or reverse an end tangent. Both handles then fall back to chord/3, the handle
        // length of a straight cubic; a chord of 9 gives handles of 3.
        if (!solved || !(l0 > kMinHandleFraction * chord) || !(l1 > kMinHandleFraction * chord))
            l0 = l1 = chord / 3;
        result.segment = {p0, p0 + t0 * l0, p3 - t1 * l1, p3};
        // The error reported comes from the last iteration only, measured at each sample's refined
        // parameter.
        result.error = 0;
        for (size_t i = 0; i < n; ++i) {
            u[i] = refineParameter(result.segment, samples[i], u[i]);
            result.error =
                std::max(result.error, distance(bezierPoint(result.segment, u[i]), samples[i]));
        }
    }
    return result;
}

FitResult fitCurve(const CurveFunction& f, double t0, double t1, double tolerance,
                   FitOptions options) {
    FitResult result;
    // Every tangent is clamped to the whole range [t0, t1], so f is never evaluated outside it.
    fitInterval(f, t0, t1, t0, t1, tolerance, options, 0, result);
    return result;
}

Segments arcSegments(double r, double a0, double a1) {
    // The arc is split into pieces of at most 90°. For a0 = 0 and a1 = π, n = 2 and delta = π/2. A
    // zero sweep still makes one segment, collapsed to a point.
    const int n = std::max(1, int(std::ceil(std::abs(a1 - a0) / (kPi / 2))));
    const double delta = (a1 - a0) / n;
    // The standard circular-arc handle length. For delta = π/2, 4/3·tan(π/8) ≈ 0.5523, so k ≈
    // 0.5523·r. A negative sweep makes k negative, which turns the handles to suit clockwise
    // travel.
    const double k = 4.0 / 3.0 * std::tan(delta / 4) * r;
    Segments out;
    out.reserve(n);
    for (int j = 0; j < n; ++j) {
        const double s = a0 + j * delta;
        const double c = s + delta;
        const Point p0{r * std::cos(s), r * std::sin(s)};
        const Point p3{r * std::cos(c), r * std::sin(c)};
        out.push_back({p0, p0 + Point{-std::sin(s), std::cos(s)} * k,
                       p3 - Point{-std::sin(c), std::cos(c)} * k, p3});
    }
    return out;
}

Segments arcSegmentsAt(double cx, double cy, double r, double a0, double a1) {
    const Point centre{cx, cy};
    return mapSegments(arcSegments(r, a0, a1), [centre](Point p) { return p + centre; });
}

Segment lineSegment(Point a, Point b) {
    const Point d = b - a;
    // Handles at thirds of the line make the cubic cover it at constant speed, and isStraight
    // accepts the result.
    return {a, a + d * (1.0 / 3.0), a + d * (2.0 / 3.0), b};
}

Segments reverseSegments(const Segments& segments) {
    Segments out;
    out.reserve(segments.size());
    for (auto it = segments.rbegin(); it != segments.rend(); ++it)
        out.push_back({it->p3, it->p2, it->p1, it->p0});
    return out;
}

Segments mapSegments(const Segments& segments, const std::function<Point(Point)>& transform) {
    Segments out;
    out.reserve(segments.size());
    for (const Segment& s : segments)
        out.push_back({transform(s.p0), transform(s.p1), transform(s.p2), transform(s.p3)});
    return out;
}

Point rotatePoint(Point p, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

bool isStraight(const Segment& s) {
    const Point chord = s.p3 - s.p0;
    const double len = length(chord);
    if (len < 1e-12) return distance(s.p1, s.p0) <= 1e-12 && distance(s.p2, s.p0) <= 1e-12;
    // The slack grows with length: a chord of 10 gives e ≈ 1.000001e-6. Handles must lie on the
    // chord line and between its ends, so a segment that doubles back on itself is not straight.
    const double e = 1e-9 + 1e-7 * len;
    const Point dir = chord * (1 / len);
    for (const Point c : {s.p1, s.p2}) {
        const Point v = c - s.p0;
        if (std::abs(cross(dir, v)) > e) return false;
        const double along = dot(dir, v);
        if (along < -e || along > len + e) return false;
    }
    return true;
}

Polyline flatten(const Segments& segments, double tolerance) {
    Polyline raw;
    for (const Segment& s : segments) flattenSegment(s, tolerance, 0, raw);
    Polyline out;
    out.reserve(raw.size());
    for (const Point& p : raw)
        if (out.empty() || distance(p, out.back()) > kVertexMerge) out.push_back(p);
    // A closing point that falls back onto the first vertex is dropped, so a closed outline lists
    // each vertex once.
    if (out.size() >= 2 && distance(out.front(), out.back()) <= kVertexMerge) out.pop_back();
    return out;
}

double involute(double a) {
    return std::tan(a) - a;
}

double inverseInvolute(double v) {
    // Newton divides by tan²a, which vanishes at a = 0; inv(0) = 0 answers exactly.
    if (v == 0 || !std::isfinite(v)) return v == 0 ? 0.0 : v;
    // Small-angle start: tan a − a ≈ a³/3, so a ≈ ∛(3v). For 20°, v ≈ 0.014904 starts at 0.3549
    // against the true 0.3491.
    double a = std::cbrt(3 * v);
    for (int i = 0; i < 30; ++i) {
        const double t = std::tan(a);
        if (t == 0) break;
        // The derivative of tan a − a is tan²a, so the Newton step is (inv a − v)/tan²a.
        const double step = (t - a - v) / (t * t);
        a -= step;
        if (std::abs(step) < 1e-14) break;
    }
    // Far from the pressure angles of real gears (v above about 1) the Newton start lies past
    // π/2 and the iteration runs away; there inv is monotonic on (0, π/2), so bisect instead.
    if (v > 0 && !(a > 0 && a < kPi / 2 && std::abs(involute(a) - v) <= 1e-9 * v)) {
        double lo = 0, hi = kPi / 2;
        for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
            const double mid = (lo + hi) / 2;
            if (involute(mid) < v)
                lo = mid;
            else
                hi = mid;
        }
        a = (lo + hi) / 2;
    }
    return a;
}

// Needs g(a) and g(b) on opposite sides of zero, where zero counts as positive. It always runs the
// full iteration count: 50 halvings of a width of 1 leave about 8.9e-16.
double bisectRoot(const std::function<double(double)>& g, double a, double b, int iterations) {
    double ga = g(a);
    for (int i = 0; i < iterations; ++i) {
        const double m = (a + b) / 2;
        const double gm = g(m);
        if ((gm < 0) == (ga < 0)) {
            a = m;
            ga = gm;
        } else {
            b = m;
        }
    }
    return (a + b) / 2;
}

// Tooth i is copies of the first tooth turned about the origin by i·2π/N; tooth 0 is copied
// unturned. The types are repeated once per tooth, so they stay aligned with the outline when
// types and tooth have equal length. N ≤ 0 gives an empty result.
Replicated replicateTooth(const Segments& tooth, const CurveTypes& types, int N) {
    Replicated out;
    if (N <= 0) return out;
    out.outline.reserve(tooth.size() * N);
    out.types.reserve(types.size() * N);
    for (int i = 0; i < N; ++i) {
        if (i == 0) {
            out.outline.insert(out.outline.end(), tooth.begin(), tooth.end());
        } else {
            const double angle = i * 2 * kPi / N;
            const double c = std::cos(angle), s = std::sin(angle);
            const auto turn = [c, s](Point p) {
                return Point{p.x * c - p.y * s, p.x * s + p.y * c};
            };
            for (const Segment& seg : tooth)
                out.outline.push_back({turn(seg.p0), turn(seg.p1), turn(seg.p2), turn(seg.p3)});
        }
        out.types.insert(out.types.end(), types.begin(), types.end());
    }
    // Rotated copies meet their neighbours only to rounding; make each join exact so the
    // loop's ends coincide bit for bit.
    for (size_t i = 0; i < out.outline.size(); ++i) {
        Point& start = out.outline[i].p0;
        const Point& end = out.outline[i == 0 ? out.outline.size() - 1 : i - 1].p3;
        // Each start snaps to the previous end, and the first segment's start to the last one's
        // end, when the gap is at most 1e-12·(1 + |end|); at radius 50 that is about 5.1e-11. Only
        // p0 moves.
        if (distance(start, end) <= kJoinSnap * (1 + length(end))) start = end;
    }
    return out;
}

}  // namespace dentara::geometry
