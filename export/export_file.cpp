// Export selection, naming and the two refusals.
#include "export/export_file.h"

#include <array>
#include <numbers>
#include <utility>
#include <variant>

#include "core/units/format.h"
#include "export/drawing.h"
#include "export/dxf_writer.h"
#include "export/svg_writer.h"
#include "views/scene/compose.h"

namespace dentara::exports {

namespace {

constexpr std::array<std::pair<Format, std::string_view>, 4> kFormats = {{
    {Format::Svg, "svg"},
    {Format::Dxf, "dxf"},
    {Format::Stl, "stl"},
    {Format::Obj, "obj"},
}};

// A chain or belt key in a file name keeps at most this many characters.
constexpr std::size_t kMaxKeyInName = 32;

units::UnitSystem unitsOf(const document::Settings& settings) {
    return settings.unitSystem == document::UnitSystem::Imperial ? units::UnitSystem::Imperial
                                                                 : units::UnitSystem::Metric;
}

// The drawing's parts at the current pose: no links, belts or rack decorations.
std::vector<scene::ScenePart> drawingParts(const ExportInput& input, ExportScope scope) {
    const scene::SceneInput scene{.doc = input.doc,
                                  .geo = input.geo,
                                  .kin = input.kin,
                                  .units = {.unitSystem = unitsOf(input.doc.settings)}};
    scene::RecordNumbers numbers;
    return drawableParts(scene::composeScene(
        scene,
        {.scope = scope == ExportScope::Selected ? scene::Scope::Selected : scene::Scope::All,
         .ids = {}},
        input.thetas, {}, numbers));
}

// A key from the document kept to letters, digits, "-" and "_": a damaged file's key must not
// be able to name another folder.
std::string keyInName(std::string_view key) {
    std::string out;
    for (const char c : key.substr(0, kMaxKeyInName)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    return out;
}

std::string moduleAndAngle(const document::Object& o, bool metric) {
    std::string text;
    if (const auto m = document::moduleOf(o))
        text += metric ? " M" + units::formatNumber(*m, 2)
                       : " P" + units::formatNumber(kMmPerInch / *m, 2);
    if (const auto alpha = document::pressureAngleOf(o))
        text += " PA" + units::formatNumber(*alpha * 180 / std::numbers::pi, 2);
    return text;
}

std::string objectStem(const ExportInput& input, const document::Object& o) {
    const bool metric = input.doc.settings.unitSystem != document::UnitSystem::Imperial;
    const std::string figures = moduleAndAngle(o, metric);
    return std::visit(
        [&](const auto& p) -> std::string {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, document::GearParams>)
                return "dn_gear N" + std::to_string(p.N) + figures;
            else if constexpr (std::is_same_v<P, document::InternalParams>)
                return "dn_internalgear N" + std::to_string(p.N) + figures;
            else if constexpr (std::is_same_v<P, document::RackParams>) {
                // The window's teeth change as the rack's gears move it along.
                const solver::ObjectState* s = solver::stateOf(input.kin, o.id);
                const int teeth =
                    s && s->rack && s->rack->window ? s->rack->window->teeth : p.teeth;
                return "dn_rack L" + std::to_string(teeth) + figures;
            } else if constexpr (std::is_same_v<P, document::PlanetaryParams>)
                return "dn_planetarygearset N" + std::to_string(p.sunN) + "-" +
                       std::to_string(p.planetN) + "-" + std::to_string(p.ringN) + figures;
            else if constexpr (std::is_same_v<P, document::ChainParams>)
                return "dn_chainwheelset N" + std::to_string(p.wheels[0].N) + "-" +
                       std::to_string(p.wheels[1].N) + " " + keyInName(p.chain);
            else
                return "dn_beltwheelset N" + std::to_string(p.wheels[0].N) + "-" +
                       std::to_string(p.wheels[1].N) + " " + keyInName(p.belt);
        },
        o.params);
}

}  // namespace

std::string_view formatName(Format format) {
    for (const auto& [f, name] : kFormats)
        if (f == format) return name;
    return "svg";
}

std::optional<Format> formatNamed(std::string_view name) {
    for (const auto& [f, text] : kFormats)
        if (text == name) return f;
    return std::nullopt;
}

std::string_view mimeType(Format format) {
    switch (format) {
        case Format::Svg:
            return "image/svg+xml";
        case Format::Dxf:
            return "application/dxf";
        case Format::Stl:
            return "model/stl";
        case Format::Obj:
            return "text/plain";
    }
    return "application/octet-stream";
}

bool formatAvailable(Format format) {
    return format == Format::Svg || format == Format::Dxf;
}

std::optional<ExportResult> buildExport(const ExportInput& input, Format format,
                                        ExportScope scope) {
    if (!formatAvailable(format)) return std::nullopt;
    const std::vector<scene::ScenePart> parts = drawingParts(input, scope);
    if (parts.empty()) return std::nullopt;
    const ExportOptions options = exportOptions(input.doc.settings);
    return ExportResult{
        .name = exportName(input, scope, formatName(format)),
        .data = format == Format::Svg ? svgDocument(parts, options) : dxfDocument(parts, options),
        .type = std::string(mimeType(format))};
}

std::string exportName(const ExportInput& input, ExportScope scope, std::string_view extension) {
    const document::Object* o =
        input.doc.selectedId ? document::findObject(input.doc, *input.doc.selectedId) : nullptr;
    std::string stem = scope == ExportScope::Selected && o ? objectStem(input, *o) : "dn_gearset";
    return stem.append(".").append(extension);
}

ExportOutcome exportFile(const ExportInput& input, Format format, ExportScope scope) {
    if (!formatAvailable(format)) return {refuse(kMeshesNotAvailable), std::nullopt};
    if (scope == ExportScope::Selected && !input.doc.selectedId)
        return {refuse(kSelectFirst), std::nullopt};
    auto result = buildExport(input, format, scope);
    if (!result) return {refuse(kNothingToExport), std::nullopt};
    return {Outcome{}, std::move(result)};
}

}  // namespace dentara::exports
