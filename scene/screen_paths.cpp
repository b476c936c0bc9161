// Screen-space paths. Clipping works on the stage in pixels; the pieces are handed back in the
// shape's own coordinates so the caller draws them under the same transform as everything else.
#include "scene/screen_paths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dentara::scene {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Circles smaller than this on screen (pixels) are not drawn.
constexpr double kMinScreenRadius = 1e-9;
// Neighbouring crossings closer than this (rad) make no arc between them.
constexpr double kMinArcGap = 1e-12;
// Visible stretches of a polyline closer than this (local units) are one stretch.
constexpr double kJoinGap = 1e-9;
// The flattening tolerance of pitch loops: the deviation of a control polygon from its chord
// that one step takes, mm.
constexpr double kPitchFlatness = 0.002;
constexpr int kMaxPitchSteps = 200;

struct Rect {
    double x0, y0, x1, y1;
    bool contains(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

Rect visibleRect(int W, int H) {
    return {-kScreenPathMargin, -kScreenPathMargin, W + kScreenPathMargin, H + kScreenPathMargin};
}

double scaleOf(const ScreenTransform& t) {
    return std::sqrt(std::abs(t.a * t.d - t.b * t.c));
}

// The inverse map; the identity for a singular transform (never made by the stage).
ScreenTransform inverse(const ScreenTransform& t) {
    const double det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det)) return {};
    const double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    return {a, b, c, d, -(a * t.e + c * t.f), -(b * t.e + d * t.f)};
}

double normalAngle(double a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

// Liang–Barsky: the parameter range of p0 → p1 inside the rectangle, if any.
bool clipSegment(Point p0, Point p1, const Rect& r, double& u0, double& u1) {
    u0 = 0;
    u1 = 1;
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {p0.x - r.x0, r.x1 - p0.x, p0.y - r.y0, r.y1 - p0.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            u0 = std::max(u0, u);
        else
            u1 = std::min(u1, u);
        if (u0 > u1) return false;
    }
    return true;
}

// The point at length s along the shape: wrapped round a closed shape, clamped on an open one.
Point pointAt(const PolylineShape& shape, double s) {
    const double total = shape.at.back();
    s = shape.closed ? s - std::floor(s / total) * total : std::clamp(s, 0.0, total);
    const auto it = std::upper_bound(shape.at.begin(), shape.at.end(), s);
    if (it == shape.at.begin()) return shape.points.front();
    if (it == shape.at.end()) return shape.points.back();
    const auto i = static_cast<std::size_t>(it - shape.at.begin());
    const double len = shape.at[i] - shape.at[i - 1];
    const double u = len > 0 ? (s - shape.at[i - 1]) / len : 0;
    return shape.points[i - 1] + (shape.points[i] - shape.points[i - 1]) * u;
}

struct Stretch {
    double s = 0, t = 0;
};

}  // namespace

Point apply(const ScreenTransform& t, Point p) {
    return {t.a * p.x + t.c * p.y + t.e, t.b * p.x + t.d * p.y + t.f};
}

ScreenTransform compose(const ScreenTransform& t, const ScreenTransform& u) {
    return {t.a * u.a + t.c * u.b, t.b * u.a + t.d * u.b,       t.a * u.c + t.c * u.d,
            t.b * u.c + t.d * u.d, t.a * u.e + t.c * u.f + t.e, t.b * u.e + t.d * u.f + t.f};
}

ScreenTransform placement(Point at, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c, s, -s, c, at.x, at.y};
}

std::vector<geometry::Segments> circlePieces(double r, const ScreenTransform& t, int W, int H) {
    return circlePieces(r, t, 0, 0, W, H);
}

