// dentara-cli outline --kind sprocket|pulley: a chain sprocket or a belt pulley as JSON.
#include "apps/dentara-cli/wheel_outline.h"

#include <ostream>

#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/geometry/pulley.h"
#include "core/geometry/sprocket.h"

namespace dentara::cli {

namespace {

constexpr const char* kWheelHelp =
    "Usage: dentara-cli outline --kind sprocket|pulley [OPTIONS]\n"
    "\n"
    "Prints the outline of a chain sprocket or a belt pulley as JSON: its radii, stats, the\n"
    "curve type of each segment, the segments as [x0, y0, x1, y1, x2, y2, x3, y3] in mm and\n"
    "the loops.\n"
    "\n"
    "Sprocket options:\n"
    "  --chain KEY      chain size from the catalogue (default 04C)\n"
    "  --teeth N        teeth, 6 to 200 (default 18)\n"
    "Pulley options:\n"
    "  --belt KEY       belt profile from the catalogue, FLAT for a flat belt (default HTD5M)\n"
    "  --teeth N        grooves of a toothed pulley, 8 to 300 (default 20)\n"
    "  --diameter MM    diameter of a flat-belt pulley, 2 to 10000 (default 30)\n";

std::string keyList(bool chains) {
    std::string list;
    const auto add = [&](std::string_view key) {
        if (!list.empty()) list += ", ";
        list += key;
    };
    if (chains)
        for (const auto& row : catalogues::chainCatalogue()) add(row.key);
    else
        for (const auto& row : catalogues::beltCatalogue()) add(row.key);
    return list;
}

Json shapeJson(const std::string& kind, const geometry::Segments& outline,
               const geometry::CurveTypes& types, const std::vector<Loop>& loops,
               const geometry::ShapeStats& stats) {
    Json j;
    j["kind"] = kind;
    j["stats"] = {{"segmentsPerTooth", stats.segmentsPerTooth},
                  {"totalSegments", stats.totalSegments}};
    addOutline(j, outline, types, loops);
    return j;
}

}  // namespace

int runWheelOutline(const std::string& kind, const Args& args, std::ostream& out, std::ostream& err) {
    const bool sprocket = kind == "sprocket";
    const OptionSpec accepted{
        .valued = sprocket ? std::vector<std::string>{"kind", "chain", "teeth"}
                           : std::vector<std::string>{"kind", "belt", "teeth", "diameter"},
        .flags = {"help"},
        .repeatable = {},
    };
    std::string error;
    const auto options = parseOptions(args, accepted, error);
    if (!options) {
        err << "dentara-cli outline: " << error << "\n";
        return 2;
    }
    if (options->has("help")) {
        out << kWheelHelp;
        return 0;
    }
    if (!options->positional.empty()) {
        err << "dentara-cli outline: unexpected argument '" << options->positional.front()
            << "' (see --help)\n";
        return 2;
    }
    const std::string option = sprocket ? "chain" : "belt";
    const std::string key =
        options->has(option) ? options->values.at(option).back() : (sprocket ? "04C" : "HTD5M");
    NumberReader read(*options);
    if (sprocket) {
        const auto chain = catalogues::findChain(key);
        if (!chain) {
            err << "dentara-cli outline: --chain: expected one of " << keyList(true) << " (got \""
                << key << "\")\n";
            return 2;
        }
        const int teeth = int(read("teeth", 18, 6, 200, true));
        if (!read.ok()) {
            err << "dentara-cli outline: " << read.error() << "\n";
            return 2;
        }
        const geometry::Sprocket s = geometry::sprocketProfile(teeth, chain->p, chain->d1);
        Json j = shapeJson("sprocket", s.outline, s.types, s.loops, s.stats);
        j["chain"] = chain->key;
        for (const auto& [name, v] : {std::pair{"p", s.p}, {"d1", s.d1},
                                      {"R", s.R}, {"ri", s.ri}, {"re", s.re}, {"ra", s.ra},
                                      {"rf", s.rf}, {"rFlank", s.rFlank}, {"alphaS", s.alphaS}})
            j[name] = v;
        j["N"] = s.N;
        j["pointed"] = s.pointed;
        out << j.dump() << "\n";
        return 0;
    }
    const auto belt = catalogues::findBelt(key);
    if (!belt) {
        err << "dentara-cli outline: --belt: expected one of " << keyList(false) << " (got \"" << key
            << "\")\n";
        return 2;
    }
    const bool flat = belt->profile == catalogues::BeltProfile::Flat;
    if (flat && options->has("teeth")) {
        err << "dentara-cli outline: --teeth: not for a flat belt (use --diameter)\n";
        return 2;
    }
    if (!flat && options->has("diameter")) {
        err << "dentara-cli outline: --diameter: only for a flat belt (use --teeth)\n";
        return 2;
    }
    const int teeth = int(read("teeth", 20, 8, 300, true));
    const double diameter = read("diameter", 30, 2, 10000);
    if (!read.ok()) {
        err << "dentara-cli outline: " << read.error() << "\n";
        return 2;
    }
    const geometry::Pulley p = flat ? geometry::flatPulley(diameter / 2)
                                    : geometry::pulleyProfile(geometry::pulleyInput(*belt, teeth));
    Json j = shapeJson("pulley", p.outline, p.types, p.loops, p.stats);
    j["belt"] = belt->key;
    j["flat"] = flat;
    j["N"] = p.N;
    for (const auto& [name, v] : {std::pair{"p", p.p}, {"a", p.a}, {"R", p.R},
                                  {"Ro", p.Ro}, {"ra", p.ra}, {"rf", p.rf}})
        j[name] = v;
    out << j.dump() << "\n";
    return 0;
}

}  // namespace dentara::cli
