// Hole sets through the geometry cache.
#include "core/catalogues/hole_cache.h"

#include <algorithm>

#include "core/document/enum_text.h"

namespace dentara::catalogues {

// Module 1 gives 0.4 mm, so the 0.8 mm floor holds; module 3 gives 1.2 mm. The floor governs up to
// module 2.
double holeWall(double module) {
    return std::max(0.8, 0.4 * module);
}

geometry::CacheKey holeSetKey(const document::Hole& hole, const document::Screws& screws,
                              const HoleLimits& limits) {
    geometry::CacheKey key("holes");
    key.add(document::toString(hole.type)).add(hole.d);
    // Absent fields enter as fixed values, so an absent nut clearance and an explicit 0.2 share
    // one key, as they share one shape.
    key.add(hole.flat.value_or(-1)).add(hole.af.value_or(-1)).add(hole.angle.value_or(0));
    key.add(hole.size.value_or("")).add(hole.count.value_or(1));
    key.add(hole.bcd.value_or(0)).add(hole.bore.value_or(0)).add(hole.clearance.value_or(0.2));
    key.add(screws.count).add(screws.r).add(screws.d).add(screws.angle);
    key.add(limits.rMax.value_or(-1e300), 4).add(limits.rMin, 4).add(limits.wall, 4);
    return key;
}

std::shared_ptr<const HoleSet> cachedHoles(geometry::GeometryCache& cache,
                                           const document::Hole& hole,
                                           const document::Screws& screws,
                                           const HoleLimits& limits) {
    // The builder captures by reference and is called without a key, so a keyway built here always
    // takes the DIN 6885 key for its bore.
    return cache.cached<HoleSet>(holeSetKey(hole, screws, limits),
                                 [&] { return holeSet(hole, screws, limits); });
}

}  // namespace dentara::catalogues
