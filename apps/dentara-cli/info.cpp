// dentara-cli info: what the info box and the status line show for every part of a design, with
// its warnings and loads, at drive angles 0. The read-outs themselves are core/solver/readouts.h.
#include <ostream>
#include <string>
#include <vector>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/checks.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "core/solver/readouts.h"
#include "persist/json_number.h"

namespace dentara::cli {

namespace {

// Everything the report shows of one design.
struct Report {
    // A reference into the loaded design, so a Report must not outlive the design that runInfo
    // holds.
    const document::Document& doc;
    // The geometry is built first, because the kinematics, the loads and the design warnings are
    // all computed from it.
    pass::GeometryResult geo;
    solver::Kinematics kin;
    solver::Loads loads;
    pass::Warnings warnings;
    // This vector has one zero per drive and is passed to hudLines as the drive angles.
    std::vector<double> thetas;  // every drive at angle 0
    // Left empty by the initializer; runInfo fills in the unit system and the pixel scale after
    // the solves.
    units::UnitContext context;
};

// The design warnings of a part, then those of the solve and of the loads (numbers that left
// their range).
std::vector<std::string> warningsOf(const Report& r, ObjectId id) {
    // The list is in a fixed order: design warnings, then solve warnings, then load warnings.
    // Duplicates are kept, and an id found in none of the three maps gives an empty list.
    std::vector<std::string> all;
    // All three are maps keyed by ObjectId and of one type, since the braced list of pointers must
    // deduce a single element type.
    for (const auto* source : {&r.warnings, &r.kin.warnings, &r.loads.warnings})
        if (const auto it = source->find(id); it != source->end())
            all.insert(all.end(), it->second.begin(), it->second.end());
    return all;
}

// Prints the drives, then the status line with nothing selected (std::nullopt), then one block per
// part in kin.order. Ids that no longer resolve to an object are skipped.
void printText(std::ostream& out, const Report& r) {
    out << "Drives:\n";
    for (std::size_t i = 0; i < r.doc.drives.size(); ++i) {
        // Drives are shown from D1 for index 0, and the rpm uses the same number text as the JSON
        // output.
        out << "  D" << i + 1 << ": " << persist::jsonNumber(r.doc.drives[i].rpm) << " rpm";
        // A drive note is appended only when driveNote returns one.
        if (const auto note = solver::driveNote(r.loads, i, r.context)) out << ", " << *note;
        out << "\n";
    }
    out << "Status:";
    for (const std::string& line :
         solver::hudLines(r.doc, r.geo, r.kin, r.thetas, std::nullopt, r.context))
        out << "\n  " << line;
    out << "\n";
    for (const ObjectId id : r.kin.order) {
        const document::Object* object = document::findObject(r.doc, id);
        if (!object) continue;
        out << "\n#" << id.value << " " << document::typeName(document::kindOf(*object)) << "\n";
        // The indent starts at two spaces and becomes four after the first heading row. It never
        // goes back, so every row after any heading sits under it.
        const char* indent = "  ";
        for (const solver::InfoRow& row :
             solver::infoRows(r.doc, r.geo, r.kin, r.loads, id, r.context)) {
            // A heading row prints only its label; its value is not shown.
            if (row.heading) {
                out << "  " << row.label << "\n";
                indent = "    ";
                continue;
            }
            out << indent << row.label << ": " << row.value << (row.warn ? "  (warning)" : "")
                << "\n";
        }
        const auto warnings = warningsOf(r, id);
        if (!warnings.empty()) {
            out << "  Warnings\n";
            for (const std::string& w : warnings) out << "    " << w << "\n";
        }
        out << "  Status\n";
        for (const std::string& line :
             solver::hudLines(r.doc, r.geo, r.kin, r.thetas, id, r.context))
            out << "    " << line << "\n";
    }
}

// Dereferences findObject without a check, so the caller must pass an id that exists; printJson
// skips missing ids before calling this.
void writeObject(JsonWriter& json, const Report& r, ObjectId id) {
    const document::Object& object = *document::findObject(r.doc, id);
    json.beginObject();
    json.member("type", document::toString(document::kindOf(object)));
    const double speed = solver::turningSpeed(r.kin, id);
    json.member("speed", speed);
    // The ratio is relative to the first entry of kin.rpms. With no drives or a zero first rpm,
    // ratioText gets 0; for example, speed 30 against 60 rpm gives 0.5.
    const double drive1 = r.kin.rpms.empty() ? 0 : r.kin.rpms.front();
    json.member("ratio", solver::ratioText(drive1 != 0 ? speed / drive1 : 0));
    const auto loads = r.loads.byId.find(id);
    const bool loaded = loads != r.loads.byId.end();
    // A part with no entry in loads.byId gets null torque and power, because an empty optional is
    // written as null.
    json.member("torque", loaded ? std::optional(loads->second.Tin) : std::nullopt);
    json.member("power", loaded ? std::optional(loads->second.power) : std::nullopt);
    // The "forces" key is written only when the part's loads have a parent link that carries
    // forces; otherwise it is omitted entirely.
    if (loaded && loads->second.parentLink && loads->second.parentLink->forces) {
        const solver::ToothForces& f = *loads->second.parentLink->forces;
        json.key("forces");
        json.beginObject();
        json.member("Ft", f.Ft);
        json.member("Fr", f.Fr);
        json.member("Fa", f.Fa);
        json.member("Fn", f.Fn);
        json.endObject();
    }
    json.member("warnings", warningsOf(r, id));
    json.key("rows");
    json.beginArray();
    // Each row becomes a [label, value] pair; the heading and warning flags are not written.
    for (const solver::InfoRow& row :
         solver::infoRows(r.doc, r.geo, r.kin, r.loads, id, r.context)) {
        json.beginArray();
        json.write(row.label);
        json.write(row.value);
        json.endArray();
    }
    json.endArray();
    json.member("status", solver::hudLines(r.doc, r.geo, r.kin, r.thetas, id, r.context));
    json.endObject();
}

void printJson(std::ostream& out, const Report& r) {
    JsonWriter json(out);
    json.beginObject();
    json.key("drives");
    json.beginArray();
    for (std::size_t i = 0; i < r.doc.drives.size(); ++i) {
        json.beginObject();
        json.member("rpm", r.doc.drives[i].rpm);
        // Drives without a loads entry get 0 torque and power rather than null.
        json.member("torque", i < r.loads.drives.size() ? r.loads.drives[i].torque : 0.0);
        json.member("power", i < r.loads.drives.size() ? r.loads.drives[i].power : 0.0);
        json.member("note", solver::driveNote(r.loads, i, r.context));
        json.endObject();
    }
    json.endArray();
    json.member("status", solver::hudLines(r.doc, r.geo, r.kin, r.thetas, std::nullopt, r.context));
    json.key("objects");
    json.beginObject();
    for (const ObjectId id : r.kin.order) {
        // The stream state is checked before each part. On failure the function returns with the
        // brackets still open and finish() is never called.
        if (!json.ok()) return;  // the runner reports the failed output
        if (!document::findObject(r.doc, id)) continue;
        // The id is written as text because JSON object keys are strings.
        json.key(std::to_string(id.value));
        writeObject(json, r, id);
    }
    json.endObject();
    json.endObject();
    // Appends the closing newline and hands the whole buffer to the stream.
    json.finish();
}

int runInfo(Call& call) {
    OptionReader read(call);
    // An empty fallback stands for "not given", which later selects the design's own unit setting.
    const std::string system = read.choice("units", {"metric", "imperial"}, "");
    // A bad option value is reported before the design is loaded.
    if (!read.ok()) return call.usageError(read.error());
    const auto design = call.loadDesign();
    if (!design) return kFailed;
    const document::Document& doc = design->document;

    geometry::GeometryCache cache;
    // The designated initializers follow the declaration order. kin, loads and warnings start
    // empty because they need report.geo, which exists only once report is constructed.
    Report report{.doc = doc,
                  .geo = pass::buildGeometry(doc, cache),
                  .kin = {},
                  .loads = {},
                  .warnings = {},
                  .thetas = std::vector<double>(doc.drives.size(), 0.0),
                  .context = {}};
    report.kin = solver::solveKinematics(doc, report.geo);
    report.loads = solver::solveLoads(doc, report.geo, report.kin);
    // Geometry warnings, when there are any, replace the design warnings; designWarnings runs only
    // when the geometry produced none.
    report.warnings =
        report.geo.warnings.empty() ? pass::designWarnings(doc, report.geo) : report.geo.warnings;
    // An explicit --units value wins over the design's setting.
    const bool imperial = system.empty() ? doc.settings.unitSystem == document::UnitSystem::Imperial
                                         : system == "imperial";
    report.context.unitSystem = imperial ? units::UnitSystem::Imperial : units::UnitSystem::Metric;
    report.context.pxPerMm = doc.settings.scale;

    // Only the presence of --json matters; it takes no value.
    if (call.has("json"))
        printJson(call.out, report);
    else
        printText(call.out, report);
    return kDone;
}

}  // namespace

const Command kInfoCommand{
    .name = "info",
    .summary = "print the info box, warnings, loads and status line of every part of a design",
    .usage = "[--units metric|imperial] [--json] DESIGN",
    .about =
        "Loads a design (a .dn file, or - for standard input) and prints, part by part in tree\n"
        "order, what the info box shows (its rows, loads included), the part's warnings and the\n"
        "status line with the part selected; first the drives with their notes and the status "
        "line\n"
        "with nothing selected. Every drive stands at angle 0.\n"
        "Text that is no design exits with 1.\n",
    .positionals = Positionals::Design,
    .options =
        {
            {.name = "units",
             .value = "SYSTEM",
             .help = "metric or imperial (default: the design's own setting)"},
            {.name = "json",
             .value = "",
             .help = "the report as JSON: \"drives\" (torque in N·m, power in W, note),\n"
                     "\"status\" (the status line's lines with nothing selected) and \"objects\",\n"
                     "by id: type, speed (rpm), ratio (text), torque (N·m), power (W), forces\n"
                     "of a mesh child {Ft, Fr, Fa, Fn} (N, signed as the torque), warnings,\n"
                     "rows ([label, value]; a heading has an empty value) and status"},
        },
    .run = runInfo,
};

}  // namespace dentara::cli
