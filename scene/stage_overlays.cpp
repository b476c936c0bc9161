// State classes and the two overlays.
#include "scene/stage_overlays.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/solver/readouts.h"
#include "core/units/format.h"
#include "scene/stroke_font.h"

namespace dentara::scene {

namespace {

using document::Connection;

constexpr double kPi = std::numbers::pi;
// Distances shorter than this (mm) get no dimension.
constexpr double kMinDimension = 1e-6;
// How far figures stand off their anchor, pixels: arcs' and radii's, and centre lines'.
constexpr double kArcLift = 12;
constexpr double kLineLift = 16;
// Dimension figures are laid out with this character spacing, font units.
constexpr double kDimensionSpacing = 2;

// The figure `text` centred on `anchor`, turned to `phi` (flipped so that it never reads upside
// down) and lifted `lift` mm along its own upward direction.
void addFigure(DimensionOverlay& overlay, const std::string& text, Point anchor, double phi,
               double lift, double px) {
    // Turning by π any angle outside [−π/2, π/2] keeps the text's reading direction pointing
    // rightwards; 2.0 rad becomes about 5.14 rad.
    if (phi > kPi / 2 || phi < -kPi / 2) phi += kPi;
    // Font units to mm: kDimensionTextScale pixels per font unit times px mm per pixel.
    const double scale = kDimensionTextScale * px;
    const LaidOutText laid = layoutTextScaled(text, scale, kDimensionSpacing);
    const Point ex{std::cos(phi), std::sin(phi)}, ey{-ex.y, ex.x};
    // Lifts along ey, steps back half the laid-out width along ex, and lowers by kFontMiddle font
    // units, so the text's middle is centred on the lifted anchor.
    const Point origin = anchor + ey * lift - ex * (laid.width / 2) - ey * (kFontMiddle * scale);
    for (const Polyline& line : laid.lines) {
        Polyline& out = overlay.text.emplace_back();
        out.reserve(line.size());
        for (const Point p : line) out.push_back(origin + ex * p.x + ey * p.y);
    }
}

double normalAngle(double a) {
    // fmod keeps the sign of its argument, so negative results get 2π added; −π/2 becomes 3π/2.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// φ reduced into (−π, π].
double signedAngle(double a) {
    a = normalAngle(a);
    return a > kPi ? a - 2 * kPi : a;
}

void centreLine(DimensionOverlay& overlay, Point a, Point b, const units::UnitContext& units,
                double px) {
    const double d = distance(a, b);
    // Written with a negation so that a NaN distance is also rejected.
    if (!(d >= kMinDimension)) return;
    overlay.lines.push_back({a, b});
    const std::string text = units::formatQuantity(d, units::Quantity::Length, units, 3);
    addFigure(overlay, text, (a + b) * 0.5, std::atan2(b.y - a.y, b.x - a.x), kLineLift * px, px);
}

void planetaryDimensions(DimensionOverlay& overlay, const solver::ObjectState& set,
                         std::span<const double> thetas, const units::UnitContext& units,
                         double px) {
    const solver::PlanetaryState& ps = *set.planetary;
    const double a = ps.a;
    // No figures without planets, or with a carrier radius that is too small or NaN.
    if (ps.planets.empty() || !(a >= kMinDimension)) return;
    std::vector<double> phis;
    for (const solver::PlanetState& planet : ps.planets)
        phis.push_back(normalAngle(solver::valueAt(planet.phi, thetas)));
    // Planet angles at the current drive angles, in [0, 2π) and sorted, so neighbours in the
    // vector are neighbours round the carrier.
    std::sort(phis.begin(), phis.end());
    const Point centre{set.x, set.y};
    const Point first{std::cos(phis[0]), std::sin(phis[0])};
    // The carrier radius is written halfway along the radius to the first planet, in that radius's
    // direction.
    addFigure(overlay, units::formatQuantity(a, units::Quantity::Length, units, 3),
              centre + first * (a / 2), phis[0], kArcLift * px, px);
    if (phis.size() < 2) return;
    // Two planets get one arc, from the first to the second; three or more get an arc to each next
    // planet, the last wrapping back to the first.
    const std::size_t arcs = phis.size() == 2 ? 1 : phis.size();
    for (std::size_t i = 0; i < arcs; ++i) {
        const double from = phis[i];
        double to = phis[(i + 1) % phis.size()];
        // Wraps the end past 2π so the arc runs counter-clockwise: from 4.0 to 1.0 becomes 4.0 to
        // about 7.28, a span of about 3.28 rad; equal angles give a full turn.
        if (to <= from) to += 2 * kPi;
        overlay.arcs.push_back(geometry::arcSegmentsAt(centre.x, centre.y, a, from, to));
        const double mid = (from + to) / 2;
        const Point at = centre + Point{std::cos(mid), std::sin(mid)} * a;
        // The figure lies along the arc's tangent at its middle, reduced into (−π, π] so that
        // addFigure's flip test applies.
        addFigure(overlay, units::formatQuantity(to - from, units::Quantity::Angle, units, 1), at,
                  signedAngle(mid + kPi / 2), kArcLift * px, px);
    }
}

}  // namespace

ObjectClasses classesOf(const document::Document& doc, const solver::Kinematics& kin, ObjectId id) {
    ObjectClasses c;
    // A selection that names no existing object counts as nothing selected.
    const std::optional<ObjectId> selected =
        doc.selectedId && document::findObject(doc, *doc.selectedId) ? doc.selectedId
                                                                     : std::nullopt;
    c.selected = selected == id;
    if (selected) {
        const document::Object* self = document::findObject(doc, id);
        const document::Object* parent = document::parentOf(doc, *selected);
        // Related means the selected object itself, a child of it, or its parent.
        c.related =
            c.selected || (self && self->parentId == selected) || (parent && parent->id == id);
    }
    switch (doc.settings.visibility) {
        case document::Visibility::All:
            break;
        case document::Visibility::Object:
            c.dimmed = !c.selected;
            break;
        case document::Visibility::Level: {
            const auto levelOf = [&kin](ObjectId of) {
                const solver::ObjectState* s = solver::stateOf(kin, of);
                // An object with no solved state counts as level 0.
                return s ? s->level : 0;
            };
            c.dimmed = levelOf(id) != (selected ? levelOf(*selected) : 0);
            break;
        }
    }
    return c;
}

LineOfAction lineOfAction(const document::Document& doc, const pass::GeometryResult& geo,
                          const solver::Kinematics& kin, std::span<const double> thetas) {
    LineOfAction loa;
    for (const auto& [child, pair] : geo.pairs) {
        const auto contacts = solver::pairContacts(doc, geo, kin, child, thetas);
        // Pairs for which pairContacts gives nothing add neither a line nor contacts.
        if (!contacts) continue;
        loa.lines.push_back({contacts->line.start, contacts->line.end});
        loa.contacts.insert(loa.contacts.end(), contacts->points.begin(), contacts->points.end());
    }
    return loa;
}

DimensionOverlay dimensionOverlay(const document::Document& doc, const pass::GeometryResult& geo,
                                  const solver::Kinematics& kin, std::span<const double> thetas,
                                  const units::UnitContext& units, double px) {
    DimensionOverlay overlay;
    if (!doc.selectedId) return overlay;
    const document::Object* object = document::findObject(doc, *doc.selectedId);
    const solver::ObjectState* state = solver::stateOf(kin, *doc.selectedId);
    // px must be positive, and not NaN, because every figure is scaled by it.
    if (!object || !state || !(px > 0)) return overlay;
    const Point centre{state->x, state->y};

    if (state->planetary) planetaryDimensions(overlay, *state, thetas, units, px);
    if (object->connection == Connection::Mesh && object->parentId)
        if (const solver::ObjectState* parent = solver::stateOf(kin, *object->parentId))
            centreLine(overlay, {parent->x, parent->y}, centre, units, px);
    for (const document::Object* child : document::childrenOf(doc, object->id))
        if (child->connection == Connection::Mesh)
            if (const solver::ObjectState* c = solver::stateOf(kin, child->id))
                centreLine(overlay, centre, {c->x, c->y}, units, px);
    // A wheel set's line runs from its centre to the point (bx, by) of its state.
    if (state->wheelSet && geo.objects.contains(object->id))
        centreLine(overlay, centre, {state->wheelSet->bx, state->wheelSet->by}, units, px);
    return overlay;
}

}  // namespace dentara::scene
