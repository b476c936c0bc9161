// dentara-cli outline: the exact outline of one external gear, ring gear or run of rack teeth as
// JSON.
#include <charconv>
#include <numbers>
#include <optional>
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "apps/dentara-cli/wheel_outline.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"

namespace dentara::cli {

namespace {

constexpr const char* kOutlineHelp =
    "Usage: dentara-cli outline [OPTIONS]\n"
    "\n"
    "Prints the exact outline of a gear as JSON: the record's radii and angles (mm, rad),\n"
    "stats, the curve type of each segment (types), the segments as arrays\n"
    "[x0, y0, x1, y1, x2, y2, x3, y3] in mm, and loops (lists of such segments).\n"
    "An external gear has one loop; a ring gear its toothed loop and its rim loop; a rack\n"
    "one loop around --teeth teeth from index 0, tooth k centred at (k + 1/2) pitches.\n"
    "\n"
    "Options:\n"
    "  --kind KIND           external, internal, rack, sprocket or pulley (default\n"
    "                        external; --kind sprocket --help lists the wheel options)\n"
    "  --teeth N             external: teeth, 4 to 400 (default 15); internal: 12 to 400\n"
    "                        (default 30); rack: teeth drawn, 1 to 1000 (default 16)\n"
    "  --module MM           module in mm, 0.05 to 100 (default 2)\n"
    "  --pressure-angle DEG  pressure angle in degrees, 10 to 35 (default 20)\n"
    "  --shift X             profile shift coefficient, -1 to 2 (default 0; not for racks)\n"
    "  --tip-reduction K     external: tip reduction coefficient (x module), 0 to 1 (default 0)\n"
    "  --backlash MM         circumferential backlash in mm, 0 to 5 (default 0; not for racks)\n"
    "  --rim MM              internal: rim outside the tooth roots, 0.5 to 1000 (default 6)\n"
    "  --cutter N[:X]        internal: a gear meshing with the ring that shapes narrow space\n"
    "                        bottoms, 4 to 400 teeth, shift -1 to 2; repeatable (default: one\n"
    "                        cutter chosen from the ring's teeth)\n"
    "  --body MM             rack: body below the tooth roots, 0.5 to 1000 (default 6)\n"
    "  --tolerance MM        curve fitting tolerance in mm, 0.0001 to 0.05 (default 0.002)\n"
    "  --help                show this text\n";

constexpr double kDeg = std::numbers::pi / 180;

enum class OutlineKind { External, Internal, Rack };

std::optional<OutlineKind> parseKind(const std::string& text) {
    if (text == "external") return OutlineKind::External;
    if (text == "internal") return OutlineKind::Internal;
    if (text == "rack") return OutlineKind::Rack;
    return std::nullopt;
}

// "N" or "N:X" with N a whole number of teeth and X a shift; nothing when malformed or out of
// range.
std::optional<geometry::Cutter> parseCutter(const std::string& text) {
    const auto colon = text.find(':');
    const std::string teethText = text.substr(0, colon);
    const std::string shiftText = colon == std::string::npos ? "0" : text.substr(colon + 1);
    int teeth = 0;
    double shift = 0;
    const auto [tp, te] =
        std::from_chars(teethText.data(), teethText.data() + teethText.size(), teeth);
    const auto [sp, se] =
        std::from_chars(shiftText.data(), shiftText.data() + shiftText.size(), shift);
    if (teethText.empty() || te != std::errc() || tp != teethText.data() + teethText.size())
        return std::nullopt;
    if (shiftText.empty() || se != std::errc() || sp != shiftText.data() + shiftText.size())
        return std::nullopt;
    if (teeth < 4 || teeth > 400 || !(shift >= -1 && shift <= 2)) return std::nullopt;
    return geometry::Cutter{teeth, shift};
}

Json statsJson(const geometry::ShapeStats& stats, const geometry::FlankCounts& flank) {
    return {
        {"segmentsPerTooth", stats.segmentsPerTooth},
        {"flank", {{"trochoid", flank.trochoid}, {"involute", flank.involute}}},
        {"totalSegments", stats.totalSegments},
        {"maxFitError", stats.maxFitError},
    };
}

Json externalJson(const geometry::ExternalGear& g) {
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
    j["stats"] = statsJson(g.stats, g.stats.flank);
    addOutline(j, g.outline, g.types, g.loops);
    return j;
}

Json internalJson(const geometry::InternalGear& g) {
    Json j;
    j["kind"] = "internal";
    j["N"] = g.N;
    j["m"] = g.m;
    j["alpha"] = g.alpha;
    j["x"] = g.x;
    j["r"] = g.r;
    j["rb"] = g.rb;
    j["ra"] = g.ra;
    j["rf"] = g.rf;
    j["rOut"] = g.rOut;
    j["psi"] = g.psi;
    j["dPsi"] = g.dPsi;
    j["rfNominal"] = g.rfNominal;
    j["tipTrimmed"] = g.tipTrimmed;
    j["pointed"] = g.pointed;
    j["ignoredCutters"] = g.ignoredCutters;
    j["noSpaces"] = g.noSpaces;
    j["stats"] = statsJson(g.stats, g.stats.flank);
    addOutline(j, g.outline, g.types, g.loops);
    return j;
}

Json rackJson(const geometry::Rack& rack, int teeth) {
    const geometry::RackOutline outline = geometry::rackOutline(rack, 0, teeth - 1);
    Json j;
    j["kind"] = "rack";
    j["m"] = rack.m;
    j["alpha"] = rack.alpha;
    j["p"] = rack.p;
    j["ha"] = rack.ha;
    j["hf"] = rack.hf;
    j["body"] = rack.body;
    j["wt"] = rack.wt;
    j["wr"] = rack.wr;
    j["hr"] = rack.hr;
    j["wf"] = rack.wf;
    j["flanksClamped"] = rack.flanksClamped;
    j["teeth"] = teeth;
    j["stats"] = {{"totalSegments", outline.loop.segments.size()}};
    addOutline(j, outline.loop.segments, outline.types, {outline.loop});
    return j;
}

}  // namespace

int runOutline(const Args& args, std::ostream& out, std::ostream& err) {
    const OptionSpec accepted{
        .valued = {"kind", "teeth", "module", "pressure-angle", "shift", "tip-reduction",
                   "backlash", "rim", "cutter", "body", "tolerance"},
        .flags = {"help"},
        .repeatable = {"cutter"},
    };
    // Sprockets and pulleys take options of their own.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string kindArg;
        if (args[i] == "--kind" && i + 1 < args.size()) kindArg = args[i + 1];
        if (args[i].rfind("--kind=", 0) == 0) kindArg = args[i].substr(7);
        if (kindArg == "sprocket" || kindArg == "pulley")
            return runWheelOutline(kindArg, args, out, err);
    }
    std::string error;
    const auto options = parseOptions(args, accepted, error);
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
    const std::string kindText =
        options->has("kind") ? options->values.at("kind").back() : "external";
    const auto kind = parseKind(kindText);
    if (!kind) {
        err << "dentara-cli outline: --kind: expected external, internal, rack, sprocket or pulley (got \""
            << kindText << "\")\n";
        return 2;
    }
    // Options that only one kind takes.
    struct Only {
        const char* option;
        OutlineKind kind;
        const char* name;
    };
    for (const Only& only : {Only{"tip-reduction", OutlineKind::External, "external"},
                             Only{"rim", OutlineKind::Internal, "internal"},
                             Only{"cutter", OutlineKind::Internal, "internal"},
                             Only{"body", OutlineKind::Rack, "rack"}}) {
        if (options->has(only.option) && *kind != only.kind) {
            err << "dentara-cli outline: --" << only.option << ": only for --kind " << only.name
                << "\n";
            return 2;
        }
    }
    for (const char* option : {"shift", "backlash"}) {
        if (options->has(option) && *kind == OutlineKind::Rack) {
            err << "dentara-cli outline: --" << option << ": not for --kind rack\n";
            return 2;
        }
    }

