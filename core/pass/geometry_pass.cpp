// The geometry pass: tip reductions agreed between meshing gears, one cached shape per object,
// hole sets within their limits, and the mesh pair records.
#include "core/pass/geometry_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/centre_distance.h"
#include "core/pass/checks.h"

namespace dentara::pass {

using namespace geometry;
using catalogues::cachedHoles;
using catalogues::holeWall;
using catalogues::kHoleMarginModules;

namespace {

using document::Document;
using document::Kind;
using document::Object;

// The pair's tip reduction for every gear–gear mesh; each gear keeps its largest.
std::map<ObjectId, double> tipReductions(const Document& doc) {
    // The map's default value is 0, so every stored reduction starts at 0 and a gear keeps the
    // largest of the pair values from every mesh it takes part in, whether as parent or child.
    std::map<ObjectId, double> k;
    for (const auto& [id, object] : doc.objects) {
        if (object.connection != document::Connection::Mesh || !object.parentId) continue;
        const Object* parent = document::parentOf(doc, id);
        if (!parent) continue;
        const auto* child = std::get_if<document::GearParams>(&object.params);
        const auto* gear = std::get_if<document::GearParams>(&parent->params);
        if (!child || !gear) continue;
        const auto tp = document::transverseValues(*parent);
        const auto tc = document::transverseValues(object);
        // Both gears' numbers come from the parent's transverse module and pressure angle and each
        // side's own shift; only the result's k field is kept.
        const double pair = centreDistance(gear->N, child->N, tp.m, tp.alpha, tp.x, tc.x, false).k;
        k[id] = std::max(k[id], pair);
        k[parent->id] = std::max(k[parent->id], pair);
    }
    return k;
}

// The gears that mesh with a ring and so shape its space bottoms, sorted by N, then by shift.
std::vector<Cutter> cuttersOf(const Document& doc, const Object& ring) {
    std::vector<Cutter> cutters;
    const auto addGear = [&](const Object& gear) {
        if (const auto* p = std::get_if<document::GearParams>(&gear.params))
            cutters.push_back({p->N, document::transverseValues(gear).x});
    };
    // A ring on a mesh link is cut by its parent gear and by every meshing child, so both
    // directions of the tree are collected.
    if (ring.connection == document::Connection::Mesh)
        if (const Object* parent = document::parentOf(doc, ring.id)) addGear(*parent);
    for (const Object* child : document::childrenOf(doc, ring.id))
        if (child->connection == document::Connection::Mesh) addGear(*child);
    // Sorting makes the cutter list, and with it the input key for the cache, the same whatever
    // order the parent and children were found in.
    std::sort(cutters.begin(), cutters.end(),
              [](const Cutter& a, const Cutter& b) { return a.N != b.N ? a.N < b.N : a.x < b.x; });
    return cutters;
}

// Builds one external gear through the cache and derives its hole set, whose outer limit is
// kHoleMarginModules modules inside the root circle.
GearGeometry buildGear(const Document& doc, const Object& object, const document::GearParams& p,
                       double k, GeometryCache& cache) {
    const auto t = document::transverseValues(object);
    const double tol = objectTolerance(doc, p.module);
    // Backlash is given in mm and divided by the transverse module, so the gear input holds it in
    // modules; with m = 2 a backlash of 0.1 mm becomes 0.05.
    const ExternalGearInput input{.N = p.N,
                                  .m = t.m,
                                  .alpha = t.alpha,
                                  .x = t.x,
                                  .tipReduction = k,
                                  .backlash = p.backlash / t.m,
                                  .tol = tol};
    GearGeometry out;
    // The lambda runs only when the key is not already cached; otherwise the stored shape is
    // shared.
    out.g = cache.cached<ExternalGear>(externalGearKey(input), [&] { return externalGear(input); });
    out.holes = cachedHoles(
        cache, p.hole, p.screws,
        {.rMax = out.g->rf - kHoleMarginModules * p.module, .rMin = 0, .wall = holeWall(p.module)});
    out.r = out.g->r;
    out.ra = out.g->ra;
    out.rf = out.g->rf;
    out.rb = out.g->rb;
    return out;
}

InternalGeometry buildInternal(const Document& doc, const Object& object,
                               const document::InternalParams& p, GeometryCache& cache) {
    const auto t = document::transverseValues(object);
    const double tol = objectTolerance(doc, p.module);
    // A rim of zero or less falls back to 6 mm, then is turned into modules like the backlash.
    const double rim = p.rim > 0 ? p.rim : 6;
    const InternalGearInput input{.N = p.N,
                                  .m = t.m,
                                  .alpha = t.alpha,
                                  .x = t.x,
                                  .tol = tol,
                                  .backlash = p.backlash / t.m,
                                  .rim = rim / t.m,
                                  .cutters = cuttersOf(doc, object)};
    InternalGeometry out;
    out.g = cache.cached<InternalGear>(internalGearKey(input), [&] { return internalGear(input); });
    // Screw holes lie in a band: at least the margin outside the root circle and at least the
    // margin inside the outer radius.
    out.holes = cachedHoles(cache, document::Hole{}, p.screws,
                            {.rMax = out.g->rOut - kHoleMarginModules * p.module,
                             .rMin = out.g->rf + kHoleMarginModules * p.module,
                             .wall = holeWall(p.module)});
    out.r = out.g->r;
    out.ra = out.g->ra;
    out.rf = out.g->rf;
    out.rb = out.g->rb;
    out.rOut = out.g->rOut;
    return out;
}

RackGeometry buildRack(const Object& object, const document::RackParams& p, GeometryCache& cache) {
    const auto t = document::transverseValues(object);
    // A body height of zero or less falls back to 6 mm. With m = 2 and 10 teeth the pitch is π·2 ≈
    // 6.283 mm and the length ≈ 62.83 mm; teeth below 1 count as 1.
    const double body = p.bodyHeight > 0 ? p.bodyHeight : 6;
    RackGeometry out;
    out.rack = cache.cached<Rack>(rackProfileKey(t.m, t.alpha, body / t.m),
                                  [&] { return rackProfile(t.m, t.alpha, body / t.m); });
    out.teeth = std::max(1, p.teeth);
    out.pitch = std::numbers::pi * t.m;
    out.length = out.pitch * out.teeth;
    return out;
}

// The pair record of a mesh link between two objects whose geometry exists.
std::optional<solver::MeshPair> pairOf(const Object& parent, const ObjectGeometry& pg,
                                       const ObjectGeometry& cg) {
    const auto t = document::transverseValues(parent);
    const auto* pGear = std::get_if<GearGeometry>(&pg);
    const auto* cGear = std::get_if<GearGeometry>(&cg);
    // Gear pairs use the parent's transverse module and angle; rack pairs take them from the rack
    // profile itself. Any other combination, such as two racks or a ring with a ring, gives no
    // pair record.
    if (pGear && cGear) return solver::externalPair(*pGear->g, *cGear->g, t.m, t.alpha);
    if (pGear)
        if (const auto* ring = std::get_if<InternalGeometry>(&cg))
            return solver::ringChildPair(*pGear->g, *ring->g, t.m, t.alpha);
    if (pGear)
        if (const auto* rack = std::get_if<RackGeometry>(&cg))
            return solver::rackChildPair(*pGear->g, rack->rack->m, rack->rack->alpha);
    if (cGear)
        if (const auto* ring = std::get_if<InternalGeometry>(&pg))
            return solver::ringParentPair(*ring->g, *cGear->g, t.m, t.alpha);
    if (cGear)
        if (const auto* rack = std::get_if<RackGeometry>(&pg))
            return solver::rackParentPair(*cGear->g, rack->rack->m, rack->rack->alpha);
    return std::nullopt;
}

}  // namespace

// With the setting unset, module 3 gives min(0.002, 0.06) = 0.002; module 0.05 gives 0.001; module
// 0.001 gives 0.00002, raised to the 1e-4 floor.
double objectTolerance(const Document& doc, std::optional<double> module) {
    const double setting = doc.settings.curveTolerance > 0 ? doc.settings.curveTolerance : 0.002;
    return std::max(1e-4, std::min(setting, 0.02 * module.value_or(1)));
}

GeometryResult buildGeometry(const Document& doc, GeometryCache& cache) {
    // Marking starts here and the sweep comes last, so every shape fetched during this build,
    // including those of planetary, chain and belt entries, survives the sweep.
    cache.beginBuild();
    GeometryResult result;
    const std::map<ObjectId, double> k = tipReductions(doc);
    // Kinds other than the six listed get no entry in result.objects.
    for (const auto& [id, object] : doc.objects) {
        if (const auto* gear = std::get_if<document::GearParams>(&object.params)) {
            const auto it = k.find(id);
            result.objects[id] =
                buildGear(doc, object, *gear, it == k.end() ? 0 : it->second, cache);
        } else if (const auto* ring = std::get_if<document::InternalParams>(&object.params)) {
            result.objects[id] = buildInternal(doc, object, *ring, cache);
        } else if (const auto* rack = std::get_if<document::RackParams>(&object.params)) {
            result.objects[id] = buildRack(object, *rack, cache);
        } else if (const auto* set = std::get_if<document::PlanetaryParams>(&object.params)) {
            result.objects[id] =
                solver::planetaryEntry(object, *set, objectTolerance(doc, set->module), cache);
        } else if (const auto* chain = std::get_if<document::ChainParams>(&object.params)) {
            result.objects[id] =
                solver::chainEntry(object, *chain, objectTolerance(doc, std::nullopt), cache);
        } else if (const auto* belt = std::get_if<document::BeltParams>(&object.params)) {
            result.objects[id] =
                solver::beltEntry(object, *belt, objectTolerance(doc, std::nullopt), cache);
        }
    }
    // A second loop is needed because a child may come before its parent in id order, and both
    // shapes must exist before a pair can be made.
    for (const auto& [id, object] : doc.objects) {
        if (object.connection != document::Connection::Mesh || !object.parentId) continue;
        const Object* parent = document::parentOf(doc, id);
        if (!parent) continue;
        const auto pg = result.objects.find(parent->id);
        const auto cg = result.objects.find(id);
        if (pg == result.objects.end() || cg == result.objects.end()) continue;
        if (auto pair = pairOf(*parent, pg->second, cg->second))
            result.pairs[id] = std::move(*pair);
    }
    // Warnings read the finished objects and pairs, so they come after both loops.
    result.warnings = designWarnings(doc, result);
    cache.sweep();
    return result;
}

}  // namespace dentara::pass
