// The belt catalogue and the belt tooth sections.
#include "core/catalogues/belts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/geometry/curves.h"
#include "core/geometry/loop_joining.h"

namespace dentara::catalogues {
namespace {

using geometry::arcSegmentsAt;
using geometry::joinedLoop;
using geometry::lineSegment;

constexpr double kPi = std::numbers::pi;

// These builders fill only the fields of their profile; the other tooth or groove fields keep
// their zero defaults.
constexpr BeltTooth roundTooth(double h, double r, double fillet) {
    return {.h = h, .r = r, .fillet = fillet};
}
constexpr BeltGroove roundGroove(double depth, double radius, double fillet) {
    return {.depth = depth, .radius = radius, .fillet = fillet};
}
constexpr BeltTooth trapezoidTooth(double h, double w, double angle, double fillet) {
    return {.h = h, .w = w, .angle = angle, .fillet = fillet};
}
constexpr BeltGroove trapezoidGroove(double depth, double w, double angle, double fillet) {
    return {.depth = depth, .w = w, .angle = angle, .fillet = fillet};
}

// Each row holds key, panel name, pitch, pitch line offset, profile, tooth, back thickness and
// groove, in panel order. The array's size must equal the row count. The FLAT row has pitch 0 and
// neither tooth nor groove.
constexpr std::array<BeltSize, 8> kBelts = {{
    {"GT2_2", "GT2 2 mm", 2, 0.254, BeltProfile::Round, roundTooth(0.75, 0.555, 0.15), 0.63,
     roundGroove(0.8, 0.62, 0.15)},
    {"GT2_3", "GT2 3 mm", 3, 0.381, BeltProfile::Round, roundTooth(1.14, 0.85, 0.25), 1.26,
     roundGroove(1.2, 0.95, 0.25)},
    {"HTD3M", "HTD 3M", 3, 0.381, BeltProfile::Round, roundTooth(1.17, 0.85, 0.25), 1.23,
     roundGroove(1.22, 0.97, 0.25)},
    {"HTD5M", "HTD 5M", 5, 0.5715, BeltProfile::Round, roundTooth(2.06, 1.45, 0.4), 1.74,
     roundGroove(2.13, 1.75, 0.35)},
    {"HTD8M", "HTD 8M", 8, 0.686, BeltProfile::Round, roundTooth(3.38, 2.35, 0.6), 2.22,
     roundGroove(3.5, 2.7, 0.6)},
    {"T5", "T5", 5, 0.5, BeltProfile::Trapezoid, trapezoidTooth(1.2, 2.65, 40, 0.3), 1,
     trapezoidGroove(1.35, 2.95, 40, 0.3)},
    {"T10", "T10", 10, 1, BeltProfile::Trapezoid, trapezoidTooth(2.5, 5.3, 40, 0.6), 2,
     trapezoidGroove(2.75, 5.9, 40, 0.6)},
    {"FLAT", "Flat belt", 0, 0, BeltProfile::Flat, std::nullopt, 2, std::nullopt},
}};

// Depth of the strip below the base line that overlaps the belt body, so that tooth and body
// share area rather than just an edge. mm.
constexpr double kFootOverlap = 0.35;

// Handle length of a quarter-turn fillet as a fraction of its radius; close to the circle's
// 0.5523 and kept round.
constexpr double kFilletHandle = 0.55;

// The included flank angle used when a row gives none. Degrees.
constexpr double kDefaultFlankAngle = 40;

}  // namespace

std::span<const BeltSize> beltCatalogue() {
    return kBelts;
}

// A linear scan with an exact, case-sensitive match; the first matching row wins.
std::optional<BeltSize> findBelt(std::string_view key) {
    for (const BeltSize& row : kBelts)
        if (row.key == key) return row;
    return std::nullopt;
}

BeltSize beltOr(std::string_view key) {
    // The fallback dereference relies on kDefaultBelt naming a row of kBelts.
    if (const auto row = findBelt(key)) return *row;
    return *findBelt(kDefaultBelt);
}

Loop trapezoidBeltTooth(double a, double h, double w, double angle, double fillet) {
    // Negated comparisons also turn a NaN height or width into an empty loop.
    if (!(h > 0) || !(w > 0)) return {};
    const double included = (angle == 0 || !std::isfinite(angle)) ? kDefaultFlankAngle : angle;
    // For T5, 40 degrees gives 40π/360 ≈ 0.349 rad, the lean of one flank from the vertical.
    const double i = included * kPi / 360;  // half the included angle: each flank's lean
    // Half the top width; a tooth too narrow for its flanks meets in a point.
    const double c = std::max(0.0, w / 2 - h * std::tan(i));
    const Point base{-w / 2, a}, top{-c, a + h};
    const Point d = normalize(top - base);  // up the left flank
    // A NaN fillet becomes 0, so both foot corners become sharp.
    const double f = std::clamp(std::isfinite(fillet) ? fillet : 0.0, 0.0, distance(base, top));
    const double k = kFilletHandle * f;

    // The points run from the left foot's overlap strip, up the left flank, across the top and
    // down the right flank. The loop closes along the strip's bottom edge.
    const Point p1{-w / 2 - f, a - kFootOverlap}, p2{-w / 2 - f, a};
    const Point p3{-w / 2 + d.x * f, a + d.y * f}, p4 = top;
    const Point p5{c, a + h}, p6{w / 2 - d.x * f, a + d.y * f};
    const Point p7{w / 2 + f, a}, p8{w / 2 + f, a - kFootOverlap};
    // Each fillet is a four-point curve. One handle lies along the base line and the other along
    // the flank, each k long, so the curve meets both straight pieces tangentially.
    return joinedLoop({
        lineSegment(p1, p2),
        {p2, p2 + Point{k, 0}, p3 - d * k, p3},
        lineSegment(p3, p4),
        lineSegment(p4, p5),
        lineSegment(p5, p6),
        {p6, p6 + Point{d.x, -d.y} * k, p7 - Point{k, 0}, p7},
        lineSegment(p7, p8),
        lineSegment(p8, p1),
    });
}

Loop roundBeltTooth(double a, double h, double r, double fillet) {
    if (!(h > 0) || !(r > 0)) return {};
    // Holding the radius within the height keeps the half circle's centre at or above the base
    // line.
    const double radius = std::min(r, h);
    const double q = a + h - radius;  // centre height of the round top
    // For HTD5M, q − a = 2.06 − 1.45 = 0.61 mm of straight side, so the 0.4 fillet fits
    // unshortened. A taller fillet would be cut to 0.61.
    const double f = std::clamp(std::isfinite(fillet) ? fillet : 0.0, 0.0, q - a);
    const double k = kFilletHandle * f;

    const Point p1{-radius - f, a - kFootOverlap}, p2{-radius - f, a};
    const Point p3{-radius, a + f}, p4{-radius, q};
    const Point p5{radius, q}, p6{radius, a + f};
    const Point p7{radius + f, a}, p8{radius + f, a - kFootOverlap};
    geometry::Segments pieces = {
        lineSegment(p1, p2),
        {p2, p2 + Point{k, 0}, p3 - Point{0, k}, p3},
        lineSegment(p3, p4),
    };
    // The arc runs from angle π to 0 around (0, q), over the top from p4 to p5, which keeps the
    // loop's direction.
    for (const Segment& s : arcSegmentsAt(0, q, radius, kPi, 0)) pieces.push_back(s);
    pieces.push_back(lineSegment(p5, p6));
    pieces.push_back({p6, p6 - Point{0, k}, p7 - Point{k, 0}, p7});
    pieces.push_back(lineSegment(p7, p8));
    pieces.push_back(lineSegment(p8, p1));
    return joinedLoop(std::move(pieces));
}

Loop beltToothSection(const BeltSize& belt) {
    // A row without a tooth, such as FLAT, gives an empty loop whatever its profile.
    if (!belt.tooth) return {};
    const BeltTooth& t = *belt.tooth;
    switch (belt.profile) {
        case BeltProfile::Round:
            return roundBeltTooth(belt.a, t.h, t.r, t.fillet);
        case BeltProfile::Trapezoid:
            return trapezoidBeltTooth(belt.a, t.h, t.w, t.angle, t.fillet);
        case BeltProfile::Flat:
            break;
    }
    return {};
}

geometry::PulleyInput pulleyInput(const BeltSize& belt, int N) {
    return {.N = N,
            .p = belt.p,
            .a = belt.a,
            .profile = belt.profile,
            .groove = belt.groove.value_or(BeltGroove{})};
}

}  // namespace dentara::catalogues
