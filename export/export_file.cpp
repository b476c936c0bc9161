// Export selection, naming and the two refusals.
#include "export/export_file.h"

#include <array>
#include <numbers>
#include <sstream>
#include <utility>
#include <variant>

#include "core/units/format.h"
#include "export/drawing.h"
#include "export/dxf_writer.h"
#include "export/mesh_writers.h"
#include "export/svg_writer.h"
#include "scene/compose.h"

namespace dentara::exports {

namespace {

// Lookup table for both directions; formatName and formatNamed scan it in order, and each format
// and each name appears in it once.
constexpr std::array<std::pair<Format, std::string_view>, 4> kFormats = {{
    {Format::Svg, "svg"},
    {Format::Dxf, "dxf"},
    {Format::Stl, "stl"},
    {Format::Obj, "obj"},
}};

// A chain or belt key in a file name keeps at most this many characters.
constexpr std::size_t kMaxKeyInName = 32;

// Maps the document's unit choice onto the units library's; anything other than Imperial becomes
// metric.
units::UnitSystem unitsOf(const document::Settings& settings) {
    return settings.unitSystem == document::UnitSystem::Imperial ? units::UnitSystem::Imperial
                                                                 : units::UnitSystem::Metric;
}

// The drawing's parts at the current pose: no links, belts or rack decorations.
std::vector<scene::ScenePart> drawingParts(const ExportInput& input, ExportScope scope) {
    // Built from the caller's document, geometry and kinematics; only the unit system is taken
    // from the settings.
    const scene::SceneInput scene{.doc = input.doc,
                                  .geo = input.geo,
                                  .kin = input.kin,
                                  .units = {.unitSystem = unitsOf(input.doc.settings)}};
    scene::RecordNumbers numbers;
    // Parts that cannot be drawn are removed here, so an empty result means the scope has nothing
    // drawable.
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
    // The key is cut to kMaxKeyInName first, then each disallowed byte becomes its own "_", unlike
    // safeName, which merges runs. "../a" gives "___a", with no dot or slash left in it.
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
    // Only Imperial counts as not metric, matching unitsOf.
    const bool metric = input.doc.settings.unitSystem != document::UnitSystem::Imperial;
    const std::string figures = moduleAndAngle(o, metric);
    return std::visit(
        [&](const auto& p) -> std::string {
            using P = std::decay_t<decltype(p)>;
            // Each params type gets its own prefix and tooth counts. The final else takes every
            // type not matched above, and the chain and belt sets carry their key in place of
            // module and angle.
            if constexpr (std::is_same_v<P, document::GearParams>)
                return "dn_gear N" + std::to_string(p.N) + figures;
            else if constexpr (std::is_same_v<P, document::InternalParams>)
                return "dn_internalgear N" + std::to_string(p.N) + figures;
            else if constexpr (std::is_same_v<P, document::RackParams>) {
                // The window's teeth change as the rack's gears move it along.
                const solver::ObjectState* s = solver::stateOf(input.kin, o.id);
                // Falls back to the document's tooth count when the solver has no state, no rack
                // or no window for this object.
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

// STL or OBJ of the selected object at rest. The result is empty when no part has a sound
// solid; the warnings name the parts left out either way.
std::pair<std::optional<ExportResult>, std::vector<std::string>> meshFile(const ExportInput& input,
                                                                          Format format) {
    const scene::SceneInput scene{.doc = input.doc,
                                  .geo = input.geo,
                                  .kin = input.kin,
                                  .units = {.unitSystem = unitsOf(input.doc.settings)}};
    scene::RecordNumbers numbers;
    // Passes no drive angles, whereas drawingParts passes input.thetas.
    const std::vector<scene::ScenePart> parts =
        scene::composeScene(scene, {.scope = scene::Scope::Selected, .ids = {}}, {}, {}, numbers);
    const ExportOptions options = exportOptions(input.doc.settings);
    // The mesh tolerance is derived from the same curve tolerance that the drawings use.
    PrintLayout layout = layoutForPrint(parts, meshTolerance(options.tolerance));
    // With nothing printable there is no file, but the warnings still go back so the refusal can
    // name the parts left out.
    if (layout.parts.empty()) return {std::nullopt, std::move(layout.warnings)};
    std::ostringstream out;
    if (format == Format::Stl)
        writeStl(out, layout.parts, options);
    else
        writeObj(out, layout.parts, options);
    // The warnings go both into the result and alongside it, so callers of buildExport and of
    // exportFile both get them.
    return {ExportResult{.name = exportName(input, ExportScope::Selected, formatName(format)),
                         .data = std::move(out).str(),
                         .type = std::string(mimeType(format)),
                         .warnings = layout.warnings},
            layout.warnings};
}

// The file and the parts it left out. Every format first needs the scope's parts at the
// current pose; the meshes are then made of the selected object's parts at rest.
std::pair<std::optional<ExportResult>, std::vector<std::string>> buildWithWarnings(
    const ExportInput& input, Format format, ExportScope scope) {
    // This check runs for every format, so a scope with no drawable part refuses a mesh too, and
    // with no warnings.
    const std::vector<scene::ScenePart> parts = drawingParts(input, scope);
    // An empty pair means no file and no warnings.
    if (parts.empty()) return {};
    // Mesh formats do not use `scope` and always take the selected object.
    if (format == Format::Stl || format == Format::Obj) return meshFile(input, format);
    const ExportOptions options = exportOptions(input.doc.settings);
    // The parts are already cleaned, so the writers' own drawableOnly finds nothing to drop and
    // makes no copy.
    return {ExportResult{.name = exportName(input, scope, formatName(format)),
                         .data = format == Format::Svg ? svgDocument(parts, options)
                                                       : dxfDocument(parts, options),
                         .type = std::string(mimeType(format))},
            {}};
}

}  // namespace

std::string_view formatName(Format format) {
    for (const auto& [f, name] : kFormats)
        if (f == format) return name;
    // A value missing from kFormats falls back to "svg".
    return "svg";
}

std::optional<Format> formatNamed(std::string_view name) {
    // The match is exact, so "SVG" or ".svg" finds nothing.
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
            // OBJ files are plain text.
            return "text/plain";
    }
    // Reached only for a value that matches none of the enumerators.
    return "application/octet-stream";
}

std::optional<ExportResult> buildExport(const ExportInput& input, Format format,
                                        ExportScope scope) {
    // Drops the warnings; exportFile is the caller that keeps them.
    return buildWithWarnings(input, format, scope).first;
}

std::string exportName(const ExportInput& input, ExportScope scope, std::string_view extension) {
    // A selected id that no longer names an object is treated like no selection.
    const document::Object* o =
        input.doc.selectedId ? document::findObject(input.doc, *input.doc.selectedId) : nullptr;
    // Only a Selected export with a found object gets a descriptive stem. Otherwise the name is,
    // for example, "dn_gearset.dxf".
    std::string stem = scope == ExportScope::Selected && o ? objectStem(input, *o) : "dn_gearset";
    return stem.append(".").append(extension);
}

ExportOutcome exportFile(const ExportInput& input, Format format, ExportScope scope) {
    // The refusal comes before anything is built, so an empty selection never composes a scene.
    if (scope == ExportScope::Selected && !input.doc.selectedId)
        return {refuse(kSelectFirst), std::nullopt};
    auto [result, warnings] = buildWithWarnings(input, format, scope);
    // A refusal still carries the warnings for the parts left out.
    if (!result) return {refuse(kNothingToExport), std::nullopt, std::move(warnings)};
    return {Outcome{}, std::move(result), std::move(warnings)};
}

}  // namespace dentara::exports
