// dentara-cli outline: the exact outline of one external gear as JSON.
#include <numbers>
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/geometry/external_gear.h"

namespace dentara::cli {

namespace {

constexpr const char* kOutlineHelp =
    "Usage: dentara-cli outline [OPTIONS]\n"
    "\n"
    "Prints the exact outline of an external spur gear as JSON: the radii (r, rb, ra, rf),\n"
    "the half tooth thickness psi and its thinning dPsi (rad), the fillet junction rStar,\n"
    "undercut, stats, the curve type of each segment (types), the segments as arrays\n"
    "[x0, y0, x1, y1, x2, y2, x3, y3] in mm, and loops (lists of such segments).\n"
    "\n"
    "Options:\n"
    "  --teeth N             number of teeth, 4 to 400 (default 15)\n"
    "  --module MM           module in mm, 0.05 to 100 (default 2)\n"
    "  --pressure-angle DEG  pressure angle in degrees, 10 to 35 (default 20)\n"
    "  --shift X             profile shift coefficient, -1 to 2 (default 0)\n"
    "  --tip-reduction K     tip reduction coefficient (x module), 0 to 1 (default 0)\n"
    "  --backlash MM         circumferential backlash in mm, 0 to 5 (default 0)\n"
    "  --tolerance MM        curve fitting tolerance in mm, 0.0001 to 0.05 (default 0.002)\n"
    "  --help                show this text\n";

}  // namespace

int runOutline(const Args& args, std::ostream& out, std::ostream& err) {
    const OptionSpec spec{
        .valued = {"teeth", "module", "pressure-angle", "shift", "tip-reduction", "backlash",
                   "tolerance"},
        .flags = {"help"},
        .repeatable = {},
    };
    std::string error;
    const auto options = parseOptions(args, spec, error);
    if (!options) {
        err << "dentara-cli outline: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kOutlineHelp;
        return 0;
    }
    if (!options->positional.empty()) {
        err << "dentara-cli outline: unexpected argument '" << options->positional.front()
            << "' (see --help)\n";
        return 2;
    }
    NumberReader read(*options);
    const double teeth = read("teeth", 15, 4, 400, true);
    const double module = read("module", 2, 0.05, 100);
    const double pressureDeg = read("pressure-angle", 20, 10, 35);
    const double shift = read("shift", 0, -1, 2);
    const double tipReduction = read("tip-reduction", 0, 0, 1);
    const double backlash = read("backlash", 0, 0, 5);
    const double tolerance = read("tolerance", 0.002, 0.0001, 0.05);
    if (!read.ok()) {
        err << "dentara-cli outline: " << read.error() << "\n";
        return 2;
    }

    const geometry::ExternalGear g = geometry::externalGear({
        .N = int(teeth),
        .m = module,
        .alpha = pressureDeg * std::numbers::pi / 180,
        .x = shift,
        .tipReduction = tipReduction,
        .backlash = backlash / module,
        .tol = tolerance,
    });

    Json j;
    j["kind"] = "external";
    j["N"] = g.N;
    j["m"] = g.m;
    j["alpha"] = g.alpha;
    j["x"] = g.x;
    j["r"] = g.r;
    j["rb"] = g.rb;
    j["ra"] = g.ra;
    j["rf"] = g.rf;
    j["psi"] = g.psi;
    j["dPsi"] = g.dPsi;
    j["rStar"] = g.rStar;
    j["undercut"] = g.undercut;
    j["rootClamped"] = g.rootClamped;
    j["cornerClamped"] = g.cornerClamped;
    j["stats"] = {
        {"segmentsPerTooth", g.stats.segmentsPerTooth},
        {"flank", {{"trochoid", g.stats.flank.trochoid}, {"involute", g.stats.flank.involute}}},
        {"totalSegments", g.stats.totalSegments},
        {"maxFitError", g.stats.maxFitError},
    };
    j["types"] = typesJson(g.types);
    j["segments"] = segmentsJson(g.outline);
    j["loops"] = loopsJson(g.loops);
    out << j.dump() << "\n";
    return 0;
}

}  // namespace dentara::cli
