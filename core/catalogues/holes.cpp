// Centre holes of every kind, bolt circles, and the hole set that fits them into a part.
#include "core/catalogues/holes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/geometry/curves.h"
#include "core/geometry/loop_joining.h"

namespace dentara::catalogues {
namespace {

using document::Hole;
using document::HoleType;
using geometry::arcSegments;
using geometry::joinedLoop;
using geometry::lineSegment;
using geometry::rotatePoint;

constexpr double kPi = std::numbers::pi;

// The smallest bore diameter drawn; smaller and absent diameters count as this. mm.
constexpr double kMinDiameter = 0.1;
// Across flats of a hex or square hole whose record gives none. mm.
constexpr double kDefaultAcrossFlats = 6;
// Play added to each side of a nut in its trap when the record gives none. mm.
constexpr double kDefaultNutClearance = 0.2;
// The most nuts a trap record can ask for; larger counts are read as this.
constexpr int kMaxNuts = 24;
// The wall between holes when the caller gives none. mm.
constexpr double kDefaultWall = 0.8;

// Flat positions as fractions of the radius. A D-flat may move its flat past the centre up to
// 95 % of the radius, leaving a sliver of bore; on the near side it stops short of the rim by
// 0.1 % so that the flat keeps a length. A double-D keeps its flats at least 5 % of the radius
// from the centre, so that something of the bore is left between them.
constexpr double kFlatFarSide = 0.95;
constexpr double kFlatNearSide = 0.999;
constexpr double kDoubleDLeast = 0.05;
// A key no wider than 95 % of the bore and no narrower than 1 %, so the keyway meets the
// circle at two distinct points.
constexpr double kKeyWidest = 0.95;
constexpr double kKeyNarrowest = 0.01;
// Width across flats of a nut trap, nut plus clearance on both sides, kept at least this share
// of the nut's own width when a negative clearance asks for a press fit.
constexpr double kNutTightest = 0.1;

Loop circleLoop(Point centre, double r) {
    return joinedLoop(geometry::mapSegments(arcSegments(r, 0, 2 * kPi),
                                            [centre](Point p) { return p + centre; }));
}

// A regular n-gon of circumradius r about `centre`, corner i at polar angle start + i·2π/n
// about the centre. The last side ends at the first corner itself, so it closes exactly.
Loop regularPolygon(Point centre, double r, int n, double start) {
    std::vector<Point> corners;
    corners.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double t = start + i * 2 * kPi / n;
        corners.push_back(centre + Point{r * std::cos(t), r * std::sin(t)});
    }
    Loop loop;
    loop.segments.reserve(n);
    for (int i = 0; i < n; ++i)
        loop.segments.push_back(lineSegment(corners[i], corners[(i + 1) % n]));
    return loop;
}

// The loop turned by `angle` about the origin. Equal points turn to equal points, so a closed
// loop stays exactly closed.
Loop turned(Loop loop, double angle) {
    if (angle == 0) return loop;
    for (Segment& s : loop.segments)
        s = {rotatePoint(s.p0, angle), rotatePoint(s.p1, angle), rotatePoint(s.p2, angle),
             rotatePoint(s.p3, angle)};
    return loop;
}

double boreDiameter(const Hole& hole) {
    return std::max(kMinDiameter, hole.d);
}

double acrossFlats(const Hole& hole) {
    return std::max(kMinDiameter, hole.af.value_or(kDefaultAcrossFlats));
}

// Where a nut trap's nuts stand; shared by the outline and by the fit test.
struct NutLayout {
    NutSize nut{};
    double h = 0;     // circumradius of each nut's hexagon, clearance included
    int n = 1;        // nuts
    double ring = 0;  // radius of the nut centres; 0: one nut at the centre
    double bore = 0;  // diameter of the centre bore; 0: none
};

NutLayout nutLayout(const Hole& hole) {
    NutLayout out;
    out.nut = nutOr(hole.size.value_or(std::string(kDefaultNut)));
    const double clearance = hole.clearance.value_or(kDefaultNutClearance);
    const double across = std::max(kNutTightest * out.nut.s, out.nut.s + 2 * clearance);
    out.h = across / std::sqrt(3.0);
    out.n = std::clamp(hole.count.value_or(1), 1, kMaxNuts);
    const double bcd = hole.bcd.value_or(0);
    if (bcd > 0) {
        out.ring = bcd / 2;
        out.bore = std::max(0.0, hole.bore.value_or(0));
    }
    return out;
}

HoleShape dFlat(const Hole& hole) {
    const double rho = boreDiameter(hole) / 2;
    const double flat = hole.flat.value_or(0.85 * 2 * rho);
    const double q = std::clamp(flat - rho, -kFlatFarSide * rho, kFlatNearSide * rho);
    const double beta = std::acos(q / rho);
    geometry::Segments pieces = arcSegments(rho, beta, 2 * kPi - beta);
    pieces.push_back(lineSegment(pieces.back().p3, pieces.front().p0));  // the flat
    return {.loops = {joinedLoop(std::move(pieces))}, .extent = rho};
}

HoleShape doubleD(const Hole& hole) {
    const double rho = boreDiameter(hole) / 2;
    const double flat = hole.flat.value_or(0.7 * 2 * rho);
    const double q = std::clamp(flat / 2, kDoubleDLeast * rho, kFlatNearSide * rho);
    const double beta = std::acos(q / rho);
    const geometry::Segments upper = arcSegments(rho, beta, kPi - beta);
    const geometry::Segments lower = arcSegments(rho, kPi + beta, 2 * kPi - beta);
    return {.loops = {joinedLoop({upper,
                                  {lineSegment(upper.back().p3, lower.front().p0)},
                                  lower,
                                  {lineSegment(lower.back().p3, upper.front().p0)}})},
            .extent = rho};
}

HoleShape keyway(const Hole& hole, std::optional<KeySize> explicitKey) {
    const double D = boreDiameter(hole);
    const KeySize key = explicitKey.value_or(keyForBore(D));
    const double rho = D / 2;
    const double k = std::clamp(key.b / 2, kKeyNarrowest * rho, kKeyWidest * rho);
    const double bottom = rho + std::max(0.0, key.t2);  // the keyway's floor, beyond the bore
    const double beta = std::asin(k / rho);
    geometry::Segments pieces = arcSegments(rho, beta, 2 * kPi - beta);
    const Point low = pieces.back().p3, high = pieces.front().p0;  // (e, −k) and (e, k)
    pieces.push_back(lineSegment(low, {bottom, -k}));
    pieces.push_back(lineSegment({bottom, -k}, {bottom, k}));
    pieces.push_back(lineSegment({bottom, k}, high));
    // The keyway's outer corners reach a little past its floor; they are what must stay
    // inside the part.
    return {.loops = {joinedLoop(std::move(pieces))}, .extent = std::hypot(bottom, k), .key = key};
}

HoleShape nutTraps(const Hole& hole, double angle) {
    const NutLayout layout = nutLayout(hole);
    HoleShape out{.nut = layout.nut};
    if (layout.ring <= 0) {
        out.loops.push_back(regularPolygon({}, layout.h, 6, angle));
        out.extent = layout.h;
        return out;
    }
    if (layout.bore > 0) {
        out.loops.push_back(circleLoop({}, layout.bore / 2));
        out.extent = layout.bore / 2;
    }
    for (int i = 0; i < layout.n; ++i) {
        // Each nut points a corner along its own radius, so every trap looks the same from
        // the centre.
        const double theta = angle + i * 2 * kPi / layout.n;
        const Point centre{layout.ring * std::cos(theta), layout.ring * std::sin(theta)};
        out.loops.push_back(regularPolygon(centre, layout.h, 6, theta));
    }
    out.extent = std::max(out.extent, layout.ring + layout.h);
    return out;
}

}  // namespace

