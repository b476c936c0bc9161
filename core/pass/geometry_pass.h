// The geometry pass: the whole document turned into one result — every object's shapes in its
// own frame, the mesh pair records and the warnings — rebuilt through the geometry cache so an
// edit costs only the shapes that changed. Placement and motion are the solver's.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/catalogues/hole_cache.h"
#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"
#include "core/mesh/mesh_pair.h"
#include "core/mesh/planetary.h"
#include "core/mesh/wheel_sets.h"

namespace dentara::pass {

// Object frame: the object's centre at the origin, unrotated, mm.
struct GearGeometry {
    std::shared_ptr<const geometry::ExternalGear> g;
    std::shared_ptr<const catalogues::HoleSet> holes;
    double r = 0, ra = 0, rf = 0, rb = 0;  // copies of g's radii
};

struct InternalGeometry {
    std::shared_ptr<const geometry::InternalGear> g;
    std::shared_ptr<const catalogues::HoleSet> holes;  // screw holes in the rim only
    double r = 0, ra = 0, rf = 0, rb = 0, rOut = 0;    // copies of g's radii
};

struct RackGeometry {
    std::shared_ptr<const geometry::Rack> rack;
    int teeth = 1;      // max(1, the object's teeth)
    double pitch = 0;   // π·m, mm
    double length = 0;  // pitch × teeth, mm
};

// A planetary set's entry: sun, planets and ring with both meshes, planet positions and holes.
using solver::PlanetaryGeometry;
// Chain and belt wheel sets: both wheels, their holes (and a chain's hubs), the drive path.
using solver::BeltGeometry;
using solver::ChainGeometry;

using ObjectGeometry = std::variant<GearGeometry, InternalGeometry, RackGeometry, PlanetaryGeometry,
                                    ChainGeometry, BeltGeometry>;

struct GeometryResult {
    std::map<ObjectId, ObjectGeometry> objects;             // kinds without an entry are absent
    std::map<ObjectId, solver::MeshPair> pairs;             // under the child's id
    std::map<ObjectId, std::vector<std::string>> warnings;  // whole sentences, per object
};

// max(1e-4, min(curveTolerance (0.002 when unset), 0.02·module)); module 1 when absent, mm.
double objectTolerance(const document::Document& doc, std::optional<double> module);

// The whole document's geometry. The cache lives as long as the application; each call marks
// what it uses and sweeps the rest. Never throws for any document.
GeometryResult buildGeometry(const document::Document& doc, geometry::GeometryCache& cache);

}  // namespace dentara::pass
