// dentara-cli outline: the exact outline of one external gear, ring gear, run of rack teeth,
// chain sprocket or belt pulley as JSON. The wheels of chain and belt drives are
// wheel_outline.cpp.
#include <algorithm>
#include <numbers>
#include <optional>
#include <ostream>

#include "apps/dentara-cli/commands.h"
#include "apps/dentara-cli/echo.h"
#include "apps/dentara-cli/json_out.h"
#include "apps/dentara-cli/options.h"
#include "apps/dentara-cli/wheel_outline.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"

namespace dentara::cli {

namespace {

// Scale between the degrees typed on the command line and the angle the geometry takes:
// read.number gets it to show and check the range in degrees, and the value read is multiplied by
// it.
constexpr double kDeg = document::kDegree;

// The enumerators' values 0 to 4 are the bit positions used by bit(), so a kind's place in this
// list fixes its bit in every KindSet.
enum class OutlineKind { External, Internal, Rack, Sprocket, Pulley };

// Which kinds take an option, as a set of bits (1 << OutlineKind).
using KindSet = unsigned;
// One kind as a set, e.g. Sprocket (value 3) gives 1u << 3 = 8; sets are combined with | and
// tested with &.
constexpr KindSet bit(OutlineKind kind) {
    return 1u << static_cast<unsigned>(kind);
}
// External | Internal | Rack, i.e. 1 | 2 | 4 = 7.
constexpr KindSet kGears =
    bit(OutlineKind::External) | bit(OutlineKind::Internal) | bit(OutlineKind::Rack);
// The two kinds with a profile shift and backlash: 1 | 2 = 3.
constexpr KindSet kToothed = bit(OutlineKind::External) | bit(OutlineKind::Internal);
// Every kind: 7 | 8 | 16 = 31, so an option marked kAll is never refused.
constexpr KindSet kAll = kGears | bit(OutlineKind::Sprocket) | bit(OutlineKind::Pulley);

struct KindName {
    std::string_view name;
    OutlineKind kind;
};
// runOutline finds the --kind text here by exact, case-sensitive comparison; the matched name is
// also the KIND shown in the "not for --kind" refusal.
constexpr KindName kKinds[] = {{"external", OutlineKind::External},
                               {"internal", OutlineKind::Internal},
                               {"rack", OutlineKind::Rack},
                               {"sprocket", OutlineKind::Sprocket},
                               {"pulley", OutlineKind::Pulley}};

// The kinds that take each option besides --kind. One rule for all: an option given for a kind
// that does not take it is refused with "--name: not for --kind KIND".
struct OptionKinds {
    // The option's name without "--", as Call::has looks it up.
    std::string_view option;
    KindSet kinds;
};
// Checked in this order, so when several options are wrong for a kind, the first one listed here
// is the one reported; --kind itself is absent and so is never checked.
constexpr OptionKinds kOptionKinds[] = {
    {"teeth", kAll},
    {"module", kGears},
    {"pressure-angle", kGears},
    {"tolerance", kGears},
    {"shift", kToothed},
    {"backlash", kToothed},
    {"tip-reduction", bit(OutlineKind::External)},
    {"rim", bit(OutlineKind::Internal)},
    {"cutter", bit(OutlineKind::Internal)},
    {"body", bit(OutlineKind::Rack)},
    {"chain", bit(OutlineKind::Sprocket)},
    {"belt", bit(OutlineKind::Pulley)},
    {"diameter", bit(OutlineKind::Pulley)},
};

// "N" or "N:X": N a gear's teeth ("15.0" counts, as for --teeth), X a shift, both in their
// ranges; nothing when malformed or out of range.
std::optional<geometry::Cutter> parseCutter(std::string_view text) {
    // With no colon, npos makes substr(0, npos) the whole text, so "15" is read entirely as the
    // teeth.
    const auto colon = text.find(':');
    const auto teeth = parseNumber(text.substr(0, colon));
    // A missing ":X" means shift 0, so "15" gives the same cutter as "15:0".
    const auto shift =
        colon == std::string_view::npos ? std::optional(0.0) : parseNumber(text.substr(colon + 1));
    // Both parts must parse and lie in the ranges of GearTeeth and Shift; any failure gives
    // nothing, and the caller builds the message from cutterRange().
    if (!teeth || !shift || !document::inRange(document::Field::GearTeeth, *teeth) ||
        !document::inRange(document::Field::Shift, *shift))
        return std::nullopt;
    // The cast drops a fractional part, so "15.0:0.3" gives 15 teeth and shift 0.3.
    return geometry::Cutter{static_cast<int>(*teeth), *shift};
}

// Built from the same field ranges that parseCutter checks, so the --cutter help and its refusal
// state the limits parseCutter uses.
std::string cutterRange() {
    const auto& teeth = document::rangeOf(document::Field::GearTeeth);
    const auto& shift = document::rangeOf(document::Field::Shift);
    return shortNumber(teeth.min) + " to " + shortNumber(teeth.max) + " teeth, shift " +
           shortNumber(shift.min) + " to " + shortNumber(shift.max);
}

// Writes one JSON object with the keys in a fixed order: segmentsPerTooth, flank (trochoid,
// involute), totalSegments, maxFitError, tolerance, withinTolerance.
void writeStats(JsonWriter& json, const geometry::ShapeStats& stats,
                const geometry::FlankCounts& flank) {
    json.beginObject();
    json.member("segmentsPerTooth", stats.segmentsPerTooth);
    json.key("flank");
    json.beginObject();
    json.member("trochoid", flank.trochoid);
    json.member("involute", flank.involute);
    json.endObject();
    json.member("totalSegments", stats.totalSegments);
    json.member("maxFitError", stats.maxFitError);
    json.member("tolerance", stats.tolerance);
    json.member("withinTolerance", stats.withinTolerance);
    json.endObject();
}

// The members an external and an internal gear's records share, first in both.
template <typename Gear>
void writeGearHead(JsonWriter& json, std::string_view kind, const Gear& g) {
    // Writes into the object the caller has already opened, so it must come right after
    // beginObject; Gear needs the members N, m, alpha, x, r, rb, ra, rf.
    json.member("kind", kind);
    json.member("N", g.N);
    json.member("m", g.m);
    json.member("alpha", g.alpha);
    json.member("x", g.x);
    json.member("r", g.r);
    json.member("rb", g.rb);
    json.member("ra", g.ra);
    json.member("rf", g.rf);
}

// One object: the shared head, the external-only values, stats, then the outline members from
// writeOutline last.
void writeExternal(JsonWriter& json, const geometry::ExternalGear& g) {
    json.beginObject();
    writeGearHead(json, "external", g);
    json.member("psi", g.psi);
    json.member("dPsi", g.dPsi);
    json.member("rStar", g.rStar);
    json.member("undercut", g.undercut);
    json.member("rootClamped", g.rootClamped);
    json.member("cornerClamped", g.cornerClamped);
    json.key("stats");
    writeStats(json, g.stats, g.stats.flank);
    writeOutline(json, g.outline, g.types, g.loops);
    json.endObject();
}

// Same layout as writeExternal, with the ring's own values (outer radius, nominal root, trimming
// and cutter flags) between the head and the stats.
void writeInternal(JsonWriter& json, const geometry::InternalGear& g) {
    json.beginObject();
    writeGearHead(json, "internal", g);
    json.member("rOut", g.rOut);
    json.member("psi", g.psi);
    json.member("dPsi", g.dPsi);
    json.member("rfNominal", g.rfNominal);
    json.member("tipTrimmed", g.tipTrimmed);
    json.member("pointed", g.pointed);
    json.member("ignoredCutters", g.ignoredCutters);
    json.member("noSpaces", g.noSpaces);
    json.key("stats");
    writeStats(json, g.stats, g.stats.flank);
    writeOutline(json, g.outline, g.types, g.loops);
    json.endObject();
}

void writeRack(JsonWriter& json, const geometry::Rack& rack, int teeth) {
    // Tooth indices 0 to teeth - 1 inclusive, e.g. --teeth 3 draws teeth 0, 1 and 2.
    const geometry::RackOutline outline = geometry::rackOutline(rack, 0, teeth - 1);
    json.beginObject();
    json.member("kind", "rack");
    json.member("m", rack.m);
    json.member("alpha", rack.alpha);
    json.member("p", rack.p);
    json.member("ha", rack.ha);
    json.member("hf", rack.hf);
    json.member("body", rack.body);
    json.member("wt", rack.wt);
    json.member("wr", rack.wr);
    json.member("hr", rack.hr);
    json.member("wf", rack.wf);
    json.member("flanksClamped", rack.flanksClamped);
    json.member("teeth", teeth);
    json.key("stats");
    // A rack's stats hold only the segment count of its single loop.
    json.beginObject();
    json.member("totalSegments", outline.loop.segments.size());
    json.endObject();
    // The one loop is wrapped in a list, so "loops" has one entry whose segments are the same as
    // the outline's.
    writeOutline(json, outline.loop.segments, outline.types, {outline.loop});
    json.endObject();
}

// Reads every gear option whatever the kind; runOutline has already refused options the kind does
// not take, so the ones not given keep their defaults and go unused.
int runGear(Call& call, OutlineKind kind) {
    using document::Field;
    OptionReader read(call);
    // The range of --teeth depends on the kind: external gear, ring or number of rack teeth drawn.
    const int teeth = read.whole("teeth", kind == OutlineKind::External   ? Field::GearTeeth
                                          : kind == OutlineKind::Internal ? Field::InternalTeeth
                                                                          : Field::RackTeeth);
    const double module = read.number("module", Field::Module);
    const double pressureAngle = read.number("pressure-angle", Field::PressureAngle, kDeg) * kDeg;
    const double shift = read.number("shift", Field::Shift);
    // Default 0, accepted from 0 to 1, in multiples of the module.
    const double tipReduction = read.number("tip-reduction", 0, 0, 1);
    const double backlash = read.number("backlash", Field::Backlash);
    const double rim = read.number("rim", Field::Rim);
    const double body = read.number("body", Field::BodyHeight);
    const double tolerance = read.number("tolerance", Field::CurveTolerance);
    std::vector<geometry::Cutter> cutters;
    // Each --cutter is parsed in order; a bad one records a refusal and the loop goes on, and the
    // check below turns the recorded error into exit 2.
    for (const std::string& text : call.values("cutter")) {
        const auto cutter = parseCutter(text);
        if (!cutter)
            read.refuse("--cutter: expected TEETH or TEETH:SHIFT with " + cutterRange() + " (got " +
                        inQuotes(text) + ")");
        else
            cutters.push_back(*cutter);
    }
    // Returned before the JsonWriter exists, so a usage error leaves standard output empty.
    if (!read.ok()) return call.usageError(read.error());

    JsonWriter json(call.out);
    switch (kind) {
        case OutlineKind::External:
            // Backlash is given in mm but passed as a multiple of the module, e.g. 0.1 mm with
            // module 2 gives 0.05.
            writeExternal(json, geometry::externalGear({
                                    .N = teeth,
                                    .m = module,
                                    .alpha = pressureAngle,
                                    .x = shift,
                                    .tipReduction = tipReduction,
                                    .backlash = backlash / module,
                                    .tol = tolerance,
                                }));
            break;
        case OutlineKind::Internal:
            // Rim and backlash are both divided by the module; an empty cutter list is passed as
            // it is, and the help describes the resulting default as one cutter chosen from the
            // ring's teeth.
            writeInternal(json, geometry::internalGear({
                                    .N = teeth,
                                    .m = module,
                                    .alpha = pressureAngle,
                                    .x = shift,
                                    .tol = tolerance,
                                    .backlash = backlash / module,
                                    .rim = rim / module,
                                    .cutters = cutters,
                                }));
            break;
        // Only Rack reaches this branch, because runOutline sends sprockets and pulleys to their
        // own runners.
        default:
            // The body height also goes in as a multiple of the module.
            writeRack(json, geometry::rackProfile(module, pressureAngle, body / module), teeth);
            break;
    }
    json.finish();
    // runCommand still checks that the output could be written after this returns.
    return kDone;
}

int runOutline(Call& call) {
    // With no --kind the outline is an external gear.
    const auto kindText = call.value("kind").value_or("external");
    const auto named = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const KindName& k) { return k.name == kindText; });
    if (named == std::end(kKinds))
        return call.usageError(
            "--kind: expected external, internal, rack, sprocket or pulley (got " +
            inQuotes(kindText) + ")");
    const OutlineKind kind = named->kind;
    // Runs before dispatch, so runSprocketOutline and runPulleyOutline see only the options this
    // table allows their kind.
    for (const OptionKinds& option : kOptionKinds)
        if (call.has(option.option) && !(option.kinds & bit(kind)))
            return call.usageError("--" + std::string(option.option) + ": not for --kind " +
                                   std::string(named->name));
    if (kind == OutlineKind::Sprocket) return runSprocketOutline(call);
    if (kind == OutlineKind::Pulley) return runPulleyOutline(call);
    return runGear(call, kind);
}

}  // namespace

