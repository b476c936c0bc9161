// A document with its geometry and kinematic solution, kept together the way the application
// state keeps them, for the stage's tests.
#pragma once

#include <initializer_list>
#include <utility>

#include "core/document/document.h"
#include "core/document/editing.h"
#include "core/geometry/cache.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "views/scene/compose.h"

namespace dentara::scene::testing {

struct Train {
    document::Document doc = document::defaultDocument();
    geometry::GeometryCache cache{};
    pass::GeometryResult geo{};
    solver::Kinematics kin{};

    Train() { refresh(); }

    void refresh() {
        geo = pass::buildGeometry(doc, cache);
        kin = solver::solveKinematics(doc, geo);
    }

    SceneInput input() const { return {doc, geo, kin, {}}; }

    // Adds a child of `kind` under `parent` and returns its id (0 when refused).
    ObjectId add(ObjectId parent, document::Kind kind) {
        const auto id = document::addChildObject(doc, parent, kind);
        refresh();
        return id.value_or(ObjectId{0});
    }
};

}  // namespace dentara::scene::testing
