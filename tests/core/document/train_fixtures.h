// Small trains written out object by object, for the editing tests: the records are put in place
// directly, so a fixture never depends on the operations under test.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <variant>

#include "core/common/outcome.h"
#include "core/document/document.h"

namespace dentara {

// Refusals print as their sentence in failure messages.
inline void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.ok ? "ok" : "refused: ") << outcome.reason;
}

}  // namespace dentara

namespace dentara::document::fixtures {

struct Part {
    int id = 0;
    Kind kind = Kind::Gear;
    int parent = 0;  // 0 for the root
    std::optional<Connection> connection{};
    double angle = 0;  // degrees for a direction or phase; mm for a child of a rack (see below)
};

// The parts in the given order, the first being the root at the origin; drive 1 turns it and it
// is selected. Kind defaults throughout, except that external gears in mesh get opposite hands. A
// child of a rack gets `angle` unchanged (a distance in mm); every other angle is converted from
// degrees.
inline Document makeTrain(std::initializer_list<Part> parts) {
    Document doc;
    int last = 0;
    for (const Part& part : parts) {
        Object object = newObject(part.kind, ObjectId{part.id});
        if (part.parent != 0) {
            object.parentId = ObjectId{part.parent};
            object.connection = part.connection;
            const Object& parent = doc.objects.at(ObjectId{part.parent});
            object.angle = kindOf(parent) == Kind::Rack ? part.angle : part.angle * kDegree;
            // External gears in mesh have opposite hands, as in any valid train.
            const bool external = part.connection == Connection::Mesh &&
                                  kindOf(parent) == Kind::Gear && part.kind == Kind::Gear;
            if (external)
                helixOf(object).hand =
                    helixOf(parent).hand == Hand::Right ? Hand::Left : Hand::Right;
        } else {
            object.x = 0;
            object.y = 0;
            doc.rootId = ObjectId{part.id};
            object.angle = part.angle * kDegree;
        }
        doc.objects.emplace(object.id, object);
        last = std::max(last, part.id);
    }
    doc.nextId = ObjectId{last + 1};
    Drive drive = defaultDrive();
    drive.target.objectId = doc.rootId;
    doc.drives = {drive};
    doc.selectedId = doc.rootId;
    return doc;
}

inline Object& at(Document& doc, int id) {
    return doc.objects.at(ObjectId{id});
}

inline GearParams& gear(Document& doc, int id) {
    return std::get<GearParams>(at(doc, id).params);
}

inline InternalParams& ring(Document& doc, int id) {
    return std::get<InternalParams>(at(doc, id).params);
}

}  // namespace dentara::document::fixtures
