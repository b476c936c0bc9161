// Converting a DN2 record into a document of this version: ids renumbered in the record's
// order, degrees into radians, pitch into module, each kind's fields into today's parameters.
// The result passes the loader, which keeps only what hangs from the root.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "core/document/connections.h"
#include "core/document/drives.h"
#include "core/document/ranges.h"
#include "persist/dn2.h"
#include "persist/document_file.h"
#include "persist/document_json.h"
#include "persist/loader.h"
#include "persist/share_link.h"
#include "persist/white_space.h"

namespace dentara::persist {

using namespace document;

namespace {

constexpr std::array<std::pair<std::string_view, double>, 7> kChainPresets = {{
    {"04C", 6.35},
    {"05B", 8},
    {"06B", 9.525},
    {"08A", 12.7},
    {"10A", 15.875},
    {"12A", 19.05},
    {"16A", 25.4},
}};

// DN2 kind codes 1 to 6.
constexpr std::array<Kind, 7> kKindOfCode = {Kind::Gear, Kind::Gear,  Kind::Internal, Kind::Rack,
                                             Kind::Belt, Kind::Chain, Kind::Planetary};

// A planetary member named by its DN2 index 0 (sun), 1 (carrier) or 2 (ring), or `fallback` for
// any other value.
Member member(double index, Member fallback) {
    if (index == 0) return Member::Sun;
    if (index == 1) return Member::Carrier;
    if (index == 2) return Member::Ring;
    return fallback;
}

// Roles: every member an output, then the member on the parent's axle the input, the fixed one
// fixed, the one carrying the children an output; a later step wins for the same member.
Roles planetaryRoles(const Dn2Object& o) {
    Roles roles{.sun = Role::Output, .carrier = Role::Output, .ring = Role::Output};
    roleOf(roles, member(o.parentConnected, Member::Carrier)) = Role::Input;
    roleOf(roles, member(o.fixed, Member::Sun)) = Role::Fixed;
    roleOf(roles, member(o.childsConnected, Member::Ring)) = Role::Output;
    return roles;
}

// Module from the DN2 pitch (teeth per mm of pitch diameter) and pressure angle from degrees;
// a pitch that is not above 0 leaves the kind's default module.
template <typename P>
void setToothSize(P& p, const Dn2Object& o) {
    if (o.P > 0) p.module = 1 / o.P;
    p.pressureAngle = o.PA * kDegree;
}

// Each kind's DN2 fields over the kind's defaults. Counts are made whole as the loader makes
// stored ones, and the loader then holds every value in its range.
KindParams kindParams(const Dn2Object& o) {
    switch (o.type) {
        case 1: {
            GearParams p;
            p.N = wholeCount(o.N);
            setToothSize(p, o);
            p.hole = o.hole > 0 ? Hole{.type = HoleType::Round, .d = o.hole}
                                : Hole{.type = HoleType::None};
            return p;
        }
        case 2: {
            InternalParams p;
            p.N = wholeCount(o.N);
            setToothSize(p, o);
            return p;
        }
        case 3: {
            RackParams p;
            setToothSize(p, o);
            if (wholeCount(o.N) != 0) p.teeth = std::max(4, wholeCount(o.N));
            return p;
        }
        case 4: {
            BeltParams p;
            p.belt = "FLAT";
            p.wheels[0].D = o.PD;
            p.wheels[1].D = o.SD;
            p.distanceTarget = o.distance;
            return p;
        }
        case 5: {
            ChainParams p;
            p.wheels[0].N = wholeCount(o.PN);
            p.wheels[1].N = wholeCount(o.SN);
            p.chain = std::string(dn2ChainPreset(o.P));
            p.distanceTarget = o.distance;
            return p;
        }
        default: {
            PlanetaryParams p;
            p.sunN = wholeCount(o.SN);
            p.planetN = wholeCount(o.PN);
            p.ringN = wholeCount(o.RN);
            if (o.numPlanets != 0) p.planets = wholeCount(o.numPlanets);
            setToothSize(p, o);
            p.autoShift = false;
            p.roles = planetaryRoles(o);
            return p;
        }
    }
}

// A meshing child of a gear or internal gear cuts its teeth to the parent's module and angle.
void takeToothSize(Object& child, const Object& parent) {
    const auto module = moduleOf(parent);
    const auto pressureAngle = pressureAngleOf(parent);
    if (!module || !pressureAngle) return;
    std::visit(
        [&](auto& p) {
            if constexpr (requires {
                              p.module;
                              p.pressureAngle;
                          }) {
                p.module = *module;
                p.pressureAngle = *pressureAngle;
            }
        },
        child.params);
}

}  // namespace

std::string_view dn2ChainPreset(double pitch) {
    auto best = kChainPresets.begin();
    for (auto it = kChainPresets.begin(); it != kChainPresets.end(); ++it)
        if (std::abs(it->second - pitch) < std::abs(best->second - pitch)) best = it;
    return best->first;
}

ReadResult<Document> convertDn2(const Dn2Record& record) {
    if (record.objects.empty()) return readFailure("The Dentara 2 code holds no parts.");
    if (record.objects.size() > kMaxObjects)
        return readFailure("The Dentara 2 code holds more parts than a design can.");

    const Dn2Header& h = record.header;
    Document doc = defaultDocument();
    doc.objects.clear();
    doc.settings.unitSystem = h.unit == 1 ? UnitSystem::Imperial : UnitSystem::Metric;
    if (h.dpi > 0) doc.settings.scale = h.dpi / 25.4;
    doc.settings.visibility = h.visibility == 1   ? Visibility::Level
                              : h.visibility == 2 ? Visibility::Object
                                                  : Visibility::All;
    if (h.rpm != 0) doc.drives.front().rpm = h.rpm;

    // Old ids to new ones: 1, 2, 3 … in the order of the record. An old id given twice names
    // the later object, as a lookup table filled in order would.
    std::map<double, int> newIds;
    for (std::size_t i = 0; i < record.objects.size(); ++i)
        newIds[record.objects[i].id] = static_cast<int>(i) + 1;

    std::optional<ObjectId> root;
    for (std::size_t i = 0; i < record.objects.size(); ++i) {
        const Dn2Object& o = record.objects[i];
        if (o.type < 1 || o.type > 6) continue;  // still uses up its number
        const ObjectId id{static_cast<int>(i) + 1};
        Object object = newObject(kKindOfCode[o.type], id);
        object.params = kindParams(o);
        object.name = o.name;
        if (const auto parent = newIds.find(o.parentId); o.parentId >= 0 && parent != newIds.end())
            object.parentId = ObjectId{parent->second};
        object.connection = o.connectionType == 1 ? Connection::Mesh : Connection::Axle;
        object.angle = o.connectionAngle * kDegree;
        if (!object.parentId) {
            object.connection.reset();
            if (!isWheelSet(kindOf(object))) object.angle = 0;
            object.x = 0;
            object.y = 0;
            root = id;  // the last parentless object is the root
        }
        doc.objects.emplace(id, std::move(object));
    }
    if (!root) return readFailure("The Dentara 2 design has no part without a parent to drive it.");
    doc.rootId = *root;

    // Objects on a removed parent go too; every other object gets a connection its parent
    // allows. One whose parent is removed only later, or that hangs from no one, is left for
    // the loader, which keeps only the tree under the root.
    for (auto it = doc.objects.begin(); it != doc.objects.end();) {
        Object& object = it->second;
        if (!object.parentId) {
            ++it;
            continue;
        }
        const auto parent = doc.objects.find(*object.parentId);
        const auto connection =
            parent == doc.objects.end()
                ? std::nullopt
                : pickConnection(kindOf(parent->second), kindOf(object), object.connection);
        if (!connection) {
            it = doc.objects.erase(it);
            continue;
        }
        object.connection = connection;
        const Kind parentKind = kindOf(parent->second);
        if (*connection == Connection::Mesh &&
            (parentKind == Kind::Gear || parentKind == Kind::Internal))
            takeToothSize(object, parent->second);
        ++it;
    }

    doc.nextId = ObjectId{static_cast<int>(record.objects.size()) + 1};
    const auto selected = newIds.find(h.selected);
    doc.selectedId = selected != newIds.end() && doc.objects.contains(ObjectId{selected->second})
                         ? ObjectId{selected->second}
                         : doc.rootId;
    normaliseDrives(doc);

    auto loaded = loadDocument(documentJson(doc));
    if (!loaded) return readFailure("The Dentara 2 design could not be converted.");
    return readSuccess(std::move(*loaded));
}

ReadResult<Document> readDn2Code(std::string_view text) {
    if (text.size() > kMaxLinkBytes) return readFailure("The link is too long to be a design.");
    std::string_view code = trimWhiteSpace(text);
    if (code.starts_with('#')) code.remove_prefix(1);
    auto record =
        code.find(',') != std::string_view::npos ? decodeCommaDn2(code) : decodePackedDn2(code);
    if (!record) return readFailure(std::move(record.reason));
    return convertDn2(*record.value);
}

}  // namespace dentara::persist
