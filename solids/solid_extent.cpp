// The 3-D view's extents of the solids.
#include "solids/solid_extent.h"

#include <map>
#include <string>

#include "scene/pick_3d.h"
#include "solids/build_solid.h"

namespace dentara::exports {

scene::SolidExtent solidExtent(const scene::ScenePart& part, const Mesh& solid) {
    std::vector<scene::Vec3> positions;
    positions.reserve(solid.positions.size());
    for (const Point3& p : solid.positions) positions.push_back({p.x, p.y, p.z});
    scene::SolidExtent extent{.bounds = scene::boundsOf(positions, scene::solidThickness(part))};
    scene::PartBounds& b = extent.bounds;
    if (part.belt) {
        // The belt is bent on the card: its straight box means nothing in the world.
        b.x0 = b.x1 = b.y0 = b.y1 = b.r = 0;
        b.band = std::array{solid.y0, solid.y1};
    }
    const bool rack = part.solid && part.solid->rack;
    if (solid.twistAt && !rack) extent.top = (*solid.twistAt)(b.z1);
    return extent;
}

std::vector<scene::SolidExtent> solidExtents(std::span<const scene::ScenePart> parts,
                                             double tolerance) {
    // Parts with the same key have the same solid (all links of one kind in a chain): built once.
    std::map<std::string, scene::SolidExtent, std::less<>> byKey;
    std::vector<scene::SolidExtent> extents;
    extents.reserve(parts.size());
    for (const scene::ScenePart& part : parts) {
        if (part.key.empty()) {
            extents.push_back(solidExtent(part, buildSolid(part, tolerance)));
            continue;
        }
        auto found = byKey.find(part.key);
        if (found == byKey.end())
            found = byKey.emplace(part.key, solidExtent(part, buildSolid(part, tolerance))).first;
        extents.push_back(found->second);
    }
    return extents;
}

}  // namespace dentara::exports
