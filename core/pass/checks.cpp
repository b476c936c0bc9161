// Design checks on the built shapes and pair records, in the order the objects list shows them.
#include "core/pass/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/units/format.h"

namespace dentara::pass {

namespace {

using document::Object;
using solver::MeshPair;
using solver::PairKind;

// A flank starting more than this fraction above the base circle is worth a warning; a hair of
// undercut on a large gear is not.
constexpr double kUndercutWarnRatio = 1.02;
// Radii compared for tip interference get this much slack, mm.
constexpr double kRadiusSlack = 1e-9;
// A ring needs this many teeth more than its pinion to avoid tip interference.
constexpr int kRingTeethMargin = 8;

// Adds one line per entry in the hole set's dropped list. CentreHole gets its own message and any
// other Dropped value reads as the screw holes. `prefix` sits inside the sentence, so it is either
// empty or ends in a space, as in "sun gear ".
void holeWarnings(const catalogues::HoleSet& holes, const std::string& prefix,
                  std::vector<std::string>& out) {
    for (const catalogues::Dropped dropped : holes.dropped) {
        if (dropped == catalogues::Dropped::CentreHole)
            out.push_back("No room for the " + prefix + "centre hole: left out");
        else
            out.push_back("No room for the " + prefix + "screw holes: left out");
    }
}

// Digits of the fit error and tolerance in a warning: the smallest tolerance is 0.0001 mm.
constexpr int kFitDecimals = 5;

// An outline the fitter could not bring within its tolerance (`prefix` names the wheel).
void fitWarning(const geometry::ShapeStats& stats, const std::string& prefix,
                std::vector<std::string>& out) {
    // An outline the fitter brought within tolerance adds nothing.
    if (stats.withinTolerance) return;
    out.push_back("The " + prefix + "outline is fitted within " +
                  units::formatNumber(stats.maxFitError, kFitDecimals) + " mm only, not the " +
                  units::formatNumber(stats.tolerance, kFitDecimals) +
                  " mm asked: raise the curve tolerance");
}

// Rounds to two decimals, unlike truncatedTwoDecimals, which cuts: 12.346 gives "12.35".
std::string fixedTwo(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

// The first two checks read only the document's tooth counts, so they run even when no set was
// built. The tip and spacing checks need g.set.
void planetaryWarnings(const document::PlanetaryParams& p, const PlanetaryGeometry& g,
                       std::vector<std::string>& out) {
    // std::max(1, …) keeps a planet count of 0 from dividing by zero. With sun 20, ring 60 and 3
    // planets the text shows 80/3 = "26.67".
    if (!g.equal)
        out.push_back("Planets can't be equally spaced: (Ns+Nr)/n = " +
                      fixedTwo(double(p.sunN + p.ringN) / std::max(1, p.planets)) +
                      " is not a whole number");
    // For example, sun 20 and planet 20 need a ring of 20 + 2·20 = 60 teeth.
    if (p.ringN != p.sunN + 2 * p.planetN)
        out.push_back("Ring teeth must equal sun + 2 × planet teeth");
    if (!g.set) return;
    const double planetTip = g.set->planet.ra;
    // Planet centre radius plus planet tip radius against the ring's root radius, with
    // kRadiusSlack so equal stored radii do not warn.
    if (g.a + planetTip > g.set->ring.rf + kRadiusSlack)
        out.push_back("Planet tips hit the bottom of the ring's tooth spaces");
    // The gap between the tip circles of the two closest neighbours as they are really placed:
    // planets that cannot be spaced equally sit closer on one side than 2π/n suggests.
    if (g.angles.size() > 1) {
        // Sorting a copy lets neighbours be compared in order. The gap across the wrap is 2π minus
        // the spread between the last and first angles. For angles 0, 2 and 4 rad the wrap gap is
        // about 2.28, so the smallest is 2.
        std::vector<double> angles = g.angles;
        std::sort(angles.begin(), angles.end());
        double smallest = 2 * std::numbers::pi - (angles.back() - angles.front());
        for (size_t i = 1; i < angles.size(); ++i)
            smallest = std::min(smallest, angles[i] - angles[i - 1]);
        // Two centres at radius a, s apart in angle, are 2a·sin(s/2) apart. The two tip radii are
        // taken from that. With a = 30, s = 2π/3 and tips of 12 the chord is about 51.96 and the
        // gap about 27.96, which warns only below half a module.
        const double gap = 2 * g.a * std::sin(smallest / 2) - 2 * planetTip;
        if (gap < 0.5 * p.module) out.push_back("Planets collide with each other");
    }
}

// Serves both ChainGeometry and BeltGeometry through their shared `holes` array. Index 0 is the
// primary wheel, and a null hole set is skipped.
template <typename Entry>
void wheelSetWarnings(const Entry& g, std::vector<std::string>& out) {
    const char* prefixes[] = {"primary wheel ", "secondary wheel "};
    for (int i = 0; i < 2; ++i)
        if (g.holes[i]) holeWarnings(*g.holes[i], prefixes[i], out);
}

// Hub warnings exist only for chain sets, because only ChainGeometry carries hub results from
// hubFor.
void chainHubWarnings(const ChainGeometry& g, std::vector<std::string>& out) {
    const char* names[] = {"Primary", "Secondary"};
    const char* lower[] = {"primary", "secondary"};
    for (int i = 0; i < 2; ++i) {
        // A trimmed hub was built at rMax, so the diameter shown is 2·rMax.
        if (g.hubs[i].trimmed)
            out.push_back(std::string(names[i]) + " wheel hub trimmed to Ø " +
                          fixedTwo(2 * g.hubs[i].limits.rMax) + " mm: the chain needs the room");
        if (g.hubs[i].tooSmall)
            out.push_back(std::string("No room for the ") + lower[i] + " wheel hub: left out");
    }
}

// What a wheel set's bounds and catalogue fall-back leave the user to know.
void driveWarnings(const std::string& what, const std::string& asked, std::string_view used,
                   bool fallback, bool clipped, double d, std::vector<std::string>& out) {
    // Quotes the key the user typed and names the catalogue row the set was really built with.
    if (fallback)
        out.push_back("Unknown " + what + " size \"" + asked + "\": built with " +
                      std::string(used));
    if (clipped)
        out.push_back("Wheel distance limited to " + fixedTwo(d) + " mm: the " + what +
                      " would be too long");
}

// Each geometry kind gets its own checks. Any other variant alternative gives an empty list.
std::vector<std::string> ownWarnings(const Object& object, const pass::ObjectGeometry& geometry) {
    std::vector<std::string> out;
    if (const auto* gear = std::get_if<pass::GearGeometry>(&geometry)) {
        holeWarnings(*gear->holes, "", out);
        // Undercut alone is not enough: the flank must start over 2% above the base circle. With
        // rb = 20 that means an rStar above 20.4.
        if (gear->g->undercut && gear->g->rStar > kUndercutWarnRatio * gear->g->rb)
            out.push_back("Undercut: consider a profile shift");
        if (gear->g->rootClamped)
            out.push_back("Root circle too small for so few teeth: raise the profile shift");
        fitWarning(gear->g->stats, "", out);
    } else if (const auto* ring = std::get_if<pass::InternalGeometry>(&geometry)) {
        holeWarnings(*ring->holes, "", out);
        fitWarning(ring->g->stats, "", out);
    } else if (const auto* set = std::get_if<PlanetaryGeometry>(&geometry)) {
        // The count checks run only when the object's params really are planetary. Hole and fit
        // checks depend only on the geometry.
        if (const auto* p = std::get_if<document::PlanetaryParams>(&object.params))
            planetaryWarnings(*p, *set, out);
        if (set->sunHoles) holeWarnings(*set->sunHoles, "sun gear ", out);
        if (set->planetHoles) holeWarnings(*set->planetHoles, "planet gear ", out);
        if (set->ringHoles) holeWarnings(*set->ringHoles, "ring gear ", out);
        if (set->set) {
            fitWarning(set->set->sun.stats, "sun gear ", out);
            fitWarning(set->set->planet.stats, "planet gear ", out);
            fitWarning(set->set->ring.stats, "ring gear ", out);
        }
    } else if (const auto* chain = std::get_if<ChainGeometry>(&geometry)) {
        wheelSetWarnings(*chain, out);
        chainHubWarnings(*chain, out);
        if (const auto* p = std::get_if<document::ChainParams>(&object.params))
            driveWarnings("chain", p->chain, chain->chain.key, chain->fallback, chain->clipped,
                          chain->d, out);
    } else if (const auto* belt = std::get_if<BeltGeometry>(&geometry)) {
        wheelSetWarnings(*belt, out);
        if (const auto* p = std::get_if<document::BeltParams>(&object.params))
            driveWarnings("belt", p->belt, belt->belt.key, belt->fallback, belt->clipped, belt->d,
                          out);
    }
    return out;
}

// Null when the geometry is not an external gear. The pointer refers into the shape held by `g`
// and lives only as long as it does.
const geometry::ExternalGear* gearShape(const pass::ObjectGeometry& g) {
    const auto* gear = std::get_if<pass::GearGeometry>(&g);
    return gear ? gear->g.get() : nullptr;
}

const geometry::InternalGear* ringShape(const pass::ObjectGeometry& g) {
    const auto* ring = std::get_if<pass::InternalGeometry>(&g);
    return ring ? ring->g.get() : nullptr;
}

// Module and pressure angle are compared exactly. The helix angle gets a 1e-9 allowance.
std::vector<std::string> meshWarnings(const Object& parent, const Object& child,
                                      const pass::ObjectGeometry& pg,
                                      const pass::ObjectGeometry& cg, const MeshPair& pair) {
    std::vector<std::string> out;
    if (document::moduleOf(child) != document::moduleOf(parent) ||
        document::pressureAngleOf(child) != document::pressureAngleOf(parent))
        out.push_back("Module / pressure angle differ from the mating gear");
    const document::Helix& hc = document::helixOf(child);
    const document::Helix& hp = document::helixOf(parent);
    if (hc.form != hp.form || std::abs(hc.angle - hp.angle) > 1e-9)
        out.push_back("Tooth form / helix angle differ from the mating gear");
    // The pair kind says which side of the pair is the ring. Shapes of the wrong kind on either
    // side skip the ring checks.
    if (pair.kind == PairKind::RingChild || pair.kind == PairKind::RingParent) {
        const bool ringIsChild = pair.kind == PairKind::RingChild;
        const auto* ring = ringShape(ringIsChild ? cg : pg);
        const auto* pinion = gearShape(ringIsChild ? pg : cg);
        if (ring && pinion) {
            // A pair marked noMesh gets the tip warning without the radius test.
            if (pair.noMesh || pair.a + pinion->ra > ring->rf + kRadiusSlack)
                out.push_back("Pinion tips hit the bottom of the ring's tooth spaces");
            // For example, a ring of 40 teeth with a pinion of 33 differs by 7, below the margin
            // of 8, and warns.
            if (ring->N - pinion->N < kRingTeethMargin)
                out.push_back("Internal gear needs at least 8 more teeth than the pinion");
        }
    }
    if (pair.clamped)
        out.push_back(
            "Profile shifts too small for a working pressure angle: the mesh runs with play");
    // The 0.999 cap matters for a ratio so near 1 that printing nine decimals rounds it up to
    // 1.000000000.
    if (pair.contactRatio < 1)
        // Cut, not rounded: a ratio just below 1 must never read "1.00 < 1".
        out.push_back("Contact ratio " + truncatedTwoDecimals(std::min(pair.contactRatio, 0.999)) +
                      " < 1 with #" + std::to_string(parent.id.value));
    return out;
}

}  // namespace

// Cuts toward zero rather than rounding: −1.239 gives "−1.23". Non-finite values give a dash.
std::string truncatedTwoDecimals(double v) {
    if (!std::isfinite(v)) return "—";
    // Written with nine decimals first, so a value such as 0.29 (stored as 0.28999…) keeps its
    // digits, then cut after the second.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", v);
    std::string s = text;
    const auto dot = s.find('.');
    if (dot != std::string::npos) s.resize(dot + 3);
    // A small negative such as −0.004 cuts to "−0.00", which is shown as "0.00".
    if (s == "-0.00") s = "0.00";
    return s;
}

// Runs in two passes. First each object's own warnings, keyed by its id. Then the mesh warnings of
// each pair, appended under the child's id after its own ones.
Warnings designWarnings(const document::Document& doc, const GeometryResult& geo) {
    Warnings warnings;
    for (const auto& [id, geometry] : geo.objects) {
        const Object* object = document::findObject(doc, id);
        // Geometry whose id the document no longer holds is skipped rather than reported.
        if (!object) continue;
        auto own = ownWarnings(*object, geometry);
        if (!own.empty()) warnings[id] = std::move(own);
    }
    for (const auto& [id, pair] : geo.pairs) {
        const Object* child = document::findObject(doc, id);
        const Object* parent = document::parentOf(doc, id);
        if (!child || !parent) continue;
        const auto pg = geo.objects.find(parent->id);
        const auto cg = geo.objects.find(id);
        // A pair is checked only when both its parent's and child's geometry were built.
        if (pg == geo.objects.end() || cg == geo.objects.end()) continue;
        auto mesh = meshWarnings(*parent, *child, pg->second, cg->second, pair);
        // operator[] creates an empty list for a child with no own warnings. It is erased again if
        // the mesh added nothing, so the map holds only ids that carry warnings.
        auto& list = warnings[id];
        list.insert(list.end(), mesh.begin(), mesh.end());
        if (list.empty()) warnings.erase(id);
    }
    return warnings;
}

}  // namespace dentara::pass