std::string_view droppedName(Dropped dropped) {
    switch (dropped) {
        case Dropped::CentreHole:
            return "hole";
        case Dropped::Screws:
            return "screws";
    }
    return {};
}

std::string_view holeTypeLabel(document::HoleType type) {
    switch (type) {
        case HoleType::None:
            return "None";
        case HoleType::Round:
            return "Round";
        case HoleType::DFlat:
            return "D-flat";
        case HoleType::DoubleD:
            return "Double-D";
        case HoleType::Keyway:
            return "Keyway (DIN 6885)";
        case HoleType::Hex:
            return "Hex";
        case HoleType::Square:
            return "Square";
        case HoleType::NutTrap:
            return "Nut traps (ISO 4032)";
    }
    return {};
}

HoleShape holeShape(const Hole& hole, std::optional<KeySize> key) {
    const double a = hole.angle.value_or(0);
    const auto turnedBy = [a](HoleShape shape) {
        for (Loop& loop : shape.loops) loop = turned(std::move(loop), a);
        return shape;
    };
    switch (hole.type) {
        case HoleType::None:
            return {};
        case HoleType::Round: {
            const double rho = boreDiameter(hole) / 2;
            return {.loops = {circleLoop({}, rho)}, .extent = rho};
        }
        case HoleType::DFlat:
            return turnedBy(dFlat(hole));
        case HoleType::DoubleD:
            return turnedBy(doubleD(hole));
        case HoleType::Keyway:
            return turnedBy(keyway(hole, key));
        case HoleType::Hex: {
            const double r = acrossFlats(hole) / std::sqrt(3.0);
            return {.loops = {regularPolygon({}, r, 6, a + kPi / 6)}, .extent = r};
        }
        case HoleType::Square: {
            const double r = acrossFlats(hole) / std::sqrt(2.0);
            return {.loops = {regularPolygon({}, r, 4, a + kPi / 4)}, .extent = r};
        }
        case HoleType::NutTrap:
            return nutTraps(hole, a);
    }
    return {};
}

