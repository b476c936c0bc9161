/*
 * Computes the property panel's numbers without widgets: a text signature of the selection, module
 * steps, angle wrapping, and bolt-circle and hub proposals. The functions share no state.
 * freeBand's result feeds proposedScrews and withScrewCount, and withScrewCount calls
 * proposedScrews for its fallbacks.
 */
#include "desktop/rules/panel_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "core/document/enum_text.h"

namespace dentara::ui {

namespace {

using document::toString;

// Lists the hole type of each hole in the object's params, each followed by a comma. That is one
// for a gear, sun then planet for a planetary set, one per wheel for chains and belts, and none
// for other kinds.
std::string holeTypes(const document::Object& object) {
    std::string types;
    auto add = [&](const document::Hole& hole) {
        types.append(toString(hole.type)).push_back(',');
    };
    std::visit(
        [&](const auto& p) {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, document::GearParams>) add(p.hole);
            if constexpr (std::is_same_v<P, document::PlanetaryParams>) {
                add(p.sunHole);
                add(p.planetHole);
            }
            if constexpr (std::is_same_v<P, document::ChainParams> ||
                          std::is_same_v<P, document::BeltParams>)
                for (const auto& wheel : p.wheels) add(wheel.hole);
        },
        object.params);
    return types;
}

// Rounds to the nearest 0.5; for example, 7.3 gives 7.5 and 7.2 gives 7.0.
double roundToHalf(double value) {
    return std::round(value * 2) / 2;
}

}  // namespace

std::string panelSignature(const document::Document& doc, document::ViewMode mode) {
    const std::string_view units = toString(doc.settings.unitSystem);
    const std::string_view view = toString(mode);
    std::string s;
    // Every part is followed by "|", so that neighbouring parts never run together.
    auto part = [&s](std::string_view text) { s.append(text).push_back('|'); };
    const document::Object* object =
        doc.selectedId ? document::findObject(doc, *doc.selectedId) : nullptr;
    // With no selection, or a selected id no longer found, only the drive count, units and view
    // mode make up the signature.
    if (!object) {
        part("none");
        part(std::to_string(doc.drives.size()));
        part(units);
        s.append(view);
        return s;
    }
    part(std::to_string(object->id.value));
    part(toString(document::kindOf(*object)));
    const document::Object* parent = document::parentOf(doc, object->id);
    // Missing parts are written as "-" or left empty but still followed by "|", so every later
    // part keeps its position.
    part(parent ? toString(document::kindOf(*parent)) : "-");
    part(object->connection ? toString(*object->connection) : "-");
    std::string roles;
    // Roles are listed only for planetary sets, one per member in kMembers order.
    if (const auto* set = std::get_if<document::PlanetaryParams>(&object->params))
        for (document::Member member : document::kMembers)
            roles.append(toString(document::roleOf(set->roles, member))).push_back(',');
    part(roles);
    part(holeTypes(*object));
    part(units);
    const auto* belt = std::get_if<document::BeltParams>(&object->params);
    part(belt ? std::string_view(belt->belt) : std::string_view());
    const auto* chain = std::get_if<document::ChainParams>(&object->params);
    part(chain ? std::string_view(chain->chain) : std::string_view());
    std::string hubs;
    if (chain)
        for (const auto& wheel : chain->wheels)
            hubs.append(toString(wheel.hub.side)).push_back(',');
    part(hubs);
    const auto* rack = std::get_if<document::RackParams>(&object->params);
    part(rack ? toString(rack->display) : std::string_view());
    std::string drives;
    // The whole document's drive ids and load modes are included, even when the selected object is
    // not driven.
    for (const document::Drive& drive : doc.drives) {
        drives.append(std::to_string(drive.id.value)).push_back(':');
        drives.append(toString(drive.load.mode)).push_back(',');
    }
    part(drives);
    part(std::to_string(doc.objects.size()));
    part(view);
    // The helix form ends the string with no trailing "|", as the view does in the no-selection
    // branch.
    s.append(toString(document::helixOf(*object).form));
    return s;
}

