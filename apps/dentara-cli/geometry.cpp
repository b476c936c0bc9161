// dentara-cli geometry: the geometry result of a design as JSON, for scripts and for checking.
// The output is written object by object as it is produced: a large design's text is never
// held whole.
#include <ostream>
#include <variant>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "core/pass/checks.h"
#include "core/pass/geometry_pass.h"

namespace dentara::cli {

namespace {

// A null set is written as JSON null. Otherwise it becomes an object with the hole loops and,
// under omitted, the droppedName of each dropped entry.
void writeHoles(JsonWriter& json, const catalogues::HoleSet* holes) {
    if (!holes) {
        json.write(nullptr);
        return;
    }
    json.beginObject();
    json.key("loops");
    writeLoops(json, holes->loops);
    json.key("omitted");
    json.beginArray();
    for (const auto dropped : holes->dropped) json.write(catalogues::droppedName(dropped));
    json.endArray();
    json.endObject();
}

// Racks have no hole set. This writes the same keys as writeHoles with empty arrays, so a rack's
// holes object has loops and omitted just as a gear's does.
void writeNoHoles(JsonWriter& json) {
    json.beginObject();
    json.key("loops");
    json.beginArray();
    json.endArray();
    json.key("omitted");
    json.beginArray();
    json.endArray();
    json.endObject();
}

void writeStats(JsonWriter& json, const geometry::ShapeStats& stats) {
    json.beginObject();
    json.member("segmentsPerTooth", stats.segmentsPerTooth);
    json.member("totalSegments", stats.totalSegments);
    json.member("maxFitError", stats.maxFitError);
    json.member("tolerance", stats.tolerance);
    json.member("withinTolerance", stats.withinTolerance);
    json.endObject();
}

// The radii of a gear or a ring.
template <typename Gear>
void writeRadii(JsonWriter& json, const Gear& g) {
    json.member("r", g.r);
    json.member("ra", g.ra);
    json.member("rf", g.rf);
    json.member("rb", g.rb);
}

// The stats, loops and holes of a gear or a ring.
template <typename Gear>
void writeShape(JsonWriter& json, const Gear& g, const catalogues::HoleSet* holes) {
    json.key("stats");
    writeStats(json, g.stats);
    json.key("loops");
    writeLoopsWithTypes(json, g.loops, g.types);
    json.key("holes");
    writeHoles(json, holes);
}

// The wheel of a chain or belt set: teeth, radii, loops and holes (a chain wheel also its hub).
// Belt sets have no hubs: `hub` is null.
template <typename Wheel>
void writeWheel(JsonWriter& json, const Wheel* w, const catalogues::HoleSet* holes,
                const solver::HubResult* hub) {
    // A missing wheel still yields an entry, with N 0, zero radii and empty loops. The wheels
    // array therefore keeps two entries with the same keys.
    json.beginObject();
    json.member("N", w ? w->N : 0);
    json.member("R", w ? w->R : 0.0);
    json.member("ra", w ? w->ra : 0.0);
    json.member("rf", w ? w->rf : 0.0);
    json.key("loops");
    if (w)
        writeLoopsWithTypes(json, w->loops, w->types);
    else
        writeLoops(json, {});
    json.key("holes");
    writeHoles(json, holes);
    // The hub key appears only when a hub result is passed, which the chain branch does and the
    // belt branch does not. A chain wheel without a hub gets "hub": null.
    if (hub) {
        json.key("hub");
        if (hub->hub) {
            json.beginObject();
            json.member("r", hub->hub->r);
            json.member("width", hub->hub->width);
            json.endObject();
        } else {
            json.write(nullptr);
        }
    }
    json.endObject();
}

// The type comes from the document object and everything else from whichever geometry alternative
// the entry holds. An alternative that no branch matches yields an object with only its type.
void writeObject(JsonWriter& json, const document::Object& object,
                 const pass::ObjectGeometry& entry) {
    json.beginObject();
    json.member("type", document::toString(document::kindOf(object)));
    if (const auto* gear = std::get_if<pass::GearGeometry>(&entry)) {
        const geometry::ExternalGear& g = *gear->g;
        writeRadii(json, g);
        json.member("rStar", g.rStar);
        json.member("undercut", g.undercut);
        writeShape(json, g, gear->holes.get());
    } else if (const auto* ring = std::get_if<pass::InternalGeometry>(&entry)) {
        const geometry::InternalGear& g = *ring->g;
        writeRadii(json, g);
        json.member("rOut", g.rOut);
        writeShape(json, g, ring->holes.get());
    } else if (const auto* rack = std::get_if<pass::RackGeometry>(&entry)) {
        json.member("teeth", rack->teeth);
        json.member("pitch", rack->pitch);
        json.member("length", rack->length);
        json.member("ha", rack->rack->ha);
        json.member("hf", rack->rack->hf);
        // The rack as it is drawn at its full length: teeth 0 … teeth − 1 along its own x axis.
        const geometry::RackOutline outline =
            geometry::rackOutline(*rack->rack, 0, rack->teeth - 1);
        json.key("loops");
        writeLoopsWithTypes(json, {outline.loop}, outline.types);
        json.key("holes");
        writeNoHoles(json);
    } else if (const auto* set = std::get_if<pass::PlanetaryGeometry>(&entry)) {
        json.member("a", set->a);
        json.member("equal", set->equal);
        json.member("angles", set->angles);
        json.key("shifts");
        json.beginObject();
        json.member("sun", set->xs);
        json.member("planet", set->xp);
        json.member("ring", set->xr);
        json.endObject();
        // Without a built set, only a, equal, angles and the shifts are written. The hole sets
        // follow either way.
        if (set->set) {
            // Writes one member's object. Only the ring passes rOut, so the sun and planet objects
            // have no rOut key.
            const auto member = [&](const char* name, const auto& g, std::optional<double> rOut) {
                json.key(name);
                json.beginObject();
                json.member("N", g.N);
                writeRadii(json, g);
                json.key("stats");
                writeStats(json, g.stats);
                json.key("loops");
                writeLoopsWithTypes(json, g.loops, g.types);
                if (rOut) json.member("rOut", *rOut);
                json.endObject();
            };
            member("sun", set->set->sun, std::nullopt);
            member("planet", set->set->planet, std::nullopt);
            member("ring", set->set->ring, set->set->ring.rOut);
        }
        json.key("holes");
        json.beginObject();
        json.key("sun");
        writeHoles(json, set->sunHoles.get());
        json.key("planet");
        writeHoles(json, set->planetHoles.get());
        json.key("ring");
        writeHoles(json, set->ringHoles.get());
        json.endObject();
    } else if (const auto* chain = std::get_if<pass::ChainGeometry>(&entry)) {
        json.member("chain", chain->chain.key);
        json.member("fallback", chain->fallback);
        json.member("d", chain->d);
        json.member("count", chain->count);
        json.member("clipped", chain->clipped);
        json.key("wheels");
        json.beginArray();
        // Always two wheel entries, index 0 then 1, each with its own holes and hub.
        for (int i = 0; i < 2; ++i)
            writeWheel(json, chain->wheels[i].get(), chain->holes[i].get(), &chain->hubs[i]);
        json.endArray();
    } else if (const auto* belt = std::get_if<pass::BeltGeometry>(&entry)) {
        json.member("belt", belt->belt.key);
        json.member("fallback", belt->fallback);
        json.member("flat", belt->flat);
        json.member("d", belt->d);
        json.member("count", belt->count);
        json.member("clipped", belt->clipped);
        json.key("wheels");
        json.beginArray();
        for (int i = 0; i < 2; ++i)
            writeWheel(json, belt->wheels[i].get(), belt->holes[i].get(), nullptr);
        json.endArray();
    }
    json.endObject();
}

// Builds the geometry once with a fresh cache and streams it as JSON: objects, then pairs, then
// warnings, each keyed by its id as a string.
int runGeometry(Call& call) {
    const auto read = call.loadDesign();
    if (!read) return kFailed;
    const document::Document& doc = read->document;
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);

