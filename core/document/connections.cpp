// Connection rules, mesh groups and teeth limits.
#include "core/document/connections.h"

#include <algorithm>
#include <variant>

#include "core/document/ranges.h"

namespace dentara::document {

namespace {

bool isGearLike(Kind kind) {
    return kind == Kind::Gear || kind == Kind::Internal;
}

}  // namespace

// A rack only meshes with a gear, and any other pairing with a rack, two racks included, allows
// nothing. Two internal gears share only an axle. Other gear-like pairs allow axle then mesh, and
// every remaining pair allows an axle alone.
std::vector<Connection> allowedConnections(Kind parent, Kind child) {
    if (parent == Kind::Rack || child == Kind::Rack) {
        const bool gearAndRack = (parent == Kind::Gear && child == Kind::Rack) ||
                                 (parent == Kind::Rack && child == Kind::Gear);
        if (gearAndRack) return {Connection::Mesh};
        return {};
    }
    if (isGearLike(parent) && isGearLike(child)) {
        if (parent == Kind::Internal && child == Kind::Internal) return {Connection::Axle};
        return {Connection::Axle, Connection::Mesh};
    }
    return {Connection::Axle};
}

// Only gears and internal rings carry a tooth count; every other kind gives nothing.
std::optional<int> teethOf(const Object& object) {
    if (const auto* gear = std::get_if<GearParams>(&object.params)) return gear->N;
    if (const auto* ring = std::get_if<InternalParams>(&object.params)) return ring->N;
    return std::nullopt;
}

bool isAllowed(Kind parent, Kind child, Connection connection) {
    const auto allowed = allowedConnections(parent, child);
    return std::find(allowed.begin(), allowed.end(), connection) != allowed.end();
}

// A wanted connection wins when allowed; otherwise mesh is preferred, then the first allowed. For
// example, a gear under a ring with nothing wanted gets Mesh, and with Axle wanted gets Axle. A
// pair that allows nothing gives nothing.
std::optional<Connection> pickConnection(Kind parent, Kind child,
                                         std::optional<Connection> wanted) {
    const auto allowed = allowedConnections(parent, child);
    if (allowed.empty()) return std::nullopt;
    if (wanted && isAllowed(parent, child, *wanted)) return wanted;
    if (isAllowed(parent, child, Connection::Mesh)) return Connection::Mesh;
    return allowed.front();
}

bool meshesWithParent(const Document& doc, const Object& object) {
    if (object.connection != Connection::Mesh) return false;
    const Object* parent = parentOf(doc, object.id);
    return parent != nullptr && isToothed(kindOf(*parent)) && isToothed(kindOf(object));
}

// The parent comes first when the object meshes with it, then each child meshing with the object;
// an unknown or untoothed object has no partners.
std::vector<ObjectId> meshPartners(const Document& doc, ObjectId id) {
    std::vector<ObjectId> partners;
    const Object* object = findObject(doc, id);
    if (object == nullptr || !isToothed(kindOf(*object))) return partners;
    if (meshesWithParent(doc, *object)) partners.push_back(*object->parentId);
    for (const Object* child : childrenOf(doc, id))
        if (meshesWithParent(doc, *child)) partners.push_back(child->id);
    return partners;
}

// Depth-first walk over mesh partners; a partner joins the stack only on its first insertion, so
// cycles end. The set always holds `id`, even when no such object exists.
std::set<ObjectId> meshGroup(const Document& doc, ObjectId id) {
    std::set<ObjectId> group{id};
    std::vector<ObjectId> stack{id};
    while (!stack.empty()) {
        const ObjectId current = stack.back();
        stack.pop_back();
        for (ObjectId partner : meshPartners(doc, current))
            if (group.insert(partner).second) stack.push_back(partner);
    }
    return group;
}

// Only gears and rings get limits; other kinds and unknown ids give nothing.
std::optional<TeethLimits> teethLimits(const Document& doc, ObjectId id) {
    const Object* object = findObject(doc, id);
    if (object == nullptr) return std::nullopt;
    const Kind kind = kindOf(*object);
    if (!isGearLike(kind)) return std::nullopt;

    const ParameterRange& own =
        rangeOf(kind == Kind::Internal ? Field::InternalTeeth : Field::GearTeeth);
    TeethLimits limits{.min = int(own.min), .max = int(own.max)};
    // Partners without a tooth count are skipped. A ring meshing with a 20-tooth gear gets a
    // minimum of at least 21; a gear meshing with a 60-tooth ring gets a maximum of at most 59.
    for (ObjectId partnerId : meshPartners(doc, id)) {
        const Object& partner = *findObject(doc, partnerId);
        const Kind theirs = kindOf(partner);
        const std::optional<int> n = teethOf(partner);
        if (!n) continue;
        // A ring needs at least one tooth more than its pinion for the pinion to fit inside;
        // the true interference limit is larger and is left to the design checks.
        if (kind == Kind::Internal && theirs == Kind::Gear)
            limits.min = std::max(limits.min, *n + 1);
        if (kind == Kind::Gear && theirs == Kind::Internal)
            limits.max = std::min(limits.max, *n - 1);
    }
    // When partner limits cross, the maximum is raised to the minimum so the range is never empty;
    // a minimum of 21 against a maximum of 18 gives 21 to 21.
    limits.max = std::max(limits.min, limits.max);
    return limits;
}

// Clamps the stored tooth count into the current limits; ids with no limits are left alone.
void clampTeeth(Document& doc, ObjectId id) {
    const std::optional<TeethLimits> limits = teethLimits(doc, id);
    if (!limits) return;
    Object& object = *findObject(doc, id);
    if (auto* gear = std::get_if<GearParams>(&object.params))
        gear->N = std::clamp(gear->N, limits->min, limits->max);
    if (auto* ring = std::get_if<InternalParams>(&object.params))
        ring->N = std::clamp(ring->N, limits->min, limits->max);
}

}  // namespace dentara::document
