// dentara-cli info: what the info box and the status line show for every part of a design, with
// its warnings and loads, at drive angles 0. The read-outs themselves are core/solver/readouts.h.
#include <ostream>
#include <string>
#include <vector>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/pass/checks.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"
#include "core/solver/readouts.h"
#include "persist/json_number.h"
#include "persist/json_text.h"

namespace dentara::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kInfoPrefix = "dentara-cli info: ";

constexpr const char* kInfoHelp =
    "Usage: dentara-cli info [--units metric|imperial] [--json] DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and prints, part by part in tree\n"
    "order, what the info box shows (its rows, loads included), the part's warnings and the\n"
    "status line with the part selected; first the drives with their notes and the status line\n"
    "with nothing selected. Every drive stands at angle 0.\n"
    "Text that is no design exits with 1.\n"
    "\n"
    "Options:\n"
    "  --units SYSTEM  metric or imperial (default: the design's own setting)\n"
    "  --json          the report as JSON: \"drives\" (torque in N·m, power in W, note),\n"
    "                  \"status\" (the status line's lines with nothing selected) and "
    "\"objects\",\n"
    "                  by id: type, speed (rpm), ratio (text), torque (N·m), power (W), forces\n"
    "                  of a mesh child {Ft, Fr, Fa, Fn} (N, signed as the torque), warnings,\n"
    "                  rows ([label, value]; a heading has an empty value) and status\n"
    "  --help          show this text\n";

// Everything the report shows of one design.
struct Report {
    const document::Document& doc;
    pass::GeometryResult geo;
    solver::Kinematics kin;
    solver::Loads loads;
    pass::Warnings warnings;
    std::vector<double> thetas;  // every drive at angle 0
    units::UnitContext context;
};

std::vector<std::string> warningsOf(const Report& r, ObjectId id) {
    const auto it = r.warnings.find(id);
    return it == r.warnings.end() ? std::vector<std::string>{} : it->second;
}

void printText(std::ostream& out, const Report& r) {
    out << "Drives:\n";
    for (std::size_t i = 0; i < r.doc.drives.size(); ++i) {
        out << "  D" << i + 1 << ": " << persist::jsonNumber(r.doc.drives[i].rpm) << " rpm";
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
        const char* indent = "  ";
        for (const solver::InfoRow& row :
             solver::infoRows(r.doc, r.geo, r.kin, r.loads, id, r.context)) {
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

Json objectJson(const Report& r, ObjectId id) {
    const document::Object& object = *document::findObject(r.doc, id);
    Json o = Json::object();
    o["type"] = std::string(document::toString(document::kindOf(object)));
    const double speed = solver::turningSpeed(r.kin, id);
    o["speed"] = speed;
    const double drive1 = r.kin.rpms.empty() ? 0 : r.kin.rpms.front();
    o["ratio"] = solver::ratioText(drive1 != 0 ? speed / drive1 : 0);
    const auto loads = r.loads.byId.find(id);
    o["torque"] = loads != r.loads.byId.end() ? Json(loads->second.Tin) : Json(nullptr);
    o["power"] = loads != r.loads.byId.end() ? Json(loads->second.power) : Json(nullptr);
    if (loads != r.loads.byId.end() && loads->second.parentLink &&
        loads->second.parentLink->forces) {
        const solver::ToothForces& f = *loads->second.parentLink->forces;
        o["forces"] = {{"Ft", f.Ft}, {"Fr", f.Fr}, {"Fa", f.Fa}, {"Fn", f.Fn}};
    }
    o["warnings"] = warningsOf(r, id);
    Json rows = Json::array();
    for (const solver::InfoRow& row : solver::infoRows(r.doc, r.geo, r.kin, r.loads, id, r.context))
        rows.push_back(Json::array({row.label, row.value}));
    o["rows"] = std::move(rows);
    o["status"] = solver::hudLines(r.doc, r.geo, r.kin, r.thetas, id, r.context);
    return o;
}

void printJson(std::ostream& out, const Report& r) {
    Json drives = Json::array();
    for (std::size_t i = 0; i < r.doc.drives.size(); ++i) {
        Json d = Json::object();
        d["rpm"] = r.doc.drives[i].rpm;
        d["torque"] = i < r.loads.drives.size() ? r.loads.drives[i].torque : 0.0;
        d["power"] = i < r.loads.drives.size() ? r.loads.drives[i].power : 0.0;
        const auto note = solver::driveNote(r.loads, i, r.context);
        d["note"] = note ? Json(*note) : Json(nullptr);
        drives.push_back(std::move(d));
    }
    Json objects = Json::object();
    for (const ObjectId id : r.kin.order)
        if (document::findObject(r.doc, id)) objects[std::to_string(id.value)] = objectJson(r, id);
    Json report = Json::object();
    report["drives"] = std::move(drives);
    report["status"] = solver::hudLines(r.doc, r.geo, r.kin, r.thetas, std::nullopt, r.context);
    report["objects"] = std::move(objects);
    out << persist::jsonText(report, persist::JsonLayout::Compact) << "\n";
}

}  // namespace

int runInfo(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = parseOptions(
        args, {.valued = {"units"}, .flags = {"json", "help"}, .repeatable = {}}, error);
    if (!options) {
        err << kInfoPrefix << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kInfoHelp;
        return 0;
    }
    std::optional<units::UnitSystem> system;
    if (options->has("units")) {
        const std::string& name = options->values.at("units").back();
        if (name != "metric" && name != "imperial") {
            err << kInfoPrefix << "--units: expected metric or imperial (got \"" << name << "\")\n";
            return 2;
        }
        system = units::unitSystemNamed(name);
    }
    if (options->positional.size() != 1) {
        err << kInfoPrefix << "expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("info", options->positional.front(), err);
    if (!read) return 1;
    const document::Document& doc = read->document;

    geometry::GeometryCache cache;
    Report report{.doc = doc,
                  .geo = pass::buildGeometry(doc, cache),
                  .kin = {},
                  .loads = {},
                  .warnings = {},
                  .thetas = std::vector<double>(doc.drives.size(), 0.0),
                  .context = {}};
    report.kin = solver::solveKinematics(doc, report.geo);
    report.loads = solver::solveLoads(doc, report.geo, report.kin);
    report.warnings =
        report.geo.warnings.empty() ? pass::designWarnings(doc, report.geo) : report.geo.warnings;
    report.context.unitSystem = system.value_or(
        doc.settings.unitSystem == document::UnitSystem::Imperial ? units::UnitSystem::Imperial
                                                                  : units::UnitSystem::Metric);
    report.context.pxPerMm = doc.settings.scale;

    if (options->has("json"))
        printJson(out, report);
    else
        printText(out, report);
    return 0;
}

}  // namespace dentara::cli
