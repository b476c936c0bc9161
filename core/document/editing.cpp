// Adding, removing, clearing, re-typing and re-connecting objects.
#include "core/document/editing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "core/document/connections.h"
#include "core/document/drives.h"
#include "core/document/shared_parameters.h"

namespace dentara::document {

namespace {

constexpr double kPi = std::numbers::pi;

// A new partner keeps more than this from every occupied direction: with candidates every 15°
// the first free one lies 60° from a single neighbour. Partners that still overlap (large ones
// crowded round a small parent) are for the design checks to report and the user to move.
constexpr double kMinSeparation = 55 * kDegree;
constexpr int kCandidateCount = 24;  // 0°, 15° … 345°

// Teeth a new gear inside a ring has fewer than the ring, so that it sits well clear of
// tip interference: the default 15-tooth gear fits a 30-tooth ring unchanged.
constexpr int kRingPinionMargin = 8;

// Tip radius estimate, mm: transverse module times (N/2 + 1), the tip circle of an unshifted
// gear. Good enough to keep gears on a rack apart; the true tips come from the geometry pass.
double tipRadiusEstimate(int n, double module, const Helix& helix) {
    const double beta = helix.form != HelixForm::Spur ? helix.angle : 0;
    return module / std::cos(beta) * (n / 2.0 + 1);
}

double tipRadiusEstimate(const Object& object) {
    const std::optional<int> n = teethOf(object);
    if (!n) return 0;
    return tipRadiusEstimate(*n, moduleOf(object).value_or(0), helixOf(object));
}

// Angular distance of two directions, rad, 0 to π.
double angularDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 2 * kPi);
    return d > kPi ? 2 * kPi - d : d;
}

// The rack's heading as the solver places it: the direction from its gear to the rack, across
// the rack, which is also where a gear standing on the rack finds it. A rack without a gear
// (which the rules never make) lies below its children.
double rackHeading(const Document& doc, const Object& rack) {
    return parentOf(doc, rack.id) != nullptr ? rack.angle : -kPi / 2;
}

// Directions (rad, seen from the centre of `parent`) in which it already meets a neighbour.
// The contact of an external mesh lies towards the partner's centre; a pinion touches its ring
// on the far side from the ring's centre; a gear on a rack touches it along the rack's heading.
// A chain or belt set leaves along its own direction.
std::vector<double> occupiedDirections(const Document& doc, const Object& parent) {
    std::vector<double> occupied;
    for (const Object* child : childrenOf(doc, parent.id)) {
        const Kind kind = kindOf(*child);
        if (isWheelSet(kind)) {
            occupied.push_back(child->angle);
        } else if (child->connection == Connection::Mesh) {
            // A ring child's angle points from this pinion to the ring's centre.
            occupied.push_back(kind == Kind::Internal ? child->angle + kPi : child->angle);
        }
    }
    if (parent.connection == Connection::Mesh) {
        if (const Object* grandparent = parentOf(doc, parent.id)) {
            switch (kindOf(*grandparent)) {
                case Kind::Rack:
                    // parent.angle is a distance along the rack here, not a direction.
                    occupied.push_back(rackHeading(doc, *grandparent));
                    break;
                case Kind::Internal:
                    // parent.angle points from the ring's centre to this pinion, and on to the
                    // contact.
                    occupied.push_back(parent.angle);
                    break;
                default:
                    occupied.push_back(parent.angle + kPi);
                    break;
            }
        }
    }
    return occupied;
}

// Ids only grow. A document whose nextId fell behind (a damaged file) must still never hand out
// an id that is in use.
ObjectId takeObjectId(Document& doc) {
    int next = doc.nextId.value;
    if (!doc.objects.empty()) next = std::max(next, doc.objects.rbegin()->first.value + 1);
    next = std::max(next, 1);
    doc.nextId = ObjectId{next + 1};
    return ObjectId{next};
}

std::string displayName(Kind kind) {
    return std::string(typeName(kind));
}

}  // namespace