double moduleStep(double module, int direction, bool imperial) {
    if (imperial) {
        // For example, module 2.54 gives P 10 and a step of 0.5; "+" gives P 9.5 and a module of
        // 25.4/9.5 ≈ 2.674. P is floored at 0.5, so the module never exceeds 50.8.
        const double pitch = 25.4 / module;
        const double step = pitch <= 5 ? 0.2 : pitch <= 10 ? 0.5 : 1;
        const double next = pitch - direction * step;
        return 25.4 / std::max(0.5, next);
    }
    double next = module;
    if (direction > 0)
        next += module < 1 ? 0.1 : module < 2 ? 0.2 : 1;
    else
        next -= module > 2 ? 1 : module > 1 ? 0.2 : 0.1;
    // For example, module 1.9 with "–" takes 0.2 and gives 1.7. At 0.1, "–" reaches 0 and is held
    // at 0.05. Rounding to 0.01 removes floating drift from repeated clicks.
    return std::max(0.05, std::round(next * 100) / 100);
}

double wrapAngle(double angle) {
    // NaN and infinite angles become 0 instead of passing through.
    if (!std::isfinite(angle)) return 0;
    constexpr double turn = 2 * std::numbers::pi;
    double wrapped = std::remainder(angle, turn);  // into −π … π
    // remainder can return exactly −π; moving that to +π makes the range (−π, π].
    if (wrapped <= -std::numbers::pi) wrapped += turn;
    return wrapped;
}

FreeBand freeBand(double outer, std::optional<double> inner, double centre, double module) {
    // The wall is at least 0.8. For example, with module 3 the wall is 1.2 and the margin 2.4, so
    // outer 30, no inner and centre 5 give a band from 6.2 to 26.4.
    const double wall = std::max(0.8, 0.4 * module);
    const double margin = 0.8 * module;
    double lo = centre;
    // The inner edge uses whichever is further out: the centre hole, or the inner radius plus the
    // margin.
    if (inner) lo = std::max(lo, *inner + margin);
    return {.lo = lo + wall, .hi = outer - margin - wall};
}

document::Screws proposedScrews(const FreeBand& band) {
    const double width = band.width();
    // For example, the band 6.2 to 26.4 gives r 16.3 and d = min(3, 18.18) = 3. An empty band has
    // width 0 and gives d 0 at r = lo.
    return {.r = band.lo + width / 2, .d = std::min(3.0, 0.9 * width)};
}

document::Screws withScrewCount(document::Screws screws, int count, const FreeBand& band) {
    const document::Screws proposal = proposedScrews(band);
    screws.count = count;
    // A set diameter is kept only when it is not larger than the proposal; a zero or negative one
    // takes the proposal.
    screws.d = std::min(screws.d > 0 ? screws.d : proposal.d, proposal.d);
    // The radius is kept only when it is positive and the whole hole, r ± d/2, lies within lo to
    // hi.
    const bool fits =
        screws.r > 0 && screws.r - screws.d / 2 >= band.lo && screws.r + screws.d / 2 <= band.hi;
    if (!fits) screws.r = proposal.r;
    return screws;
}

document::Hub withHubSide(document::Hub hub, document::HubSide side, double rMin, double rMax,
                          double body, double overPlates) {
    hub.side = side;
    // Choosing no hub changes only the side; the diameter and width stay as they are.
    if (side == document::HubSide::None) return hub;
    // The negated comparisons also treat NaN as unset. For example, rMin 4 and rMax 10 give max(6,
    // 7.2) = 7.2, so 2 × 7.2 = 14.4, rounded to 14.5.
    if (!(hub.d > 0)) hub.d = roundToHalf(2 * std::min(rMax, std::max(rMin + 2, 1.8 * rMin)));
    if (!(hub.w > body)) hub.w = roundToHalf(std::max(body, overPlates));
    return hub;
}

}  // namespace dentara::ui
