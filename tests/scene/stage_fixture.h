// A solved design that grows by the editing operations, the way a user builds a train, for the
// stage's tests.
#pragma once

#include "core/document/editing.h"
#include "scene/compose.h"
#include "tests/support/solved_design.h"

namespace dentara::testing {

struct Train : SolvedDesign {
    Train() : SolvedDesign(document::defaultDocument()) {}

    void refresh() { solve(); }

    scene::SceneInput input() const { return {doc, geo, kin, {}}; }

    // Adds a child of `kind` under `parent` and returns its id (0 when refused).
    ObjectId add(ObjectId parent, document::Kind kind) {
        const auto id = document::addChildObject(doc, parent, kind);
        solve();
        return id.value_or(ObjectId{0});
    }
};

}  // namespace dentara::testing
