// Solid specifications of real parts for the solid and mesh-export tests: gears with every kind
// of hole, a ring gear with rim screws and a rack, built with the outline builders.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogues/belts.h"
#include "core/catalogues/chains.h"
#include "core/catalogues/holes.h"
#include "core/document/object.h"
#include "core/geometry/cache.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"
#include "core/geometry/sprocket.h"
#include "core/mesh/wheel_sets.h"
#include "scene/scene_part.h"

namespace dentara::testing {

inline constexpr double kDeg = std::numbers::pi / 180;
// The tolerance the mesh writers build with.
inline constexpr double kMeshTol = 0.005;

inline scene::HelixSpec helixOf(document::HelixForm form, double degrees = 20,
                                document::Hand hand = document::Hand::Right,
                                std::optional<double> gap = std::nullopt) {
    return {.form = form, .angle = degrees * kDeg, .hand = hand, .gap = gap};
}

// An external gear of module m with 20° pressure angle and the holes asked for, kept within
// 0.8 modules of the root.
inline scene::SolidSpec gearSpec(int N, double m, scene::HelixSpec helix,
                                 const document::Hole& hole = {},
                                 const document::Screws& screws = {}) {
    const geometry::ExternalGear g =
        geometry::externalGear({.N = N, .m = m, .alpha = 20 * kDeg, .tol = 0.002});
    const catalogues::HoleSet holes =
        catalogues::holeSet(hole, screws, {.rMax = g.rf - 0.8 * m, .wall = 0.8});
    return {.teeth = g.loops,
            .plain = holes.loops,
            .helix = helix,
            .radius = g.r,
            .groove = {.r = g.rf - 0.25 * m}};
}

// A ring gear of module 2 with a rim 2.5 modules deep and six screw holes in it.
inline scene::SolidSpec ringSpec(int N, scene::HelixSpec helix, int screws = 6) {
    const geometry::InternalGear g =
        geometry::internalGear({.N = N, .m = 2, .alpha = 20 * kDeg, .tol = 0.002});
    const double band = (g.rf + g.rOut) / 2;
    const catalogues::HoleSet holes =
        catalogues::holeSet({}, {.count = screws, .r = band, .d = 2},
                            {.rMax = g.rOut - 0.5, .rMin = g.rf, .wall = 0.5});
    scene::SolidSpec spec{.teeth = {g.loops[0]},
                          .plain = {g.loops[1]},
                          .helix = helix,
                          .radius = g.r,
                          .groove = {.r = g.rf + 0.25 * 2}};
    spec.plain.insert(spec.plain.end(), holes.loops.begin(), holes.loops.end());
    return spec;
}

// A rack of module 2 with `teeth` teeth from tooth `first`, its groove line 0.25 modules into
// the body.
inline scene::SolidSpec rackSpec(int first, int teeth, scene::HelixSpec helix) {
    const geometry::Rack rack = geometry::rackProfile(2, 20 * kDeg, 3);
    return {.teeth = {geometry::rackOutline(rack, first, first + teeth - 1).loop},
            .plain = {},
            .helix = helix,
            .groove = {.y = -rack.hf - 0.25 * 2},
            .rack = true};
}

// A sprocket of the 04C chain with N teeth, a round bore of diameter `bore` and `screws` screw
// holes of 2 mm on a 9 mm radius, chamfer `chamfer` (rad) and the hub given.
inline scene::SprocketSpec sprocketSpec(int N, double chamfer, std::optional<solver::WheelHub> hub,
                                        double bore = 5, int screws = 0) {
    const catalogues::ChainSize chain = catalogues::chainOr("04C", "04C");
    const geometry::Sprocket wheel = geometry::sprocketProfile(N, chain.p, chain.d1);
    const catalogues::HoleSet holes =
        catalogues::holeSet({.type = document::HoleType::Round, .d = bore},
                            {.count = screws, .r = 9, .d = 2}, {.rMax = wheel.rf - 1, .wall = 0.8});
    return {.outline = wheel.loops[0],
            .holes = holes.loops,
            .body = catalogues::sprocketToothWidth(chain),
            .chamfer = chamfer,
            .rStart = wheel.rFlank,
            .hub = hub};
}

// The belt of a belt wheel set with the default wheels (20 and 32 teeth, or flat wheels of 30
// and 50 mm) about 90 mm apart, as the scene lays it out: whole segments round the loop.
struct BeltFixture {
    scene::BeltSpec spec;
    solver::DrivePath path;
};

inline BeltFixture beltFixture(const std::string& key) {
    document::Object object = document::newObject(document::Kind::Belt, ObjectId{1});
    auto& params = std::get<document::BeltParams>(object.params);
    params.belt = key;
    geometry::GeometryCache cache;
    const solver::BeltGeometry entry = solver::beltEntry(object, params, 0.002, cache);
    const double L = entry.path.total * entry.path.p;
    const int n = entry.flat ? std::max(8, int(std::ceil(L / 20))) : entry.count;
    const Loop tooth = catalogues::beltToothSection(entry.belt);
    return {.spec = {.tooth = entry.flat ? std::nullopt : std::optional<Loop>(tooth),
                     .a = entry.belt.a,
                     .back = entry.belt.back,
                     .pitch = L / n,
                     .count = n,
                     .bendRadius = std::min(entry.path.RA, entry.path.RB)},
            .path = entry.path};
}

}  // namespace dentara::testing
