// dentara-cli solve: loads a design, builds its geometry and prints the kinematic solution —
// every part's place, layer, rotation form and speed, and with --time its angle at that moment.
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/design_input.h"
#include "apps/dentara-cli/options.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "persist/json_text.h"

namespace dentara::cli {

namespace {

using Json = nlohmann::ordered_json;
using solver::RotationForm;

// Farthest time --time accepts, s: about 30 years, far beyond any simulation.
constexpr double kMaxTime = 1e9;

constexpr const char* kSolveHelp =
    "Usage: dentara-cli solve [--time SECONDS] DESIGN\n"
    "\n"
    "Loads a design (a .dn file, or - for standard input) and prints its kinematic solution as\n"
    "JSON: \"drives\", each drive's rpm in drive order, and \"objects\", by id: type, level,\n"
    "x and y (mm), \"rot\" {\"k\": one coefficient per drive, \"c\"} of the rotation in rad\n"
    "over the drive angles (a rack: \"travel\" in mm along the rack), \"speed\" in rpm\n"
    "(a rack: mm/min) and \"ratio\" to drive 1. A planetary set also lists \"output\" and its\n"
    "members \"sun\", \"carrier\", \"ring\" and \"planets\" with their forms and speeds.\n"
    "Text that is no design exits with 1.\n"
    "\n"
    "Options:\n"
    "  --time SECONDS  also give every part's \"angle\" (rad; a rack: \"position\", mm) after\n"
    "                  that many seconds with every drive at full speed from angle 0, and each\n"
    "                  planet's centre\n"
    "  --help          show this text\n";

Json formJson(const RotationForm& form) {
    Json k = Json::array();
    for (const double v : form.k) k.push_back(v);
    return Json{{"k", std::move(k)}, {"c", form.c}};
}

Json optionalNumber(std::optional<double> v) {
    return v ? Json(*v) : Json(nullptr);
}

struct Moment {
    bool given = false;
    std::vector<double> thetas;  // drive angles at that time, rad
};

// One rotating piece: its form, speed in rpm and, at a moment, its angle.
Json pieceJson(const char* key, const RotationForm& form, const solver::Kinematics& kin,
               const Moment& at) {
    Json j = Json::object();
    j[key] = formJson(form);
    j["speed"] = solver::rateAt(form, kin.rpms);
    if (at.given) j["angle"] = solver::valueAt(form, at.thetas);
    return j;
}

Json planetaryJson(const solver::ObjectState& s, const solver::Kinematics& kin, const Moment& at,
                   Json& o) {
    const solver::PlanetaryState& p = *s.planetary;
    o["output"] = std::string(document::toString(p.outputMember));
    o["sun"] = pieceJson("rot", p.sun, kin, at);
    o["carrier"] = pieceJson("rot", p.carrier, kin, at);
    o["ring"] = pieceJson("rot", p.ring, kin, at);
    Json planets = Json::array();
    for (std::size_t i = 0; i < p.planets.size(); ++i) {
        Json planet = Json::object();
        planet["phi"] = formJson(p.planets[i].phi);
        planet["rot"] = formJson(p.planets[i].rot);
        planet["speed"] = solver::rateAt(p.planets[i].rot, kin.rpms);
        if (at.given) {
            planet["angle"] = solver::valueAt(p.planets[i].rot, at.thetas);
            const Point c = solver::planetCentre(s, i, at.thetas);
            planet["x"] = c.x;
            planet["y"] = c.y;
        }
        planets.push_back(std::move(planet));
    }
    o["planets"] = std::move(planets);
    return o;
}

Json objectJson(const solver::ObjectState& s, const solver::Kinematics& kin, const Moment& at) {
    Json o = Json::object();
    o["type"] = std::string(document::toString(s.type));
    o["level"] = s.level;
    o["x"] = s.x;
    o["y"] = s.y;
    if (s.travel) {
        o["travel"] = formJson(*s.travel);
        o["speed"] = solver::rackSpeed(kin, s.id);
        o["ratio"] = optionalNumber(solver::ratioToDrive1(kin, s.id));
        if (at.given) o["position"] = solver::valueAt(*s.travel, at.thetas);
    } else if (s.rot) {
        o["rot"] = formJson(*s.rot);
        o["speed"] = solver::objectSpeed(kin, s.id);
        o["ratio"] = optionalNumber(solver::ratioToDrive1(kin, s.id));
        if (at.given) o["angle"] = solver::valueAt(*s.rot, at.thetas);
    } else {
        o["rot"] = nullptr;
        o["speed"] = nullptr;
        o["ratio"] = nullptr;
    }
    if (s.planetary) planetaryJson(s, kin, at, o);
    if (s.wheelSet) {
        Json a = pieceJson("rot", s.wheelSet->a, kin, at);
        a["x"] = s.x;
        a["y"] = s.y;
        Json b = pieceJson("rot", s.wheelSet->b, kin, at);
        b["x"] = s.wheelSet->bx;
        b["y"] = s.wheelSet->by;
        o["wheels"] = Json::array({std::move(a), std::move(b)});
    }
    return o;
}

}  // namespace

int runSolve(const Args& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options =
        parseOptions(args, {.valued = {"time"}, .flags = {"help"}, .repeatable = {}}, error);
    if (!options) {
        err << "dentara-cli solve: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kSolveHelp;
        return 0;
    }
    const auto time = numberOption(*options, "time", 0, -kMaxTime, kMaxTime, false, error);
    if (!time) {
        err << "dentara-cli solve: " << error << "\n";
        return 2;
    }
    if (options->positional.size() != 1) {
        err << "dentara-cli solve: expected one DESIGN (a file, or - for standard input)\n";
        return 2;
    }
    const auto read = loadDesign("solve", options->positional.front(), err);
    if (!read) return 1;
    const document::Document& doc = read->document;

    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);

    // At full speed from rest every drive has turned rpm·2π/60 per second.
    Moment at{.given = options->has("time"), .thetas = {}};
    for (const double rpm : kin.rpms) at.thetas.push_back(rpm * 2 * std::numbers::pi / 60 * *time);

    Json report = Json::object();
    if (at.given) report["time"] = *time;
    Json drives = Json::array();
    for (const double rpm : kin.rpms) drives.push_back(rpm);
    report["drives"] = std::move(drives);
    Json objects = Json::object();
    for (const ObjectId id : kin.order)
        objects[std::to_string(id.value)] = objectJson(kin.states.at(id), kin, at);
    report["objects"] = std::move(objects);
    out << persist::jsonText(report, persist::JsonLayout::Compact) << "\n";
    return 0;
}

}  // namespace dentara::cli
