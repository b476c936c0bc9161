// Solid specifications of real parts for the solid and mesh-export tests: gears with every kind
// of hole, a ring gear with rim screws and a rack, built with the outline builders.
#pragma once

#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogues/holes.h"
#include "core/geometry/external_gear.h"
#include "core/geometry/internal_gear.h"
#include "core/geometry/rack.h"
#include "export/solids/toothed_solid.h"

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
    const catalogues::HoleSet holes = catalogues::holeSet(
        {}, {.count = screws, .r = band, .d = 2}, {.rMax = g.rOut - 0.5, .rMin = g.rf, .wall = 0.5});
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

}  // namespace dentara::testing