using document::Field;

const Command kOutlineCommand{
    .name = "outline",
    .summary = "print the exact outline of one gear, sprocket or pulley as JSON",
    .usage = "[OPTIONS]",
    .about =
        "Prints the exact outline of a gear as JSON: the record's radii and angles (mm, rad),\n"
        "stats, the curve type of each segment (types), the segments as arrays\n"
        "[x0, y0, x1, y1, x2, y2, x3, y3] in mm, and loops (lists of such segments).\n"
        "An external gear has one loop; a ring gear its toothed loop and its rim loop; a rack\n"
        "one loop around --teeth teeth from index 0, tooth k centred at (k + 1/2) pitches; a\n"
        "sprocket or a pulley one loop. An option that the kind does not take is refused.\n",
    .positionals = Positionals::None,
    .options =
        {
            {.name = "kind",
             .value = "KIND",
             .help = "external, internal, rack, sprocket or pulley (default external)"},
            {.name = "teeth",
             .value = "N",
             .help = "external: teeth, " + rangeText(Field::GearTeeth) +
                     "; internal: " + rangeText(Field::InternalTeeth) + "; rack: teeth drawn, " +
                     rangeText(Field::RackTeeth) + "; sprocket: " + rangeText(Field::ChainTeeth) +
                     "; pulley: grooves of a toothed pulley, " + rangeText(Field::BeltTeeth)},
            {.name = "module", .value = "MM", .help = "module in mm, " + rangeText(Field::Module)},
            {.name = "pressure-angle",
             .value = "DEG",
             .help = "pressure angle in degrees, " + rangeText(Field::PressureAngle, kDeg)},
            {.name = "shift",
             .value = "X",
             .help = "external, internal: profile shift coefficient, " + rangeText(Field::Shift)},
            {.name = "tip-reduction",
             .value = "K",
             .help = "external: tip reduction coefficient (x module), 0 to 1 (default 0)"},
            {.name = "backlash",
             .value = "MM",
             .help = "external, internal: circumferential backlash in mm, " +
                     rangeText(Field::Backlash)},
            {.name = "rim",
             .value = "MM",
             .help = "internal: rim outside the tooth roots, " + rangeText(Field::Rim)},
            {.name = "cutter",
             .value = "N[:X]",
             .help = "internal: a gear meshing with the ring that shapes narrow space bottoms, " +
                     cutterRange() +
                     "; repeatable (default: one cutter chosen from the ring's "
                     "teeth)",
             .repeatable = true},
            {.name = "body",
             .value = "MM",
             .help = "rack: body below the tooth roots, " + rangeText(Field::BodyHeight)},
            {.name = "tolerance",
             .value = "MM",
             .help = "curve fitting tolerance in mm, " + rangeText(Field::CurveTolerance)},
            {.name = "chain",
             .value = "KEY",
             .help = "sprocket: chain size from the catalogue (default 04C)"},
            {.name = "belt",
             .value = "KEY",
             .help = "pulley: belt profile from the catalogue, FLAT for a flat belt (default "
                     "HTD5M)"},
            {.name = "diameter",
             .value = "MM",
             .help = "pulley: diameter of a flat-belt pulley, " + rangeText(Field::FlatDiameter)},
        },
    .run = runOutline,
};

}  // namespace dentara::cli