    NumberReader read(*options);
    const double teeth = *kind == OutlineKind::External   ? read("teeth", 15, 4, 400, true)
                         : *kind == OutlineKind::Internal ? read("teeth", 30, 12, 400, true)
                                                          : read("teeth", 16, 1, 1000, true);
    const double module = read("module", 2, 0.05, 100);
    const double pressureDeg = read("pressure-angle", 20, 10, 35);
    const double shift = read("shift", 0, -1, 2);
    const double tipReduction = read("tip-reduction", 0, 0, 1);
    const double backlash = read("backlash", 0, 0, 5);
    const double rim = read("rim", 6, 0.5, 1000);
    const double body = read("body", 6, 0.5, 1000);
    const double tolerance = read("tolerance", 0.002, 0.0001, 0.05);
    if (!read.ok()) {
        err << "dentara-cli outline: " << read.error() << "\n";
        return 2;
    }
    std::vector<geometry::Cutter> cutters;
    if (options->has("cutter")) {
        for (const std::string& text : options->values.at("cutter")) {
            const auto cutter = parseCutter(text);
            if (!cutter) {
                err << "dentara-cli outline: --cutter: expected TEETH or TEETH:SHIFT with 4 to 400 "
                       "teeth and a shift from -1 to 2 (got \""
                    << text << "\")\n";
                return 2;
            }
            cutters.push_back(*cutter);
        }
    }

    Json j;
    switch (*kind) {
        case OutlineKind::External:
            j = externalJson(geometry::externalGear({
                .N = int(teeth),
                .m = module,
                .alpha = pressureDeg * kDeg,
                .x = shift,
                .tipReduction = tipReduction,
                .backlash = backlash / module,
                .tol = tolerance,
            }));
            break;
        case OutlineKind::Internal:
            j = internalJson(geometry::internalGear({
                .N = int(teeth),
                .m = module,
                .alpha = pressureDeg * kDeg,
                .x = shift,
                .tol = tolerance,
                .backlash = backlash / module,
                .rim = rim / module,
                .cutters = cutters,
            }));
            break;
        case OutlineKind::Rack:
            j = rackJson(geometry::rackProfile(module, pressureDeg * kDeg, body / module),
                         int(teeth));
            break;
    }
    out << j.dump() << "\n";
    return 0;
}

}  // namespace dentara::cli
