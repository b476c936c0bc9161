// Scene composition: the document, its geometry and its kinematic solution turned into the list
// of scene parts for a chosen set of objects at chosen drive angles. The 3-D view and every
// export read this list; the part record is scene_part.h.
#pragma once

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/units/quantities.h"
#include "scene/scene_part.h"

namespace dentara::scene {

// What the composition reads. The unit context writes the labels (whatever the labels setting
// says: the consumers leave them out).
struct SceneInput {
    const document::Document& doc;
    const pass::GeometryResult& geo;
    const solver::Kinematics& kin;
    units::UnitContext units{};
};

enum class Scope {
    All,       // every object, in the kinematic solution's order
    Selected,  // the document's selected object; nothing when none is selected
    Listed,    // the objects of `ids`, in that order
};

struct Which {
    Scope scope = Scope::All;
    std::vector<ObjectId> ids{};  // Listed only
};

struct SceneOptions {
    bool light = false;  // leave out world loops, marks, labels and guides
    bool belts = false;  // add the chain links or the belt of chain and belt sets
    bool decor = false;  // attach a rack's guide lines
};

// Numbers for geometry records, so that a part's key names the records its solid is built
// from. The cache hands out the same record while its inputs stay the same; each distinct
// record gets a number the first time it is seen. A record is held weakly: once it is freed,
// a new record at the same address gets a new number, never the old one's.
class RecordNumbers {
public:
    // 0 for null.
    int number(const std::shared_ptr<const void>& record);

private:
    struct Entry {
        std::weak_ptr<const void> record;
        int number = 0;
    };
    std::unordered_map<const void*, Entry> entries_;
    int next_ = 1;
    std::size_t pruneAt_ = 64;  // entries of freed records are dropped when the map reaches it
};

// The scene parts of `which` with every angle evaluated at the drive angles `thetas` (rad, in
// drive order; missing ones count as 0, so an empty list is the rest pose). Objects without a
// geometry record or a kinematic state are skipped. Never throws.
std::vector<ScenePart> composeScene(const SceneInput& input, const Which& which,
                                    std::span<const double> thetas, SceneOptions options,
                                    RecordNumbers& numbers);

// An object's name in parts and exports: its own name, or its type name, a blank and its id.
std::string baseName(const document::Object& object);

}  // namespace dentara::scene
