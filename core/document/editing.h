// The only operations that change the tree of objects: add, remove, clear, change kind and
// connection. Each changes the document in place and leaves it valid (connections allowed, mesh
// groups agreeing, tooth counts within limits, drives matching the planetary roles). Connection
// rules are in connections.h, group-wide parameters in shared_parameters.h, drives in drives.h.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "core/common/ids.h"
#include "core/common/outcome.h"
#include "core/document/document.h"
#include "core/document/kinds.h"
#include "core/document/object.h"
#include "core/document/parameters.h"

namespace dentara::document {

// The parameters last used for each kind, so that changing a part into another kind and back
// restores what the user had set. Held by the application for the life of the program and shared
// by every document opened meanwhile; never part of a document.
using KindMemory = std::map<Kind, KindParams>;

// Whether object `id` may become `kind`. Refusals, checked in this order: "No object"; "The
// driver can't be a rack"; "{kind} can't connect to a {parent kind}"; "Child #{id} ({child kind})
// can't connect to a {kind}" for the first child, by ascending id, that no connection could
// join. A child whose present connection would be lost but which has another one does not
// refuse. The same kind is always ok.
Outcome checkTypeChange(const Document& doc, ObjectId id, Kind kind);

// Adds a new object of `kind` under `parent` with the preferred connection (mesh where allowed),
// placed in a free direction (or, on a rack, beyond the rack's other gears), sharing the mesh
// group's parameters, selected. A gear put inside a ring gets at most 8 teeth fewer than the
// ring. The new id, or nothing (and no change) when the parent does not exist or the pair cannot
// be joined.
std::optional<ObjectId> addChildObject(Document& doc, ObjectId parent, Kind kind);

// The first of 0°, 15° … 345° (as rad) that is more than 55° away from every direction in which
// `parent` already meets a neighbour: its mesh children, its chain and belt sets, and its own
// mesh with its parent. Those directions are where each contact really lies: towards an external
// partner's centre; for a pinion and its ring, on the line from the ring's centre through the
// pinion's, beyond the pinion; for a gear on a rack, along the rack's heading. 0 when no
// candidate is free, when `parent` is a rack (its children are placed by distance, see
// rackChildDistance) or names no object.
double freeConnectionAngle(const Document& doc, ObjectId parent);

// Contact distance along `rack` (mm, a whole number) for `newObject`, a gear about to be put on
// it: past the farthest gear already on the rack at a non-negative distance (or past the rack's
// own parent gear when there is none), clear of its tips by two modules. Tip radii are estimated
// from the records as m_t·(N/2 + 1).
double rackChildDistance(const Document& doc, ObjectId rack, const Object& newObject);

// Removes `id` and everything below it, children before parents, depth first, children in
// ascending id; returns the removed ids in that order. When the selection was among them, the
// parent of `id` becomes selected. Empty, and no change, for the root or an unknown id.
std::vector<ObjectId> removeSubtree(Document& doc, ObjectId id);

// Replaces the document by the new default one, keeping the whole settings record.
void clearDocument(Document& doc);

// Changes the kind of `id` when checkTypeChange allows it (else returns its refusal). The old
// kind's parameters go into `memory`; the new kind's come from `memory`, or its defaults, except
// module, pressure angle and helix, which stay as they were. The object keeps its place (the
// root its position); its connection and its children's are picked again from the rules; the
// mesh group, tooth limits and drives follow.
Outcome changeObjectType(Document& doc, ObjectId id, Kind kind, KindMemory& memory);

// Sets the connection of a non-root object when the rules allow it for its pair; a new mesh
// adopts the parent's module, pressure angle and helix. False, and no change, otherwise.
bool setConnection(Document& doc, ObjectId id, Connection connection);

}  // namespace dentara::document
