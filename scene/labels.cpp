// Label texts and label fitting. Values use the interface's fixed-decimals format; "*" stands
// before an id because the font has no "#".
#include "scene/labels.h"

#include <algorithm>
#include <variant>

#include "core/units/conversions.h"
#include "core/units/format.h"
#include "scene/stroke_font.h"

namespace dentara::scene {

namespace {

using units::degrees;
using units::formatNumber;

constexpr double kMmPerInch = 25.4;

// The pitch diameter in the unit system: "30mm" in metric, "1.181" (inches, no unit) in
// imperial.
std::string diameterText(double D, const units::UnitContext& context) {
    if (context.unitSystem == units::UnitSystem::Imperial) return formatNumber(D / kMmPerInch, 3);
    return formatNumber(D, 2) + "mm";
}

std::string degreeText(double radians) {
    return formatNumber(degrees(radians), 2);
}

std::string namePrefix(const document::Object& object) {
    // An unnamed object gets no prefix, so its text starts at the id; a named one gets its name
    // and one blank.
    return object.name.empty() ? std::string() : object.name + " ";
}

std::string idText(const document::Object& object) {
    // The marker is made as a one-character string and the id's decimal digits are appended to it,
    // so id 7 gives "*7".
    std::string text(1, '*');
    return text.append(std::to_string(object.id.value));
}

// A gear or an internal gear: identity, module (metric) or diametral pitch (imperial), teeth,
// pitch diameter and pressure angle.
std::string toothedText(const document::Object& object, int N, double module, double pressureAngle,
                        const units::UnitContext& context) {
    // D is taken from the transverse module that transverseValues gives, while the M or P figure
    // shows the `module` passed in; a transverse module of 2 with N 15 gives D 30.
    const double D = document::transverseValues(object).m * N;
    std::string text = namePrefix(object) + idText(object);
    // Imperial labels show diametral pitch in place of module: P = 25.4 / module, so module 2
    // gives P=12.70.
    if (context.unitSystem == units::UnitSystem::Imperial)
        return text + " N=" + std::to_string(N) + " Pitch D=" + diameterText(D, context) +
               " P=" + formatNumber(kMmPerInch / module, 2) + " PA=" + degreeText(pressureAngle);
    return text + " M" + formatNumber(module, 2) + " N=" + std::to_string(N) +
           " D=" + diameterText(D, context) + " PA=" + degreeText(pressureAngle);
}

std::string ringText(const document::Object& object, const document::PlanetaryParams& params,
                     const units::UnitContext& context) {
    const double D = document::transverseValues(object).m * params.ringN;
    std::string text = namePrefix(object) + "Planetary Gearset - " + idText(object) + " Ring - ";
    // Only metric ring labels carry the module figure; the imperial ring text has no pitch figure
    // at all.
    if (context.unitSystem != units::UnitSystem::Imperial)
        text.append("M").append(formatNumber(params.module, 2)).append(" ");
    return text + "N=" + std::to_string(params.ringN) + " D=" + diameterText(D, context) +
           " PA=" + degreeText(params.pressureAngle);
}

// One band's fit with margin factor i, following the text's own vertical extent so that a text
// without descenders sits centred on its ink.
std::optional<Label> fitBand(std::string_view text, VerticalExtent e, Band band, double maxSize,
                             std::optional<double> preferred, double i) {
    // A band whose outer radius lies inside its inner one counts as width 0, so it can never fit.
    const double w = std::max(0.0, band.outer - band.inner);
    const double inkHeight = e.high - e.low;
    // The ink plus a margin of i ink heights on each side must fill the width: with w 6, i 1 and
    // ink height 2, size is 6 / 3 / 2 = 1, capped at maxSize; text with no ink height takes
    // maxSize when the band has width.
    const double size =
        inkHeight > 0 ? std::min(maxSize, w / (1 + 2 * i) / inkHeight) : (w > 0 ? maxSize : 0);
    // Also rejects a NaN size.
    if (!(size > 0)) return std::nullopt;
    const double margin = i * inkHeight * size;
    // Shifts the font's middle line so that the ink's own middle, not the middle line, lies at the
    // band's middle.
    const double centred =
        (band.inner + band.outer) / 2 - ((e.low + e.high) / 2 - kFontMiddle) * size;
    // The largest and smallest middle-line radii that keep the ink and its margin inside the band.
    const double highest = band.outer - margin - (e.high - kFontMiddle) * size;
    const double lowest = band.inner + margin - (e.low - kFontMiddle) * size;
    const double radius =
        preferred ? std::clamp(*preferred, std::min(lowest, highest), highest) : centred;
    return Label{.text = std::string(text), .radius = radius, .size = size};
}

}  // namespace

std::string labelText(const document::Object& object, LabelKind kind,
                      const units::UnitContext& context, std::string_view extra) {
    const auto* gear = std::get_if<document::GearParams>(&object.params);
    const auto* internal = std::get_if<document::InternalParams>(&object.params);
    const auto* planetary = std::get_if<document::PlanetaryParams>(&object.params);
    // Gear and Internal kinds both accept either parameter type; any kind whose parameters are
    // missing breaks out to the bare id.
    switch (kind) {
        case LabelKind::Gear:
        case LabelKind::Internal:
            if (gear)
                return toothedText(object, gear->N, gear->module, gear->pressureAngle, context);
            if (internal)
                return toothedText(object, internal->N, internal->module, internal->pressureAngle,
                                   context);
            break;
        case LabelKind::Ring:
            if (planetary) return ringText(object, *planetary, context);
            break;
        case LabelKind::Sun:
            // Sun and planet labels carry no name prefix and only their own tooth count.
            if (planetary) return idText(object) + " Sun - N=" + std::to_string(planetary->sunN);
            break;
        case LabelKind::Planet:
            if (planetary)
                return idText(object) + " Planet - N=" + std::to_string(planetary->planetN);
            break;
        case LabelKind::Wheel:
            // A chain wheel label ignores the parameters and only appends `extra`.
            return namePrefix(object) + idText(object) + " " + std::string(extra);
    }
    return idText(object);
}

std::optional<Label> fitLabel(std::string_view text, const std::vector<Band>& bands, double maxSize,
                              std::optional<double> preferred) {
    const VerticalExtent extent = textExtent(text);
    // The full margin is tried first; its best band is used only when it reaches kMinLabelSize,
    // otherwise the half margin is tried.
    for (const double i : {1.0, 0.5}) {
        std::optional<Label> best;
        for (const Band& band : bands) {
            auto fit = fitBand(text, extent, band, maxSize, preferred, i);
            // Strictly larger replaces, so the earlier band keeps a tie.
            if (fit && (!best || fit->size > best->size)) best = std::move(fit);
        }
        if (best && best->size >= kMinLabelSize) return best;
    }
    return std::nullopt;
}

}  // namespace dentara::scene