    JsonWriter json(call.out);
    json.beginObject();
    json.key("objects");
    json.beginObject();
    for (const auto& [id, entry] : geo.objects) {
        // Checked before each object so that a failed output stops the work early instead of
        // writing the rest into a failed stream.
        if (!json.ok()) return kDone;  // the runner reports the failed output
        // A geometry entry whose id the document does not hold is skipped, so it leaves no key.
        if (const auto* object = document::findObject(doc, id)) {
            // JSON keys are strings, so id 7 becomes the key "7".
            json.key(std::to_string(id.value));
            writeObject(json, *object, entry);
        }
    }
    json.endObject();
    json.key("pairs");
    json.beginObject();
    // Each pair record is an object filled by writePairMembers and keyed by its id as text.
    for (const auto& [id, pair] : geo.pairs) {
        json.key(std::to_string(id.value));
        json.beginObject();
        writePairMembers(json, pair);
        json.endObject();
    }
    json.endObject();
    json.key("warnings");
    json.beginObject();
    // Each id with warnings maps to its list; an id absent from geo.warnings has no key here.
    for (const auto& [id, list] : geo.warnings) json.member(std::to_string(id.value), list);
    json.endObject();
    json.endObject();
    // finish comes after the outer object is closed.
    json.finish();
    return kDone;
}

}  // namespace

// No options: the report is always the full JSON, and the design is only read.
const Command kGeometryCommand{
    .name = "geometry",
    .summary = "print the geometry of a design (outlines, holes, pairs, warnings) as JSON",
    .usage = "DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints its geometry as JSON:\n"
        "  objects   id -> the part's shapes in its own frame: type, radii, stats, loops (each\n"
        "            {segments, types}, a segment as [x0, y0, x1, y1, x2, y2, x3, y3] in mm) and\n"
        "            holes {loops, omitted}\n"
        "  pairs     child id -> the mesh pair record (centre distance, working pressure angle,\n"
        "            contact ratio, lag, ...)\n"
        "  warnings  id -> the design warnings of the part\n"
        "The input is never changed. Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options = {},
    .run = runGeometry,
};

}  // namespace dentara::cli