std::vector<geometry::Segments> circlePieces(double r, const ScreenTransform& t, int x, int y,
                                             int W, int H) {
    const double sigma = scaleOf(t);
    const double rho = r * sigma;
    if (!(rho >= kMinScreenRadius) || !std::isfinite(rho)) return {};
    Rect box = visibleRect(W, H);
    box = {box.x0 + x, box.y0 + y, box.x1 + x, box.y1 + y};
    const Point c{t.e, t.f};
    if (c.x - rho >= box.x0 && c.x + rho <= box.x1 && c.y - rho >= box.y0 && c.y + rho <= box.y1)
        return {geometry::arcSegments(r, 0, kTwoPi)};
    const Point nearest{std::clamp(c.x, box.x0, box.x1), std::clamp(c.y, box.y0, box.y1)};
    if (distance(nearest, c) > rho) return {};

    // Where the circle crosses the four edge lines, within the edges, as local angles.
    const ScreenTransform back = inverse(t);
    std::vector<double> angles;
    const auto add = [&](Point screen) {
        if (!box.contains(screen)) return;
        const Point local = apply(back, screen);
        angles.push_back(normalAngle(std::atan2(local.y, local.x)));
    };
    for (const double x : {box.x0, box.x1}) {
        const double h2 = rho * rho - (x - c.x) * (x - c.x);
        if (h2 < 0) continue;
        const double h = std::sqrt(h2);
        add({x, c.y - h});
        add({x, c.y + h});
    }
    for (const double y : {box.y0, box.y1}) {
        const double h2 = rho * rho - (y - c.y) * (y - c.y);
        if (h2 < 0) continue;
        const double h = std::sqrt(h2);
        add({c.x - h, y});
        add({c.x + h, y});
    }
    std::sort(angles.begin(), angles.end());

    // Each arc starts on a multiple of the angle that 180 pixels of arc take.
    const double omega = kDashAnchorPixels / (sigma * r);
    std::vector<geometry::Segments> pieces;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const double from = angles[i];
        const double to = i + 1 < angles.size() ? angles[i + 1] : angles.front() + kTwoPi;
        if (to - from < kMinArcGap) continue;
        const double mid = (from + to) / 2;
        if (!box.contains(apply(t, {r * std::cos(mid), r * std::sin(mid)}))) continue;
        pieces.push_back(geometry::arcSegments(r, std::floor(from / omega) * omega, to));
    }
    return pieces;
}

PolylineShape polylineShape(Polyline points, bool closed) {
    PolylineShape shape{.points = std::move(points), .at = {}, .closed = closed};
    if (closed && !shape.points.empty()) shape.points.push_back(shape.points.front());
    shape.at.reserve(shape.points.size());
    double s = 0;
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        if (i > 0) s += distance(shape.points[i - 1], shape.points[i]);
        shape.at.push_back(s);
    }
    return shape;
}

std::vector<Polyline> polylinePieces(const PolylineShape& shape, const ScreenTransform& t, int W,
                                     int H) {
    if (shape.points.size() < 2 || !(shape.at.back() > 0)) return {};
    const double total = shape.at.back();
    const Rect box = visibleRect(W, H);

    std::vector<Stretch> stretches;
    Point prev = apply(t, shape.points.front());
    for (std::size_t i = 1; i < shape.points.size(); ++i) {
        const Point next = apply(t, shape.points[i]);
        double u0 = 0, u1 = 0;
        if (clipSegment(prev, next, box, u0, u1)) {
            const double len = shape.at[i] - shape.at[i - 1];
            const Stretch s{shape.at[i - 1] + u0 * len, shape.at[i - 1] + u1 * len};
            if (!stretches.empty() && s.s - stretches.back().t < kJoinGap)
                stretches.back().t = std::max(stretches.back().t, s.t);
            else
                stretches.push_back(s);
        }
        prev = next;
    }
    if (shape.closed && stretches.size() > 1 && stretches.front().s < kJoinGap &&
        stretches.back().t > total - kJoinGap) {
        stretches.back().t = total + stretches.front().t;
        stretches.erase(stretches.begin());
    }

    const double lambda = kDashAnchorPixels / scaleOf(t);
    std::vector<Polyline> pieces;
    for (const Stretch& stretch : stretches) {
        double start = std::floor(stretch.s / lambda) * lambda;
        if (!shape.closed) start = std::max(0.0, start);
        Polyline piece{pointAt(shape, start)};
        // Vertices strictly inside (start, end), lap after lap round a closed shape.
        const double firstLap = shape.closed ? std::floor(start / total) : 0;
        const double lastLap = shape.closed ? std::floor(stretch.t / total) : 0;
        const std::size_t vertices = shape.points.size() - (shape.closed ? 1 : 0);
        for (double lap = firstLap; lap <= lastLap; ++lap)
            for (std::size_t j = 0; j < vertices; ++j) {
                const double s = shape.at[j] + lap * total;
                if (s > start && s < stretch.t) piece.push_back(shape.points[j]);
            }
        piece.push_back(pointAt(shape, stretch.t));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

Polyline flattenPitchLoop(const Loop& loop) {
    Polyline out;
    for (const Segment& s : loop.segments) {
        const double control = distance(s.p0, s.p1) + distance(s.p1, s.p2) + distance(s.p2, s.p3);
        const double chord = distance(s.p0, s.p3);
        const double steps = std::ceil(std::sqrt((control - chord + 1e-12) / kPitchFlatness));
        const int k = std::clamp(static_cast<int>(std::min(steps, 1e6)), 1, kMaxPitchSteps);
        for (int i = 0; i < k; ++i)
            out.push_back(geometry::bezierPoint(s, static_cast<double>(i) / k));
    }
    return out;
}

}  // namespace dentara::scene