HoleSet holeSet(const Hole& hole, const document::Screws& screws, const HoleLimits& limits,
                std::optional<KeySize> key) {
    // An absent limit leaves all the room there is. A limit of zero or less leaves none: even
    // the smallest hole reaches past it. A limit that is not a number fits nothing either, as
    // every comparison with it fails.
    const double rMax = limits.rMax.value_or(std::numeric_limits<double>::infinity());
    const bool anyRoom = !limits.rMax || rMax > 0;
    const auto within = [&](double reach) { return anyRoom && reach <= rMax; };
    const double wall = limits.wall > 0 ? limits.wall : kDefaultWall;
    const double rMin = std::max(0.0, limits.rMin);

    HoleSet out;
    double reach = 0;  // how far the kept holes reach so far

    if (hole.type != HoleType::None) {
        HoleShape shape = holeShape(hole, key);
        bool fits = within(shape.extent);
        if (hole.type == HoleType::NutTrap) {
            // Nuts on a bolt circle are judged like screw holes, each by the circle through its
            // corners: neighbours keep the wall between them, and the ring of nuts keeps the
            // wall from the centre bore.
            const NutLayout nuts = nutLayout(hole);
            if (nuts.ring > 0) {
                const bool spaced =
                    nuts.n == 1 || 2 * nuts.ring * std::sin(kPi / nuts.n) >= 2 * nuts.h + wall;
                const bool clearOfBore =
                    nuts.bore <= 0 || nuts.ring - nuts.h >= nuts.bore / 2 + wall;
                fits = fits && spaced && clearOfBore;
            }
        }
        if (fits) {
            out.loops = std::move(shape.loops);
            out.key = shape.key;
            reach = shape.extent;
        } else {
            out.dropped.push_back(Dropped::CentreHole);
        }
    }
    out.centre = reach;

    const int n = screws.count;
    const double r = screws.r, d = screws.d;
    if (n >= 1 && r > 0 && d > 0) {
        const bool spaced = n == 1 || 2 * r * std::sin(kPi / n) >= d + wall;
        const bool fits = within(r + d / 2) && r - d / 2 >= std::max(reach, rMin) + wall && spaced;
        if (fits) {
            for (int i = 0; i < n; ++i) {
                const double theta = screws.angle + i * 2 * kPi / n;
                out.loops.push_back(circleLoop({r * std::cos(theta), r * std::sin(theta)}, d / 2));
            }
            reach = std::max(reach, r + d / 2);
            out.screwBand = ScrewBand{.rIn = r - d / 2, .rOut = r + d / 2};
        } else {
            out.dropped.push_back(Dropped::Screws);
        }
    }
    out.extent = reach;
    return out;
}

}  // namespace dentara::catalogues
