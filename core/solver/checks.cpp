// Design checks on the built shapes and pair records, in the order the objects list shows them.
#include "core/solver/checks.h"

#include <cmath>
#include <algorithm>
#include <cstdio>

namespace dentara::solver {

namespace {

using document::Object;

// A flank starting more than this fraction above the base circle is worth a warning; a hair of
// undercut on a large gear is not.
constexpr double kUndercutWarnRatio = 1.02;
// Radii compared for tip interference get this much slack, mm.
constexpr double kRadiusSlack = 1e-9;
// A ring needs this many teeth more than its pinion to avoid tip interference.
constexpr int kRingTeethMargin = 8;

void holeWarnings(const catalogues::HoleSet& holes, const std::string& prefix,
                  std::vector<std::string>& out) {
    for (const catalogues::Dropped dropped : holes.dropped) {
        if (dropped == catalogues::Dropped::CentreHole)
            out.push_back("No room for the " + prefix + "centre hole: left out");
        else
            out.push_back("No room for the " + prefix + "screw holes: left out");
    }
}

std::vector<std::string> ownWarnings(const geometry::ObjectGeometry& geometry) {
    std::vector<std::string> out;
    if (const auto* gear = std::get_if<geometry::GearGeometry>(&geometry)) {
        holeWarnings(*gear->holes, "", out);
        if (gear->g->undercut && gear->g->rStar > kUndercutWarnRatio * gear->g->rb)
            out.push_back("Undercut: consider a profile shift");
        if (gear->g->rootClamped)
            out.push_back("Root circle too small for so few teeth: raise the profile shift");
    } else if (const auto* ring = std::get_if<geometry::InternalGeometry>(&geometry)) {
        holeWarnings(*ring->holes, "", out);
    }
    return out;
}

const geometry::ExternalGear* gearShape(const geometry::ObjectGeometry& g) {
    const auto* gear = std::get_if<geometry::GearGeometry>(&g);
    return gear ? gear->g.get() : nullptr;
}

const geometry::InternalGear* ringShape(const geometry::ObjectGeometry& g) {
    const auto* ring = std::get_if<geometry::InternalGeometry>(&g);
    return ring ? ring->g.get() : nullptr;
}

std::vector<std::string> meshWarnings(const Object& parent, const Object& child,
                                      const geometry::ObjectGeometry& pg,
                                      const geometry::ObjectGeometry& cg, const MeshPair& pair) {
    std::vector<std::string> out;
    if (document::moduleOf(child) != document::moduleOf(parent) ||
        document::pressureAngleOf(child) != document::pressureAngleOf(parent))
        out.push_back("Module / pressure angle differ from the mating gear");
    const document::Helix& hc = document::helixOf(child);
    const document::Helix& hp = document::helixOf(parent);
    if (hc.form != hp.form || std::abs(hc.angle - hp.angle) > 1e-9)
        out.push_back("Tooth form / helix angle differ from the mating gear");
    if (pair.kind == PairKind::RingChild || pair.kind == PairKind::RingParent) {
        const bool ringIsChild = pair.kind == PairKind::RingChild;
        const auto* ring = ringShape(ringIsChild ? cg : pg);
        const auto* pinion = gearShape(ringIsChild ? pg : cg);
        if (ring && pinion) {
            if (pair.noMesh || pair.a + pinion->ra > ring->rf + kRadiusSlack)
                out.push_back("Pinion tips hit the bottom of the ring's tooth spaces");
            if (ring->N - pinion->N < kRingTeethMargin)
                out.push_back("Internal gear needs at least 8 more teeth than the pinion");
        }
    }
    if (pair.clamped)
        out.push_back("Profile shifts too small for a working pressure angle: the mesh runs with play");
    if (pair.contactRatio < 1)
        // Cut, not rounded: a ratio just below 1 must never read "1.00 < 1".
        out.push_back("Contact ratio " + truncatedTwoDecimals(std::min(pair.contactRatio, 0.999)) +
                      " < 1 with #" +
                      std::to_string(parent.id.value));
    return out;
}

}  // namespace

std::string truncatedTwoDecimals(double v) {
    if (!std::isfinite(v)) return "—";
    // Written with nine decimals first, so a value such as 0.29 (stored as 0.28999…) keeps its
    // digits, then cut after the second.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", v);
    std::string s = text;
    const auto dot = s.find('.');
    if (dot != std::string::npos) s.resize(dot + 3);
    if (s == "-0.00") s = "0.00";
    return s;
}

Warnings designWarnings(const document::Document& doc, const geometry::GeometryResult& geo) {
    Warnings warnings;
    for (const auto& [id, geometry] : geo.objects) {
        auto own = ownWarnings(geometry);
        if (!own.empty()) warnings[id] = std::move(own);
    }
    for (const auto& [id, pair] : geo.pairs) {
        const Object* child = document::findObject(doc, id);
        const Object* parent = document::parentOf(doc, id);
        if (!child || !parent) continue;
        const auto pg = geo.objects.find(parent->id);
        const auto cg = geo.objects.find(id);
        if (pg == geo.objects.end() || cg == geo.objects.end()) continue;
        auto mesh = meshWarnings(*parent, *child, pg->second, cg->second, pair);
        auto& list = warnings[id];
        list.insert(list.end(), mesh.begin(), mesh.end());
        if (list.empty()) warnings.erase(id);
    }
    return warnings;
}

}  // namespace dentara::solver
