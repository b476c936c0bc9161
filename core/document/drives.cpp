// Planetary roles and the drive list that follows them.
#include "core/document/drives.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace dentara::document {

namespace {

// Fixed and input2 share one slot in a set, so swaps treat either as the other.
bool isHeld(Role role) {
    return role == Role::Fixed || role == Role::Input2;
}

}  // namespace

void setPlanetaryRole(Document& doc, ObjectId id, Member member, Role role) {
    Object* object = findObject(doc, id);
    if (object == nullptr) return;
    auto* set = std::get_if<PlanetaryParams>(&object->params);
    if (set == nullptr) return;
    const Role old = roleOf(set->roles, member);
    if (old == role) return;

    // Fixed and input2 both hold the member still against the others; trading one for the other
    // never disturbs the rest of the set.
    if (!(isHeld(old) && isHeld(role))) {
        // For example, with sun input, carrier output and ring fixed, making sun input2 skips
        // carrier (output is not held) and gives ring the old role, input. Only the first match
        // swaps, because of the break.
        for (Member other : kMembers) {
            if (other == member) continue;
            const Role theirs = roleOf(set->roles, other);
            if (theirs == role || (isHeld(role) && isHeld(theirs))) {
                roleOf(set->roles, other) = old;
                break;
            }
        }
    }
    roleOf(set->roles, member) = role;
    // This adds or drops the drive that goes with an input2 member.
    normaliseDrives(doc);
}

void normaliseDrives(Document& doc) {
    // A loaded file may carry a nextDriveId that is not above every drive; taking it as it is
    // would hand out an id twice.
    for (const Drive& drive : doc.drives)
        if (drive.id.value >= doc.nextDriveId.value) doc.nextDriveId = DriveId{drive.id.value + 1};
    const auto takeDriveId = [&doc] {
        const DriveId id = doc.nextDriveId;
        doc.nextDriveId = DriveId{id.value + 1};
        return id;
    };

    if (doc.drives.empty())
        doc.drives.push_back(Drive{.id = takeDriveId(),
                                   .target = {},
                                   .rpm = 6,
                                   .load = {.mode = LoadMode::Torque, .value = 1}});
    // Drive 1 is pointed at the current rootId every time, whatever target it carried.
    doc.drives.front().target = DriveTarget{.objectId = doc.rootId, .member = std::nullopt};

    // Member drives are moved aside and then matched again. Each old drive can be claimed once, so
    // a file holding two drives for one member keeps the first and drops the other.
    std::vector<Drive> old(std::make_move_iterator(doc.drives.begin() + 1),
                           std::make_move_iterator(doc.drives.end()));
    std::vector<bool> kept(old.size(), false);
    doc.drives.resize(1);

    for (const auto& [id, object] : doc.objects) {
        const auto* set = std::get_if<PlanetaryParams>(&object.params);
        if (set == nullptr) continue;
        for (Member member : kMembers) {
            if (roleOf(set->roles, member) != Role::Input2) continue;
            const DriveTarget target{.objectId = id, .member = member};
            std::optional<Drive> drive;
            for (std::size_t i = 0; i < old.size(); ++i) {
                if (!kept[i] && old[i].target == target) {
                    kept[i] = true;
                    drive = std::move(old[i]);
                    break;
                }
            }
            // A new member drive has default members: 0 rpm and torque mode with value 0.
            if (!drive) drive = Drive{.id = takeDriveId(), .target = target};
            doc.drives.push_back(std::move(*drive));
        }
    }
}

void removeDrive(Document& doc, DriveId id) {
    // Drive 1 is never removed. The list always keeps it.
    if (doc.drives.empty() || doc.drives.front().id == id) return;
    const auto it = std::find_if(doc.drives.begin() + 1, doc.drives.end(),
                                 [id](const Drive& d) { return d.id == id; });
    if (it == doc.drives.end()) return;
    if (it->target.member) {
        if (Object* object = findObject(doc, it->target.objectId)) {
            if (auto* set = std::get_if<PlanetaryParams>(&object->params)) {
                Role& role = roleOf(set->roles, *it->target.member);
                // Once the member is no longer input2, normaliseDrives leaves its drive out.
                if (role == Role::Input2) role = Role::Fixed;
            }
        }
    }
    normaliseDrives(doc);
}

}  // namespace dentara::document