Outcome checkTypeChange(const Document& doc, ObjectId id, Kind kind) {
    const Object* object = findObject(doc, id);
    if (object == nullptr) return refuse("No object");
    if (kindOf(*object) == kind) return {};
    const bool isRoot = id == doc.rootId;
    if (isRoot && kind == Kind::Rack) return refuse("The driver can't be a rack");
    if (!isRoot) {
        const Object* parent = parentOf(doc, id);
        if (parent != nullptr && allowedConnections(kindOf(*parent), kind).empty())
            return refuse(displayName(kind) + " can't connect to a " +
                          displayName(kindOf(*parent)));
    }
    for (const Object* child : childrenOf(doc, id)) {
        if (allowedConnections(kind, kindOf(*child)).empty())
            return refuse("Child #" + std::to_string(child->id.value) + " (" +
                          displayName(kindOf(*child)) + ") can't connect to a " +
                          displayName(kind));
    }
    return {};
}

std::optional<ObjectId> addChildObject(Document& doc, ObjectId parentId, Kind kind) {
    const Object* parent = findObject(doc, parentId);
    if (parent == nullptr) return std::nullopt;
    const Kind parentKind = kindOf(*parent);
    const std::optional<Connection> connection = pickConnection(parentKind, kind, std::nullopt);
    if (!connection) return std::nullopt;

    const ObjectId id = takeObjectId(doc);
    Object object = newObject(kind, id);
    object.parentId = parentId;
    object.connection = connection;
    if (*connection == Connection::Mesh || isWheelSet(kind))
        object.angle = freeConnectionAngle(doc, parentId);
    if (parentKind == Kind::Rack) object.angle = rackChildDistance(doc, parentId, object);
    doc.objects.emplace(id, std::move(object));

    if (*connection == Connection::Mesh) {
        adoptMeshParameters(doc, id);
        if (parentKind == Kind::Internal) {
            const int ringTeeth = *teethOf(*findObject(doc, parentId));
            if (auto* gear = std::get_if<GearParams>(&findObject(doc, id)->params))
                gear->N = std::min(gear->N, std::max(4, ringTeeth - kRingPinionMargin));
        }
    }
    clampTeeth(doc, id);
    doc.selectedId = id;
    normaliseDrives(doc);
    return id;
}

double freeConnectionAngle(const Document& doc, ObjectId parentId) {
    const Object* parent = findObject(doc, parentId);
    if (parent == nullptr || kindOf(*parent) == Kind::Rack) return 0;
    const std::vector<double> occupied = occupiedDirections(doc, *parent);
    for (int i = 0; i < kCandidateCount; ++i) {
        const double candidate = i * 15 * kDegree;
        const bool free = std::all_of(occupied.begin(), occupied.end(), [&](double direction) {
            return angularDistance(candidate, direction) > kMinSeparation;
        });
        if (free) return candidate;
    }
    return 0;
}

double rackChildDistance(const Document& doc, ObjectId rackId, const Object& newObject) {
    const Object* rack = findObject(doc, rackId);
    if (rack == nullptr) return 0;

    // The farthest gear at a non-negative distance, in ascending id; the rack's parent gear sits
    // at distance 0.
    double distance = 0;
    const Object* reference = parentOf(doc, rackId);
    for (const Object* child : childrenOf(doc, rackId)) {
        if (child->id == newObject.id || child->connection != Connection::Mesh) continue;
        if (child->angle >= distance) {
            distance = child->angle;
            reference = child;
        }
    }
    const double module = moduleOf(*rack).value_or(0);
    const double reach = reference != nullptr ? tipRadiusEstimate(*reference) : 0;
    const std::optional<int> n = teethOf(newObject);
    const double own = n ? tipRadiusEstimate(*n, module, helixOf(*rack)) : 0;
    return std::ceil(distance + reach + own + 2 * module);
}

