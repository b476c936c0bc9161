// dentara-cli pair: the pair record of one mesh (external, pinion in a ring, gear on a rack) as
// JSON, from the two members built the way the geometry pass builds them.
#include <numbers>
#include <optional>
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/solver/mesh_pair.h"
#include "core/solver/placement.h"

namespace dentara::cli {

namespace {

constexpr const char* kPairHelp =
    "Usage: dentara-cli pair [OPTIONS]\n"
    "\n"
    "Prints the pair record of one mesh as JSON: kind, centre distance a (mm; for a rack the\n"
    "distance from the gear's centre to the rack's reference line), working pressure angle\n"
    "alphaW (rad), tip reduction (x module), contact ratio, lag (rad of the driven member;\n"
    "null for a rack), phase (the driven member's rotation, or a rack's travel in mm, while\n"
    "the driver stands at 0 with the partner on its +x axis), the flags clamped and noMesh, and\n"
    "the engine's line of action (mm). Member 1 drives: the first gear, the pinion inside the\n"
    "ring, or the gear on the rack.\n"
    "\n"
    "Options:\n"
    "  --kind KIND           external, internal or rack (default external)\n"
    "  --teeth1 N            teeth of member 1, 4 to 400 (default 15)\n"
    "  --teeth2 N            teeth of member 2, 4 to 400, a ring 12 to 400 (default 30;\n"
    "                        not for racks)\n"
    "  --shift1 X, --shift2 X      profile shifts, -1 to 2 (default 0; no --shift2 for racks)\n"
    "  --module MM           module in mm, 0.05 to 100 (default 2)\n"
    "  --pressure-angle DEG  pressure angle in degrees, 10 to 35 (default 20)\n"
    "  --backlash1 MM, --backlash2 MM  circumferential backlash in mm, 0 to 5 (default 0;\n"
    "                        no --backlash2 for racks)\n"
    "  --tolerance MM        curve fitting tolerance in mm, 0.0001 to 0.05 (default 0.002)\n"
    "  --help                show this text\n";

constexpr double kDeg = std::numbers::pi / 180;

}  // namespace

int runPair(const Args& args, std::ostream& out, std::ostream& err) {
    const OptionSpec accepted{
        .valued = {"kind", "teeth1", "teeth2", "shift1", "shift2", "module", "pressure-angle",
                   "backlash1", "backlash2", "tolerance"},
        .flags = {"help"},
        .repeatable = {},
    };
    std::string error;
    const auto options = parseOptions(args, accepted, error);
    if (!options) {
        err << "dentara-cli pair: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kPairHelp;
        return 0;
    }
    if (!options->positional.empty()) {
        err << "dentara-cli pair: unexpected argument '" << options->positional.front()
            << "' (see --help)\n";
        return 2;
    }
    const std::string kind = options->has("kind") ? options->values.at("kind").back() : "external";
    if (kind != "external" && kind != "internal" && kind != "rack") {
        err << "dentara-cli pair: --kind: expected external, internal or rack (got \"" << kind
            << "\")\n";
        return 2;
    }
    if (kind == "rack") {
        for (const char* option : {"teeth2", "shift2", "backlash2"}) {
            if (options->has(option)) {
                err << "dentara-cli pair: --" << option << ": not for --kind rack\n";
                return 2;
            }
        }
    }
    NumberReader read(*options);
    const int teeth1 = int(read("teeth1", 15, 4, 400, true));
    const int teeth2 = int(kind == "internal" ? read("teeth2", 30, 12, 400, true)
                                              : read("teeth2", 30, 4, 400, true));
    const double shift1 = read("shift1", 0, -1, 2);
    const double shift2 = read("shift2", 0, -1, 2);
    const double module = read("module", 2, 0.05, 100);
    const double alpha = read("pressure-angle", 20, 10, 35) * kDeg;
    const double backlash1 = read("backlash1", 0, 0, 5);
    const double backlash2 = read("backlash2", 0, 0, 5);
    const double tolerance = read("tolerance", 0.002, 0.0001, 0.05);
    if (!read.ok()) {
        err << "dentara-cli pair: " << read.error() << "\n";
        return 2;
    }

    const auto gear = [&](int N, double x, double k, double backlash) {
        return geometry::externalGear({.N = N,
                                       .m = module,
                                       .alpha = alpha,
                                       .x = x,
                                       .tipReduction = k,
                                       .backlash = backlash / module,
                                       .tol = tolerance});
    };
    solver::MeshPair pair;
    double phase = 0;
    if (kind == "external") {
        // Both gears lose the pair's tip reduction, as the geometry pass builds them.
        const double k =
            solver::centreDistance(teeth1, teeth2, module, alpha, shift1, shift2, false).k;
        pair = solver::externalPair(gear(teeth1, shift1, k, backlash1),
                                    gear(teeth2, shift2, k, backlash2), module, alpha);
        phase = solver::meshChildRotation(pair.kind, 0, teeth1, teeth2, 0, 0);
    } else if (kind == "internal") {
        // The ring's spaces are shaped by the pinion that meshes with it.
        const geometry::InternalGear ring = geometry::internalGear({.N = teeth2,
                                                                    .m = module,
                                                                    .alpha = alpha,
                                                                    .x = shift2,
                                                                    .tol = tolerance,
                                                                    .backlash = backlash2 / module,
                                                                    .cutters = {{teeth1, shift1}}});
        pair = solver::ringChildPair(gear(teeth1, shift1, 0, backlash1), ring, module, alpha);
        phase = solver::meshChildRotation(pair.kind, 0, teeth1, teeth2, 0, 0);
    } else {
        const geometry::ExternalGear g = gear(teeth1, shift1, 0, backlash1);
        pair = solver::rackChildPair(g, module, alpha);
        phase = solver::rackTravel(g.r, 0, 0);
    }
    Json j = pairJson(pair);
    j["phase"] = phase;
    out << j.dump() << "\n";
    return 0;
}

}  // namespace dentara::cli
