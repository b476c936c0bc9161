// Hole sets through the geometry cache, and the wall and margin rules every builder of a part
// with holes shares (gears, rings, planetary members, sprockets and pulleys).
#pragma once

#include <memory>

#include "core/catalogues/holes.h"
#include "core/document/parameters.h"
#include "core/geometry/cache.h"

namespace dentara::catalogues {

// Hole limits: holes stay this many modules below the root (or inside the rim).
inline constexpr double kHoleMarginModules = 0.8;

// Least material between two holes: max(0.8 mm, 0.4·module).
double holeWall(double module);

// The cache key of a hole set: every field of the hole, the screw circle and the limits (limits
// rounded to 4 decimals, so a root radius that moves by less than 0.1 µm reuses the set).
geometry::CacheKey holeSetKey(const document::Hole& hole, const document::Screws& screws,
                              const HoleLimits& limits);

// The hole set of a centre hole and a bolt circle within `limits`, through the cache.
std::shared_ptr<const HoleSet> cachedHoles(geometry::GeometryCache& cache,
                                           const document::Hole& hole,
                                           const document::Screws& screws,
                                           const HoleLimits& limits);

}  // namespace dentara::catalogues
