// The new document and the read-only tree queries.
#include "core/document/document.h"

namespace dentara::document {

// Drive 1 takes the first DriveId and the root's id, which is why defaultDocument starts
// nextDriveId at 2.
Drive defaultDrive() {
    return Drive{.id = DriveId{1},
                 .target = {.objectId = ObjectId{1}, .member = std::nullopt},
                 .rpm = 6,
                 .load = {.mode = LoadMode::Torque, .value = 1}};
}

Document defaultDocument() {
    const ObjectId root{1};
    Object gear = newObject(Kind::Gear, root);
    // The root is placed by its own x and y; here that is the origin.
    gear.x = 0;
    gear.y = 0;

    Document doc;
    doc.drives = {defaultDrive()};
    doc.objects.emplace(root, std::move(gear));
    doc.rootId = root;
    // Id 1 is the only one in use, so the next object gets 2.
    doc.nextId = ObjectId{2};
    doc.nextDriveId = DriveId{2};
    doc.selectedId = root;
    return doc;
}

Document copyViewSettings(Document target, const Document& source) {
    // This calls the overload for the settings record, which receives target's own settings by
    // move.
    target.settings = copyViewSettings(std::move(target.settings), source.settings);
    return target;
}

const Object* findObject(const Document& doc, ObjectId id) {
    const auto it = doc.objects.find(id);
    // The pointer points into a std::map node, which other inserts and erases leave in place.
    return it == doc.objects.end() ? nullptr : &it->second;
}

Object* findObject(Document& doc, ObjectId id) {
    const auto it = doc.objects.find(id);
    return it == doc.objects.end() ? nullptr : &it->second;
}

// A linear scan: documents hold tens of objects, and the map already yields ascending ids.
std::vector<const Object*> childrenOf(const Document& doc, ObjectId id) {
    std::vector<const Object*> children;
    for (const auto& [key, object] : doc.objects)
        if (object.parentId == id) children.push_back(&object);
    return children;
}

const Object* parentOf(const Document& doc, ObjectId id) {
    const Object* object = findObject(doc, id);
    // The root has no parentId. A parentId naming no object also ends in null, through findObject.
    if (object == nullptr || !object->parentId) return nullptr;
    return findObject(doc, *object->parentId);
}

}  // namespace dentara::document
