// The drive list and the planetary roles that decide it: drive 1 turns the root, and every
// planetary member whose role is "input2" has one drive of its own. Planet placement and the
// set's kinematics belong to the solver.
#pragma once

#include "core/common/ids.h"
#include "core/document/document.h"
#include "core/document/kinds.h"
#include "core/document/parameters.h"

namespace dentara::document {

// Gives `member` of planetary set `id` the role `role`, keeping exactly one input, one output and
// one member that is fixed or driven (input2): a fixed member becomes driven (or back) alone;
// otherwise the first other member, sun to ring, holding the new role (for fixed and input2:
// holding either) takes this member's old role. Then normaliseDrives. Does nothing when `id` is
// not a planetary set or the member already has that role.
void setPlanetaryRole(Document& doc, ObjectId id, Member member, Role role);

// Rebuilds the drive list: drive 1 (made at 6 rpm against 1 N·m when the list is empty) turning
// the root, then one drive per input2 member of every planetary set in ascending object id,
// members sun, carrier, ring. A member drive that already exists keeps its id, speed and load;
// a missing one is made at 0 rpm with no load; drives of members that are no longer input2 are
// dropped. New drive ids come from nextDriveId, which is first raised above every drive id
// present. Called after every change of the tree, of a role, and by the document loaders; safe
// on any document.
void normaliseDrives(Document& doc);

// Removes a member drive by making its member fixed. Ignored for drive 1 (the first drive) and
// for an id that names no drive.
void removeDrive(Document& doc, DriveId id);

}  // namespace dentara::document