std::vector<ObjectId> removeSubtree(Document& doc, ObjectId id) {
    const Object* object = findObject(doc, id);
    if (object == nullptr || id == doc.rootId) return {};
    const std::optional<ObjectId> parent = object->parentId;

    std::map<ObjectId, std::vector<ObjectId>> children;  // ascending, as the map is
    for (const auto& [key, o] : doc.objects)
        if (o.parentId) children[*o.parentId].push_back(key);

    // Depth first, each object after its children. `seen` guards a damaged file whose parents
    // form a cycle: every object is listed once and the walk ends.
    std::vector<ObjectId> removed;
    std::set<ObjectId> seen{id};
    std::vector<std::pair<ObjectId, std::size_t>> stack{{id, 0}};
    while (!stack.empty()) {
        auto& [current, next] = stack.back();
        const auto it = children.find(current);
        if (it != children.end() && next < it->second.size()) {
            const ObjectId child = it->second[next++];
            if (seen.insert(child).second) stack.emplace_back(child, 0);
            continue;
        }
        removed.push_back(current);
        stack.pop_back();
    }

    for (ObjectId gone : removed) doc.objects.erase(gone);
    if (doc.selectedId && seen.contains(*doc.selectedId)) doc.selectedId = parent;
    normaliseDrives(doc);
    return removed;
}

void clearDocument(Document& doc) {
    Settings settings = std::move(doc.settings);
    doc = defaultDocument();
    doc.settings = std::move(settings);
}

Outcome changeObjectType(Document& doc, ObjectId id, Kind kind, KindMemory& memory) {
    Outcome check = checkTypeChange(doc, id, kind);
    if (!check.ok) return check;
    const Object& old = *findObject(doc, id);
    const Kind oldKind = kindOf(old);
    if (oldKind == kind) return {};

    memory.insert_or_assign(oldKind, old.params);
    const auto remembered = memory.find(kind);
    Object next{.id = old.id,
                .name = old.name,
                .parentId = old.parentId,
                .connection = old.connection,
                .angle = old.angle,
                .loadShare = old.loadShare,
                .x = old.x,
                .y = old.y,
                .params = remembered != memory.end() ? remembered->second : kindDefaults(kind),
                .extra = {}};

    // Module, pressure angle and helix belong to the mesh group more than to the kind: they
    // follow the object as it was, not the memory.
    std::visit(
        [&](auto& p) {
            if constexpr (requires {
                              p.module;
                              p.pressureAngle;
                          }) {
                if (const auto module = moduleOf(old)) p.module = *module;
                if (const auto pressureAngle = pressureAngleOf(old))
                    p.pressureAngle = *pressureAngle;
            }
        },
        next.params);
    helixOf(next) = helixOf(old);

    if (id == doc.rootId) {
        next.connection = std::nullopt;
        next.x = old.x.value_or(0);
        next.y = old.y.value_or(0);
    } else if (const Object* parent = parentOf(doc, id)) {
        next.connection = pickConnection(kindOf(*parent), kind, old.connection);
    }
    const std::optional<Connection> connection = next.connection;
    *findObject(doc, id) = std::move(next);

    for (const Object* child : childrenOf(doc, id)) {
        Object& c = *findObject(doc, child->id);
        c.connection = pickConnection(kind, kindOf(c), c.connection);
    }

    if (connection == Connection::Mesh)
        adoptMeshParameters(doc, id);
    else
        propagateHelix(doc, id);
    clampTeeth(doc, id);
    normaliseDrives(doc);
    return {};
}

bool setConnection(Document& doc, ObjectId id, Connection connection) {
    Object* object = findObject(doc, id);
    if (object == nullptr || id == doc.rootId) return false;
    const Object* parent = parentOf(doc, id);
    if (parent == nullptr || !isAllowed(kindOf(*parent), kindOf(*object), connection)) return false;
    object->connection = connection;
    if (connection == Connection::Mesh) adoptMeshParameters(doc, id);
    clampTeeth(doc, id);
    return true;
}

}  // namespace dentara::document
