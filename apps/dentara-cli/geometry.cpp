// dentara-cli geometry: the geometry result of a design as JSON, for scripts and for checking.
#include <ostream>
#include <variant>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/geometry/geometry_pass.h"
#include "core/solver/checks.h"

namespace dentara::cli {

namespace {

constexpr const char* kGeometryHelp =
    "Usage: dentara-cli geometry DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and prints its geometry as JSON:\n"
    "  objects   id -> the part's shapes in its own frame: kind, radii, stats, loops (each\n"
    "            {segments, types}, a segment as [x0, y0, x1, y1, x2, y2, x3, y3] in mm) and\n"
    "            holes {loops, omitted}\n"
    "  pairs     child id -> the mesh pair record (centre distance, working pressure angle,\n"
    "            contact ratio, lag, ...)\n"
    "  warnings  id -> the design warnings of the part\n"
    "The input is never changed. Text that is no design exits with 1.\n";

// The loops of a shape with the curve type of each of their segments, cut from the shape's
// concatenated tag list.
Json loopsWithTypes(const std::vector<Loop>& loops, const geometry::CurveTypes& types) {
    Json out = Json::array();
    size_t at = 0;
    for (const Loop& loop : loops) {
        const size_t n = loop.segments.size();
        const size_t end = std::min(types.size(), at + n);
        geometry::CurveTypes own(types.begin() + std::min(at, types.size()), types.begin() + end);
        out.push_back({{"segments", segmentsJson(loop.segments)}, {"types", typesJson(own)}});
        at += n;
    }
    return out;
}

Json holesJson(const catalogues::HoleSet& holes) {
    Json omitted = Json::array();
    for (const auto dropped : holes.dropped) omitted.push_back(std::string(catalogues::droppedName(dropped)));
    return {{"loops", loopsJson(holes.loops)}, {"omitted", omitted}};
}

Json statsJson(const geometry::ShapeStats& stats) {
    return {{"segmentsPerTooth", stats.segmentsPerTooth},
            {"totalSegments", stats.totalSegments},
            {"maxFitError", stats.maxFitError}};
}

Json objectJson(const document::Object& object, const geometry::ObjectGeometry& entry) {
    Json j;
    j["kind"] = document::toString(document::kindOf(object));
    if (const auto* gear = std::get_if<geometry::GearGeometry>(&entry)) {
        const geometry::ExternalGear& g = *gear->g;
        j["r"] = g.r;
        j["ra"] = g.ra;
        j["rf"] = g.rf;
        j["rb"] = g.rb;
        j["rStar"] = g.rStar;
        j["undercut"] = g.undercut;
        j["stats"] = statsJson(g.stats);
        j["loops"] = loopsWithTypes(g.loops, g.types);
        j["holes"] = holesJson(*gear->holes);
    } else if (const auto* ring = std::get_if<geometry::InternalGeometry>(&entry)) {
        const geometry::InternalGear& g = *ring->g;
        j["r"] = g.r;
        j["ra"] = g.ra;
        j["rf"] = g.rf;
        j["rb"] = g.rb;
        j["rOut"] = g.rOut;
        j["stats"] = statsJson(g.stats);
        j["loops"] = loopsWithTypes(g.loops, g.types);
        j["holes"] = holesJson(*ring->holes);
    } else if (const auto* rack = std::get_if<geometry::RackGeometry>(&entry)) {
        j["teeth"] = rack->teeth;
        j["pitch"] = rack->pitch;
        j["length"] = rack->length;
        j["ha"] = rack->rack->ha;
        j["hf"] = rack->rack->hf;
        // The rack as it is drawn at its full length: teeth 0 … teeth − 1 along its own x axis.
        const geometry::RackOutline outline = geometry::rackOutline(*rack->rack, 0, rack->teeth - 1);
        j["loops"] = loopsWithTypes({outline.loop}, outline.types);
        j["holes"] = {{"loops", Json::array()}, {"omitted", Json::array()}};
    }
    return j;
}

}  // namespace

int runGeometry(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(args, {.valued = {}, .flags = {"help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli geometry: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kGeometryHelp;
        return 0;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli geometry: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("geometry", options->positional.front(), err);
    if (!read) return 1;
    const document::Document& doc = read->document;
    geometry::GeometryCache cache;
    const geometry::GeometryResult geo = geometry::buildGeometry(doc, cache);

    Json objects = Json::object();
    for (const auto& [id, entry] : geo.objects)
        if (const auto* object = document::findObject(doc, id))
            objects[std::to_string(id.value)] = objectJson(*object, entry);
    Json pairs = Json::object();
    for (const auto& [id, pair] : geo.pairs) pairs[std::to_string(id.value)] = pairJson(pair);
    Json warnings = Json::object();
    for (const auto& [id, list] : geo.warnings) warnings[std::to_string(id.value)] = list;
    out << Json{{"objects", objects}, {"pairs", pairs}, {"warnings", warnings}}.dump() << "\n";
    return 0;
}

}  // namespace dentara::cli
