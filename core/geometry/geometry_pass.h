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

#include "core/catalogues/holes.h"
#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"
#include "core/solver/mesh_pair.h"
#include "core/solver/planetary.h"
#include "core/solver/wheel_sets.h"

namespace dentara::geometry {

// Object frame: the object's centre at the origin, unrotated, mm.
struct GearGeometry {
    std::shared_ptr<const ExternalGear> g;
    std::shared_ptr<const catalogues::HoleSet> holes;
    double r = 0, ra = 0, rf = 0, rb = 0;  // copies of g's radii
};

struct InternalGeometry {
    std::shared_ptr<const InternalGear> g;
    std::shared_ptr<const catalogues::HoleSet> holes;  // screw holes in the rim only
    double r = 0, ra = 0, rf = 0, rb = 0, rOut = 0;    // copies of g's radii
};

struct RackGeometry {
    std::shared_ptr<const Rack> rack;
    int teeth = 1;       // max(1, the object's teeth)
    double pitch = 0;    // π·m, mm
    double length = 0;   // pitch × teeth, mm
};

// A planetary set's entry: sun, planets and ring with both meshes, planet positions and holes.
using solver::PlanetaryGeometry;
// Chain and belt wheel sets: both wheels, their holes (and a chain's hubs), the drive path.
using solver::BeltGeometry;
using solver::ChainGeometry;

using ObjectGeometry =
    std::variant<GearGeometry, InternalGeometry, RackGeometry, PlanetaryGeometry, ChainGeometry,
                 BeltGeometry>;

struct GeometryResult {
    std::map<ObjectId, ObjectGeometry> objects;             // kinds without an entry are absent
    std::map<ObjectId, solver::MeshPair> pairs;             // under the child's id
    std::map<ObjectId, std::vector<std::string>> warnings;  // whole sentences, per object
};

// Hole limits: holes stay this many modules below the root (or inside the rim).
inline constexpr double kHoleMarginModules = 0.8;

// Least material between two holes: max(0.8 mm, 0.4·module).
double holeWall(double module);

// The hole set of a centre hole and a bolt circle within `limits`, through the cache.
std::shared_ptr<const catalogues::HoleSet> cachedHoles(GeometryCache& cache,
                                                       const document::Hole& hole,
                                                       const document::Screws& screws,
                                                       const catalogues::HoleLimits& limits);

// max(1e-4, min(curveTolerance (0.002 when unset), 0.02·module)); module 1 when absent, mm.
double objectTolerance(const document::Document& doc, std::optional<double> module);

// The smallest shift without undercut: max(0, 1 − N·sin²α/2), α in degrees.
double noUndercutShift(int N, double alphaDeg);

// The whole document's geometry. The cache lives as long as the application; each call marks
// what it uses and sweeps the rest. Never throws for any document.
GeometryResult buildGeometry(const document::Document& doc, GeometryCache& cache);

}  // namespace dentara::geometry
