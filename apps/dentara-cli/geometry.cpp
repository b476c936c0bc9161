// dentara-cli geometry: the geometry result of a design as JSON, for scripts and for checking.
#include <ostream>
#include <variant>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/pass/checks.h"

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

Json objectJson(const document::Object& object, const pass::ObjectGeometry& entry) {
    Json j;
    j["kind"] = document::toString(document::kindOf(object));
    if (const auto* gear = std::get_if<pass::GearGeometry>(&entry)) {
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
    } else if (const auto* ring = std::get_if<pass::InternalGeometry>(&entry)) {
        const geometry::InternalGear& g = *ring->g;
        j["r"] = g.r;
        j["ra"] = g.ra;
        j["rf"] = g.rf;
        j["rb"] = g.rb;
        j["rOut"] = g.rOut;
        j["stats"] = statsJson(g.stats);
        j["loops"] = loopsWithTypes(g.loops, g.types);
        j["holes"] = holesJson(*ring->holes);
    } else if (const auto* rack = std::get_if<pass::RackGeometry>(&entry)) {
        j["teeth"] = rack->teeth;
        j["pitch"] = rack->pitch;
        j["length"] = rack->length;
        j["ha"] = rack->rack->ha;
        j["hf"] = rack->rack->hf;
        // The rack as it is drawn at its full length: teeth 0 … teeth − 1 along its own x axis.
        const geometry::RackOutline outline = geometry::rackOutline(*rack->rack, 0, rack->teeth - 1);
        j["loops"] = loopsWithTypes({outline.loop}, outline.types);
        j["holes"] = {{"loops", Json::array()}, {"omitted", Json::array()}};
    } else if (const auto* set = std::get_if<pass::PlanetaryGeometry>(&entry)) {
        j["a"] = set->a;
        j["equal"] = set->equal;
        j["angles"] = set->angles;
        j["shifts"] = {{"sun", set->xs}, {"planet", set->xp}, {"ring", set->xr}};
        if (set->set) {
            const auto member = [](const auto& g) {
                return Json{{"N", g.N}, {"r", g.r}, {"ra", g.ra}, {"rf", g.rf}, {"rb", g.rb},
                            {"stats", statsJson(g.stats)}, {"loops", loopsWithTypes(g.loops, g.types)}};
            };
            j["sun"] = member(set->set->sun);
            j["planet"] = member(set->set->planet);
            j["ring"] = member(set->set->ring);
            j["ring"]["rOut"] = set->set->ring.rOut;
        }
        j["holes"] = {{"sun", set->sunHoles ? holesJson(*set->sunHoles) : Json(nullptr)},
                      {"planet", set->planetHoles ? holesJson(*set->planetHoles) : Json(nullptr)},
                      {"ring", set->ringHoles ? holesJson(*set->ringHoles) : Json(nullptr)}};
    } else if (const auto* chain = std::get_if<pass::ChainGeometry>(&entry)) {
        j["chain"] = chain->chain.key;
        j["fallback"] = chain->fallback;
        j["d"] = chain->d;
        j["count"] = chain->count;
        j["clipped"] = chain->clipped;
        Json wheels = Json::array();
        for (int i = 0; i < 2; ++i) {
            const auto& w = chain->wheels[i];
            Json wheel = {{"N", w ? w->N : 0}, {"R", w ? w->R : 0}, {"ra", w ? w->ra : 0},
                          {"rf", w ? w->rf : 0}};
            wheel["loops"] = w ? loopsWithTypes(w->loops, w->types) : Json::array();
            wheel["holes"] = chain->holes[i] ? holesJson(*chain->holes[i]) : Json(nullptr);
            const auto& hub = chain->hubs[i];
            wheel["hub"] = hub.hub ? Json{{"r", hub.hub->r}, {"width", hub.hub->width}} : Json(nullptr);
            wheels.push_back(wheel);
        }
        j["wheels"] = wheels;
    } else if (const auto* belt = std::get_if<pass::BeltGeometry>(&entry)) {
        j["belt"] = belt->belt.key;
        j["fallback"] = belt->fallback;
        j["flat"] = belt->flat;
        j["d"] = belt->d;
        j["count"] = belt->count;
        j["clipped"] = belt->clipped;
        Json wheels = Json::array();
        for (int i = 0; i < 2; ++i) {
            const auto& w = belt->wheels[i];
            Json wheel = {{"N", w ? w->N : 0}, {"R", w ? w->R : 0}, {"ra", w ? w->ra : 0},
                          {"rf", w ? w->rf : 0}};
            wheel["loops"] = w ? loopsWithTypes(w->loops, w->types) : Json::array();
            wheel["holes"] = belt->holes[i] ? holesJson(*belt->holes[i]) : Json(nullptr);
            wheels.push_back(wheel);
        }
        j["wheels"] = wheels;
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
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);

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
