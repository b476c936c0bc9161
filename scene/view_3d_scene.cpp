// The 3-D view's level and decoration groups.
#include "scene/view_3d_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/stroke_font.h"

namespace dentara::scene {

namespace {

constexpr double kPi = std::numbers::pi;

// The 2-D stage's guide styles: opacity and dash pattern in screen pixels.
struct GuideStyle {
    double alpha, on, off;
};

// Reference circles are drawn half opaque with long dashes (6 on, 4 off), and base circles fainter
// with short ones. Tip, root and any other kind fall through to a faint dotted 1-on, 3-off line at
// 0.2.
GuideStyle guideStyle(GuideClass kind) {
    switch (kind) {
        case GuideClass::Ref:
            return {0.5, 6, 4};
        case GuideClass::Base:
            return {0.3, 2, 3};
        case GuideClass::Tip:
        case GuideClass::Root:
            break;
    }
    return {0.2, 1, 3};
}

// Gives count + 1 points. The last angle index wraps to 0 through the modulo, so the end repeats
// the start exactly and closes the line. `count` must be positive.
Polyline circle(Point centre, double radius, int count) {
    Polyline line;
    line.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        const double a = 2 * kPi * (i % count) / count;
        line.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return line;
}

// The marks' alpha: the centre mark is a little faint, the marker and label solid.
constexpr double kCentreMarkAlpha = 0.85;
constexpr double kMarkCircle = 0.35;  // the centre mark's circle, in arm lengths

}  // namespace

// Keeps `previous` when nothing is selected or the selection has no kinematic state, so the shown
// level does not jump.
int shownLevel(const document::Document& doc, const solver::Kinematics& kin, int previous) {
    if (!doc.selectedId) return previous;
    const solver::ObjectState* state = solver::stateOf(kin, *doc.selectedId);
    return state ? state->level : previous;
}

// Objects in the order without a state are left out.
std::vector<ObjectId> levelObjects(const solver::Kinematics& kin, int level) {
    std::vector<ObjectId> ids;
    for (const ObjectId id : kin.order)
        if (const solver::ObjectState* s = solver::stateOf(kin, id); s && s->level == level)
            ids.push_back(id);
    return ids;
}

// c is half the angle of a chord whose sagitta is t, from cos c = 1 − t/r, and π/c chords cover
// the circle. For r = 10 and t = 0.01, c ≈ 0.0447, which gives 70.25 and rounds up to 71 points.
// Taking the larger of ρ and t keeps the acos argument at or above 0. A radius at or below t gives
// c = π/2 and 2 points, which the clamp raises to 24. A non-positive tolerance is taken as 0.01.
int circlePoints(double radius, double tolerance) {
    const double t = tolerance > 0 ? tolerance : 0.01;
    const double c = std::acos(1 - t / std::max(radius, t));
    const double n = c > 0 ? std::ceil(kPi / c) : kMaxCirclePoints;
    return static_cast<int>(std::clamp(n, double(kMinCirclePoints), double(kMaxCirclePoints)));
}

// A fan of `count` triangles, each the centre and two successive rim points, three points per
// triangle. A count of 0 gives none.
std::vector<Point> diskTriangles(Point centre, double radius, int count) {
    std::vector<Point> out;
    out.reserve(static_cast<std::size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
        const double a0 = 2 * kPi * i / count, a1 = 2 * kPi * (i + 1) / count;
        out.push_back(centre);
        out.push_back({centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)});
        out.push_back({centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1)});
    }
    return out;
}

// The groups come in a fixed order: guides, centre mark, marker, then label. Each guide is a group
// of its own, since alpha and dashes vary by kind.
std::vector<DecorGroup> wheelDecorGroups(const Decor& decor, double tolerance) {
    std::vector<DecorGroup> groups;
    for (const Guide& g : decor.guides) {
        // Skips zero, negative and NaN radii alike.
        if (!(g.radius > 0)) continue;
        const GuideStyle style = guideStyle(g.kind);
        groups.push_back({.kind = DecorKind::Guides,
                          .frame = DecorFrame::Pos,
                          .alpha = style.alpha,
                          .dashOn = style.on,
                          .dashOff = style.off,
                          .lines = {circle({}, g.radius, circlePoints(g.radius, tolerance))}});
    }
    if (decor.mark > 0) {
        // A cross with arms of length m either side of the centre, plus a circle of 0.35 m. For m
        // = 4, the arms run from −4 to 4 and the circle has radius 1.4.
        const double m = decor.mark, r = kMarkCircle * m;
        groups.push_back(
            {.kind = DecorKind::Marks,
             .frame = DecorFrame::Pos,
             .alpha = kCentreMarkAlpha,
             .lines = {
                 {{-m, 0}, {m, 0}}, {{0, -m}, {0, m}}, circle({}, r, circlePoints(r, tolerance))}});
    }
    // The marker and the label are in the spin frame, so they turn with the top face. Guides and
    // the centre mark stay put.
    if (decor.marker.r > 0)
        groups.push_back({.kind = DecorKind::Marks,
                          .frame = DecorFrame::Spin,
                          .alpha = 1,
                          .triangles = diskTriangles({decor.marker.x, decor.marker.y},
                                                     decor.marker.r, kMarkerTriangles)});
    // The label is laid out with the default arc options: centred at the top, at most 300° of arc,
    // spacing 2.
    if (decor.label)
        groups.push_back(
            {.kind = DecorKind::Labels,
             .frame = DecorFrame::Spin,
             .alpha = 1,
             .lines =
                 layoutArcText(decor.label->text, decor.label->radius, decor.label->size).lines});
    return groups;
}

// Rack guides are straight lines, one per entry, and unlike wheel guides none is filtered out.
std::vector<DecorGroup> rackDecorGroups(const RackDecor& decor) {
    std::vector<DecorGroup> groups;
    for (const RackGuide& g : decor.rack) {
        const GuideStyle style = guideStyle(g.kind);
        groups.push_back({.kind = DecorKind::Guides,
                          .frame = DecorFrame::Pos,
                          .alpha = style.alpha,
                          .dashOn = style.on,
                          .dashOff = style.off,
                          .lines = {{{decor.x0, g.y}, {decor.x1, g.y}}}});
    }
    return groups;
}

}  // namespace dentara::scene
