// Which connections each pair of kinds allows, mesh groups, and the tooth-count limits that
// meshing partners set. The operations that change connections are in editing.h.
#pragma once

#include <optional>
#include <set>
#include <vector>

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/kinds.h"
#include "core/document/object.h"

namespace dentara::document {

// The connections a child of kind `child` may have to a parent of kind `parent`, most preferred
// first: gear–rack pairs only mesh; two internal gears only share an axle; other pairs of gears
// and internal gears share an axle or mesh; a planetary, chain or belt set on either side allows
// only an axle. Empty when the pair cannot be joined at all (a rack with anything but a gear).
std::vector<Connection> allowedConnections(Kind parent, Kind child);

// Whether `connection` is one of allowedConnections(parent, child).
bool isAllowed(Kind parent, Kind child, Connection connection);

// `wanted` when allowed, else mesh when allowed, else the first allowed connection; nothing when
// the pair cannot be joined.
std::optional<Connection> pickConnection(Kind parent, Kind child, std::optional<Connection> wanted);

// True when `object` meshes with its parent and both are toothed, so that the link joins one
// mesh group. Needs the parent; false for the root and for a dangling parent id.
bool meshesWithParent(const Document& doc, const Object& object);

// The objects `id` meshes with directly, when it is toothed: its parent when it meshes with it,
// then its mesh children in ascending id. Empty for other kinds and unknown ids.
std::vector<ObjectId> meshPartners(const Document& doc, ObjectId id);

// Every object reachable from `id` through mesh links that pass only through toothed objects
// (gear, internal gear, rack); always holds `id` itself, even when it names no object.
std::set<ObjectId> meshGroup(const Document& doc, ObjectId id);

// N of a gear or internal gear, the tooth counts that mesh partners limit; nothing for the other
// kinds (a rack's `teeth` is its length, a planetary set has three counts of its own).
std::optional<int> teethOf(const Object& object);

struct TeethLimits {
    int min = 0;  // teeth
    int max = 0;  // teeth, never below min
    friend bool operator==(const TeethLimits&, const TeethLimits&) = default;
};

// For a gear or an internal gear, its range of teeth (ranges.h) narrowed by its mesh partners (the
// parent it meshes with and its mesh children): a ring must have more teeth than every pinion it
// meshes with, and a pinion fewer than every ring. When the partners leave no room, max equals
// min. Nothing for other kinds and for an id that names no object.
std::optional<TeethLimits> teethLimits(const Document& doc, ObjectId id);

// Moves N of a gear or internal gear into its teethLimits; does nothing to other kinds.
void clampTeeth(Document& doc, ObjectId id);

}  // namespace dentara::document
