// One checker for the seven invariants every editing operation keeps: one tree under the root,
// no rack at the root, allowed connections, drives matching the planetary roles, mesh groups that
// agree, tooth counts within their partners' limits, and ids below nextId. It reads the records
// directly rather than through the operations it checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "core/document/document.h"

namespace dentara::testing {

namespace invariants_detail {

using namespace dentara::document;

// Gives "#id (kind)", the form every failure message below uses to name an object.
inline std::string describe(const Object& object) {
    std::ostringstream out;
    out << "#" << object.id.value << " (" << toString(kindOf(object)) << ")";
    return out.str();
}

// The connection table, written out pair by pair: {axle allowed, mesh allowed}.
inline std::pair<bool, bool> connectionTable(Kind parent, Kind child) {
    // Reads as "may `child` share the axle of `parent`, may it mesh with it". For example, a gear
    // under a rack may only mesh, an internal under a rack may do neither, a rack may only mesh
    // and only with a gear, and every other kind shares an axle with anything but a rack and never
    // meshes.
    switch (child) {
        case Kind::Gear:
            if (parent == Kind::Gear || parent == Kind::Internal) return {true, true};
            if (parent == Kind::Rack) return {false, true};
            return {true, false};
        case Kind::Internal:
            if (parent == Kind::Gear) return {true, true};
            if (parent == Kind::Rack) return {false, false};
            return {true, false};
        case Kind::Rack:
            return {false, parent == Kind::Gear};
        default:
            return {parent != Kind::Rack, false};
    }
}

// Only gear and internal params carry a tooth count; a rack or any other kind gives nullopt, so
// the tooth-count check passes over it.
inline std::optional<int> teeth(const Object& object) {
    if (const auto* p = std::get_if<GearParams>(&object.params)) return p->N;
    if (const auto* p = std::get_if<InternalParams>(&object.params)) return p->N;
    return std::nullopt;
}

// Racks count as toothed although they have no tooth count, so a mesh with a rack still has its
// module, pressure angle and helix compared.
inline bool toothed(Kind kind) {
    return kind == Kind::Gear || kind == Kind::Internal || kind == Kind::Rack;
}

}  // namespace invariants_detail

// Each check returns at its first failure, so the result names only the first broken invariant, in
// the order 7, 1, 2, 3 with 5, 6, 4.
inline ::testing::AssertionResult documentInvariantsHold(const document::Document& doc) {
    using namespace invariants_detail;
    const auto fail = [] { return ::testing::AssertionFailure(); };

    // 7. Ids: positive, equal to their keys, below nextId.
    for (const auto& [key, object] : doc.objects) {
        if (key.value <= 0) return fail() << "id " << key.value << " is not positive";
        if (object.id != key) return fail() << "key " << key.value << " holds " << describe(object);
        if (key.value >= doc.nextId.value)
            return fail() << "nextId " << doc.nextId.value << " is not above id " << key.value;
    }

    // 1. One tree under the root.
    const auto root = doc.objects.find(doc.rootId);
    if (root == doc.objects.end())
        return fail() << "rootId " << doc.rootId.value << " names no object";
    for (const auto& [key, object] : doc.objects) {
        if (!object.parentId) {
            if (key != doc.rootId)
                return fail() << describe(object) << " has no parent but is not the root";
            continue;
        }
        if (key == doc.rootId) return fail() << "the root " << describe(object) << " has a parent";
        ObjectId at = key;
        // The walk starts at the object itself and follows parentIds. With n objects a true chain
        // to the root takes fewer than n hops, so passing the object count can only mean a loop.
        for (std::size_t steps = 0; at != doc.rootId; ++steps) {
            const auto it = doc.objects.find(at);
            if (it == doc.objects.end() || !it->second.parentId)
                return fail() << "the parents of " << describe(object)
                              << " do not lead to the root";
            if (steps > doc.objects.size())
                return fail() << "the parents of " << describe(object) << " form a cycle";
            at = *it->second.parentId;
        }
    }

    // 2. No rack at the root.
    if (kindOf(root->second) == Kind::Rack) return fail() << "the root is a rack";

    // 3. Allowed connections; 5 per mesh link.
    std::map<ObjectId, std::vector<const Object*>> partners;  // toothed mesh partners
    for (const auto& [key, object] : doc.objects) {
        if (key == doc.rootId) continue;
        // Check 1 has already shown that every non-root object has a parent chain inside the map,
        // so at() finds this parent and does not throw.
        const Object& parent = doc.objects.at(*object.parentId);
        if (!object.connection) return fail() << describe(object) << " has no connection";
        const auto [axle, mesh] = connectionTable(kindOf(parent), kindOf(object));
        const bool isMesh = *object.connection == Connection::Mesh;
        if (!(isMesh ? mesh : axle))
            return fail() << describe(object) << " may not "
                          << (isMesh ? "mesh with " : "share the axle of ") << describe(parent);
        // Module, helix and partner bookkeeping apply only to a mesh between two toothed objects;
        // axle connections stop here.
        if (!isMesh || !toothed(kindOf(parent)) || !toothed(kindOf(object))) continue;

        const Helix& a = helixOf(parent);
        const Helix& b = helixOf(object);
        if (moduleOf(parent) != moduleOf(object) ||
            pressureAngleOf(parent) != pressureAngleOf(object))
            return fail() << describe(object) << " and " << describe(parent)
                          << " mesh with different module or pressure angle";
        if (a.form != b.form || a.angle != b.angle || a.gap != b.gap)
            return fail() << describe(object) << " and " << describe(parent)
                          << " mesh with different helices";
        // Two external gears must be of opposite hands; any mesh involving an internal or a rack
        // must be of one hand. For example, Left on Right between two gears makes the difference
        // true, which equals external and passes.
        const bool external = kindOf(parent) == Kind::Gear && kindOf(object) == Kind::Gear;
        if ((a.hand != b.hand) != external)
            return fail() << describe(object) << " and " << describe(parent)
                          << (external ? " are external gears of one hand"
                                       : " have opposite hands");

        // Partners are recorded in both directions, so a ring sees the pinions meshing with it
        // whether they are its parent or its children.
        partners[key].push_back(&parent);
        partners[parent.id].push_back(&object);
    }
    // 6. Tooth counts: a gear 4 to 400 and below every ring it meshes with; a ring 12 to 400 and
    // above every pinion in it (past 400 only to clear a 400-tooth pinion).
    for (const auto& [key, object] : doc.objects) {
        const auto n = teeth(object);
        if (!n) continue;
        const bool ring = kindOf(object) == Kind::Internal;
        // For example, a gear meshing with a 30-tooth ring gets max 29, and a ring holding a
        // 400-tooth pinion gets min 401.
        int min = ring ? 12 : 4;
        int max = 400;
        for (const Object* partner : partners[key]) {
            const auto theirs = teeth(*partner);
            if (!theirs) continue;
            if (ring && kindOf(*partner) == Kind::Gear) min = std::max(min, *theirs + 1);
            if (!ring && kindOf(*partner) == Kind::Internal) max = std::min(max, *theirs - 1);
        }
        // Taking the larger of min and max lets a ring whose min has passed 400 still be accepted,
        // at that min or above: with min 401 and max 400 the allowed range becomes 401 to 401.
        if (*n < min || *n > std::max(min, max))
            return fail() << describe(object) << " has " << *n << " teeth, outside " << min
                          << " to " << std::max(min, max);
    }

    // 4. Drives: drive 1 on the root, then one per input2 member in order.
    if (doc.drives.empty()) return fail() << "there is no drive";
    // The first drive must name the root itself, with no member.
    if (doc.drives[0].target.objectId != doc.rootId || doc.drives[0].target.member)
        return fail() << "drive 1 does not turn the root";
    std::vector<document::DriveTarget> wanted;
    // Wanted targets follow the map's id order and then kMembers order within each planetary set;
    // drives 2 onward must match that sequence exactly, not just as a set.
    for (const auto& [key, object] : doc.objects)
        if (const auto* set = std::get_if<PlanetaryParams>(&object.params))
            for (Member member : kMembers)
                if (roleOf(set->roles, member) == Role::Input2)
                    wanted.push_back({.objectId = key, .member = member});
    // Comparing sizes first means wanted[i - 1] below never reads past the end.
    if (doc.drives.size() != wanted.size() + 1)
        return fail() << doc.drives.size() << " drives for " << wanted.size() << " driven members";
    std::set<int> driveIds;
    for (std::size_t i = 0; i < doc.drives.size(); ++i) {
        if (i > 0 && !(doc.drives[i].target == wanted[i - 1]))
            return fail() << "drive " << i + 1 << " does not turn the driven member in its place";
        // set::insert reports a repeated drive id by returning false in .second.
        if (!driveIds.insert(doc.drives[i].id.value).second)
            return fail() << "drive id " << doc.drives[i].id.value << " is used twice";
        if (doc.drives[i].id.value >= doc.nextDriveId.value)
            return fail() << "nextDriveId is not above drive id " << doc.drives[i].id.value;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace dentara::testing
