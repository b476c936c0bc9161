// Decoration records by kind of wheel. Labels go into the ring of free material between the
// centre hole and the roots (a ring gear: between the roots and the rim), split in two where a
// bolt circle crosses it.
#include "scene/wheel_decor.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "core/units/format.h"
#include "scene/labels.h"

namespace dentara::scene {

namespace {

// Half-length of the centre mark on rings and on wheels of chain and belt sets, mm.
constexpr double kSetMark = 3;
// First-tooth marker radius of a toothed wheel, in modules.
constexpr double kMarkerModules = 0.39;

// The free ring from `inner` to `outer`, in two where the holes' bolt circle crosses it.
std::vector<Band> bands(double inner, double outer, const catalogues::HoleSet* holes) {
    if (holes && holes->screwBand)
        return {{inner, holes->screwBand->rIn}, {holes->screwBand->rOut, outer}};
    return {{inner, outer}};
}

double holeExtent(const catalogues::HoleSet* holes) {
    return holes ? holes->centre : 0;
}

// Centre mark of a gear: small gears get a small cross, none longer than 4 mm.
double gearMark(double r) {
    return std::max(1.6, std::min(4.0, 0.12 * r));
}

// The label of a gear, sun or planet: inside its roots, nearer the roots than the bore.
std::optional<Label> innerLabel(const std::string& text, double m, double rf,
                                const catalogues::HoleSet* holes) {
    const double s = std::min(1.5, m / 3) * 0.7;
    return fitLabel(text, bands(holeExtent(holes), rf, holes), s, 0.85 * rf - 3 * s);
}

// The label of a ring: centred between its roots and its rim.
std::optional<Label> rimLabel(const std::string& text, double m, double rf, double rOut,
                              const catalogues::HoleSet* holes) {
    return fitLabel(text, bands(rf, rOut, holes), std::min(1.5, m / 3) * 0.9);
}

Marker markerAt(double radius, double angle, double r) {
    return {.x = radius * std::cos(angle), .y = radius * std::sin(angle), .r = r};
}

Decor gearDecor(const document::Object& object, const pass::GearGeometry& g,
                const units::UnitContext& context) {
    const double m = g.g->m;
    return {
        .guides = {{GuideClass::Root, g.rf},
                   {GuideClass::Base, g.rb},
                   {GuideClass::Ref, g.r},
                   {GuideClass::Tip, g.ra}},
        .marker = markerAt(g.r, 0, kMarkerModules * m),
        .label = innerLabel(labelText(object, LabelKind::Gear, context), m, g.rf, g.holes.get()),
        .mark = gearMark(g.r),
        .member = "body",
        .hub = 0};
}

Decor internalDecor(const document::Object& object, const pass::InternalGeometry& g,
                    const units::UnitContext& context) {
    const double m = g.g->m;
    const int N = std::max(1, g.g->N);
    return {.guides = {{GuideClass::Root, g.rf},
                       {GuideClass::Base, g.rb},
                       {GuideClass::Ref, g.r},
                       {GuideClass::Tip, g.ra}},
            .marker = markerAt((g.ra + g.rf) / 2, std::numbers::pi / N, kMarkerModules * m),
            .label = rimLabel(labelText(object, LabelKind::Internal, context), m, g.rf, g.rOut,
                              g.holes.get()),
            .mark = gearMark(g.r),
            .member = "body",
            .hub = 0};
}

std::vector<Decor> planetaryDecor(const document::Object& object,
                                  const solver::PlanetaryGeometry& p,
                                  const units::UnitContext& context) {
    if (!p.set) return {};
    const geometry::InternalGear& ring = p.set->ring;
    const geometry::ExternalGear& sun = p.set->sun;
    const geometry::ExternalGear& planet = p.set->planet;
    const double m = sun.m;
    std::vector<Decor> decor;
    decor.push_back({.guides = {{GuideClass::Root, ring.rf},
                                {GuideClass::Ref, ring.r},
                                {GuideClass::Tip, ring.ra}},
                     .marker = markerAt((ring.ra + ring.rf) / 2,
                                        std::numbers::pi / std::max(1, ring.N), kMarkerModules * m),
                     .label = rimLabel(labelText(object, LabelKind::Ring, context), m, ring.rf,
                                       ring.rOut, p.ringHoles.get()),
                     .mark = kSetMark,
                     .member = "ring",
                     .hub = 0});
    // Suns and planets have no upper cap on their centre marks, unlike a gear's.
    decor.push_back({.guides = {{GuideClass::Root, sun.rf},
                                {GuideClass::Ref, sun.r},
                                {GuideClass::Tip, sun.ra}},
                     .marker = markerAt(sun.r, 0, kMarkerModules * m),
                     .label = innerLabel(labelText(object, LabelKind::Sun, context), m, sun.rf,
                                         p.sunHoles.get()),
                     .mark = std::max(1.6, 0.12 * sun.r),
                     .member = "sun",
                     .hub = 0});
    const std::optional<Label> planetLabel = innerLabel(
        labelText(object, LabelKind::Planet, context), m, planet.rf, p.planetHoles.get());
    for (std::size_t i = 0; i < p.angles.size(); ++i)
        decor.push_back({.guides = {},
                         .marker = markerAt(planet.r, 0, kMarkerModules * m),
                         .label = planetLabel,
                         .mark = std::max(1.6, 0.12 * planet.r),
                         .member = "planet:" + std::to_string(i),
                         .hub = 0});
    return decor;
}

std::vector<Decor> chainDecor(const document::Object& object, const solver::ChainGeometry& c,
                              const units::UnitContext& context) {
    if (!c.wheels[0] || !c.wheels[1]) return {};
    const double p = c.chain.p;
    const int NA = c.wheels[0]->N, NB = c.wheels[1]->N;
    // Only one wheel is labelled: A with the pitch when it is the larger, else B without it.
    const std::size_t labelled = NA >= NB ? 0 : 1;
    std::string extra = "N=" + std::to_string(NA) + "/" + std::to_string(NB);
    if (labelled == 0) extra += " P=" + units::formatQuantity(p, units::Quantity::Length, context);
    const std::string text = labelText(object, LabelKind::Wheel, context, extra);

    std::vector<Decor> decor;
    for (std::size_t w = 0; w < 2; ++w) {
        const geometry::Sprocket& s = *c.wheels[w];
        const double size = std::max(0.8, p / 12);
        Decor d{
            .guides = {{GuideClass::Root, s.rf}, {GuideClass::Ref, s.R}, {GuideClass::Tip, s.ra}},
            .marker = markerAt(s.rf - 0.35 * p, 0, 0.09 * p),
            .label = std::nullopt,
            .mark = kSetMark,
            .member = w == 0 ? "A" : "B",
            .hub = 0};
        if (w == labelled)
            d.label = fitLabel(text, bands(holeExtent(c.holes[w].get()), s.rf, c.holes[w].get()),
                               size, 0.8 * s.rf - 3 * size);
        decor.push_back(std::move(d));
    }
    return decor;
}

std::vector<Decor> beltDecor(const solver::BeltGeometry& b) {
    std::vector<Decor> decor;
    for (std::size_t w = 0; w < 2; ++w) {
        if (!b.wheels[w]) return {};
        const geometry::Pulley& pulley = *b.wheels[w];
        const double R = pulley.R > 0 ? pulley.R : pulley.Ro;
        const double Ro = pulley.Ro > 0 ? pulley.Ro : pulley.R;
        const double markerRadius = pulley.rf > 0 ? 0.75 * pulley.rf : 0.75 * pulley.R;
        decor.push_back({.guides = {{GuideClass::Ref, R}, {GuideClass::Tip, pulley.Ro}},
                         .marker = markerAt(markerRadius, 0, std::max(0.4, 0.04 * Ro)),
                         .label = std::nullopt,
                         .mark = kSetMark,
                         .member = w == 0 ? "A" : "B",
                         .hub = 0});
    }
    return decor;
}

}  // namespace

std::vector<Decor> decorFor(const document::Object& object, const pass::ObjectGeometry& geometry,
                            const units::UnitContext& context) {
    const document::Kind kind = document::kindOf(object);
    if (const auto* g = std::get_if<pass::GearGeometry>(&geometry);
        g && g->g && kind == document::Kind::Gear)
        return {gearDecor(object, *g, context)};
    if (const auto* g = std::get_if<pass::InternalGeometry>(&geometry);
        g && g->g && kind == document::Kind::Internal)
        return {internalDecor(object, *g, context)};
    if (const auto* p = std::get_if<solver::PlanetaryGeometry>(&geometry);
        p && kind == document::Kind::Planetary)
        return planetaryDecor(object, *p, context);
    if (const auto* c = std::get_if<solver::ChainGeometry>(&geometry);
        c && kind == document::Kind::Chain)
        return chainDecor(object, *c, context);
    if (const auto* b = std::get_if<solver::BeltGeometry>(&geometry);
        b && kind == document::Kind::Belt)
        return beltDecor(*b);
    return {};
}

}  // namespace dentara::scene
