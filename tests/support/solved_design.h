// A document with its geometry and kinematic solution, for the tests that read placed parts.
#pragma once

#include <memory>

#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"

namespace dentara::testing {

struct SolvedDesign {
    document::Document doc;
    geometry::GeometryCache cache;
    pass::GeometryResult geo;
    solver::Kinematics kin;

    explicit SolvedDesign(document::Document d) : doc(std::move(d)) { solve(); }

    // Rebuilds geometry and kinematics after `doc` changed.
    void solve() {
        geo = pass::buildGeometry(doc, cache);
        kin = solver::solveKinematics(doc, geo);
    }
};

// Held behind a pointer: the cache must not move once records were handed out.
inline std::unique_ptr<SolvedDesign> solved(document::Document doc) {
    return std::make_unique<SolvedDesign>(std::move(doc));
}

}  // namespace dentara::testing
