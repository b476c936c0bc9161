// dentara-cli pair: the pair record of one mesh (external, pinion in a ring, gear on a rack) as
// JSON, from the two members built the way the geometry pass builds them.
#include <numbers>
#include <optional>
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "core/mesh/mesh_pair.h"
#include "core/solver/placement.h"

namespace dentara::cli {

namespace {

using document::Field;

// Multiplies the pressure angle read in degrees, as in outline.cpp.
constexpr double kDeg = document::kDegree;
// Member 2's teeth unless given: twice the default driver's, a ring's in the default range.
constexpr int kTeeth2 = 30;

// The kind is read and checked on its own first, so an unknown --kind is reported before any other
// option.
int runPair(Call& call) {
    OptionReader read(call);
    const std::string kind = read.choice("kind", {"external", "internal", "rack"}, "external");
    if (!read.ok()) return call.usageError(read.error());
    // The option reader would read these for a rack too, so they are refused here explicitly,
    // before any value is parsed.
    if (kind == "rack")
        for (const char* option : {"teeth2", "shift2", "backlash2"})
            if (call.has(option))
                return call.usageError("--" + std::string(option) + ": not for --kind rack");
    const int teeth1 = read.whole("teeth1", Field::GearTeeth);
    // Defaults to kTeeth2; the range checked is a ring's when the kind is internal, an external
    // gear's otherwise.
    const int teeth2 =
        read.whole("teeth2", kind == "internal" ? Field::InternalTeeth : Field::GearTeeth, kTeeth2);
    const double shift1 = read.number("shift1", Field::Shift);
    const double shift2 = read.number("shift2", Field::Shift);
    const double module = read.number("module", Field::Module);
    const double alpha = read.number("pressure-angle", Field::PressureAngle, kDeg) * kDeg;
    const double backlash1 = read.number("backlash1", Field::Backlash);
    const double backlash2 = read.number("backlash2", Field::Backlash);
    const double tolerance = read.number("tolerance", Field::CurveTolerance);
    // Every option error is reported before any gear is built or anything is written.
    if (!read.ok()) return call.usageError(read.error());

    // Every member built here shares module, pressure angle and tolerance; backlash is given in mm
    // and passed as a multiple of the module, e.g. 0.1 mm with module 2 gives 0.05.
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
        // The driven gear's rotation while the driver stands at 0, with the same zero rotations as
        // the ring case below.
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
        // In a ring pair the pinion has no tip reduction.
        pair = solver::ringChildPair(gear(teeth1, shift1, 0, backlash1), ring, module, alpha);
        phase = solver::meshChildRotation(pair.kind, 0, teeth1, teeth2, 0, 0);
    } else {
        const geometry::ExternalGear g = gear(teeth1, shift1, 0, backlash1);
        pair = solver::rackChildPair(g, module, alpha);
        // For a rack, phase is the rack's travel in mm at the gear's reference radius, not an
        // angle.
        phase = solver::rackTravel(g.r, 0, 0);
    }
    // The record is the pair's own members followed by phase, in one object.
    JsonWriter json(call.out);
    json.beginObject();
    writePairMembers(json, pair);
    json.member("phase", phase);
    json.endObject();
    json.finish();
    return kDone;
}

}  // namespace

const Command kPairCommand{
    .name = "pair",
    .summary = "print the pair record of one mesh as JSON",
    .usage = "[OPTIONS]",
    .about =
        "Prints the pair record of one mesh as JSON: kind, centre distance a (mm; for a rack the\n"
        "distance from the gear's centre to the rack's reference line), working pressure angle\n"
        "alphaW (rad), tip reduction (x module), contact ratio, lag (rad of the driven member;\n"
        "null for a rack), phase (the driven member's rotation, or a rack's travel in mm, while\n"
        "the driver stands at 0 with the partner on its +x axis), the flags clamped and noMesh, "
        "and\n"
        "the engine's line of action (mm). Member 1 drives: the first gear, the pinion inside the\n"
        "ring, or the gear on the rack.\n",
    .positionals = Positionals::None,
    .options =
        {
            {.name = "kind",
             .value = "KIND",
             .help = "external, internal or rack (default external)"},
            {.name = "teeth1",
             .value = "N",
             .help = "teeth of member 1, " + rangeText(Field::GearTeeth)},
            {.name = "teeth2",
             .value = "N",
             .help = "teeth of member 2, " + rangeText(Field::GearTeeth, 1, kTeeth2) + ", a ring " +
                     rangeText(Field::InternalTeeth, 1, kTeeth2) + "; not for racks"},
            {.name = "shift1",
             .value = "X",
             .help = "profile shift of member 1, " + rangeText(Field::Shift)},
            {.name = "shift2",
             .value = "X",
             .help = "profile shift of member 2, " + rangeText(Field::Shift) + "; not for racks"},
            {.name = "module", .value = "MM", .help = "module in mm, " + rangeText(Field::Module)},
            {.name = "pressure-angle",
             .value = "DEG",
             .help = "pressure angle in degrees, " + rangeText(Field::PressureAngle, kDeg)},
            {.name = "backlash1",
             .value = "MM",
             .help = "circumferential backlash of member 1 in mm, " + rangeText(Field::Backlash)},
            {.name = "backlash2",
             .value = "MM",
             .help = "circumferential backlash of member 2 in mm, " + rangeText(Field::Backlash) +
                     "; not for racks"},
            {.name = "tolerance",
             .value = "MM",
             .help = "curve fitting tolerance in mm, " + rangeText(Field::CurveTolerance)},
        },
    .run = runPair,
};

}  // namespace dentara::cli
