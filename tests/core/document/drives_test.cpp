// Planetary roles and the drive list that follows them.
#include "core/document/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/document/train_fixtures.h"

namespace dentara::document {
namespace {

using fixtures::makeTrain;

Roles& rolesOf(Document& doc, int id) {
    return std::get<PlanetaryParams>(fixtures::at(doc, id).params).roles;
}

// A planetary set (1) driving a second set (2) on its output.
class DocumentDrives : public ::testing::Test {
protected:
    Document doc = makeTrain({{1, Kind::Planetary}, {2, Kind::Planetary, 1, Connection::Axle}});
};

TEST_F(DocumentDrives, SetPlanetaryRoleSwapsWithTheMemberThatHadIt) {
    struct Case {
        Member member;
        Role role;
        Roles expected;  // from the default sun input, carrier output, ring fixed
    };
    using enum Role;
    const Case cases[] = {
        {Member::Carrier, Input, {.sun = Output, .carrier = Input, .ring = Fixed}},
        {Member::Ring, Output, {.sun = Input, .carrier = Fixed, .ring = Output}},
        {Member::Sun, Fixed, {.sun = Fixed, .carrier = Output, .ring = Input}},
        // input2 trades places with the held member, like fixed
        {Member::Carrier, Input2, {.sun = Input, .carrier = Input2, .ring = Output}},
        // fixed to input2 on the held member: nothing else moves
        {Member::Ring, Input2, {.sun = Input, .carrier = Output, .ring = Input2}},
        {Member::Ring, Fixed, {}},  // unchanged: no-op
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toString(c.member)) + " " + std::string(toString(c.role)));
        Document d = doc;
        setPlanetaryRole(d, ObjectId{1}, c.member, c.role);
        EXPECT_EQ(rolesOf(d, 1), c.expected);
        EXPECT_EQ(rolesOf(d, 2), Roles{});
    }
}

TEST_F(DocumentDrives, SetPlanetaryRoleIgnoresOtherKindsAndUnknownIds) {
    Document gears = makeTrain({{1, Kind::Gear}});
    const Document before = gears;
    setPlanetaryRole(gears, ObjectId{1}, Member::Ring, Role::Input2);
    setPlanetaryRole(gears, ObjectId{9}, Member::Ring, Role::Input2);
    EXPECT_EQ(gears, before);
}

// Driving the ring adds drive 2 standing still and unloaded; fixing it again, or removing
// drive 2, takes the drive away.
TEST_F(DocumentDrives, DrivenMemberGetsItsOwnDriveUntilFixedOrRemoved) {
    setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    ASSERT_EQ(doc.drives.size(), 2u);
    const Drive& drive = doc.drives[1];
    EXPECT_EQ(drive.id, DriveId{2});
    EXPECT_EQ(drive.target, (DriveTarget{.objectId = ObjectId{1}, .member = Member::Ring}));
    EXPECT_EQ(drive.rpm, 0);
    EXPECT_EQ(drive.load, (DriveLoad{.mode = LoadMode::Torque, .value = 0}));
    EXPECT_EQ(doc.nextDriveId, DriveId{3});

    Document fixedAgain = doc;
    setPlanetaryRole(fixedAgain, ObjectId{1}, Member::Ring, Role::Fixed);
    EXPECT_EQ(fixedAgain.drives.size(), 1u);

    removeDrive(doc, DriveId{2});
    EXPECT_EQ(doc.drives.size(), 1u);
    EXPECT_EQ(rolesOf(doc, 1).ring, Role::Fixed);
    EXPECT_EQ(doc, fixedAgain);
}

TEST_F(DocumentDrives, RemoveDriveIgnoresDriveOneAndUnknownIds) {
    setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);
    const Document before = doc;
    removeDrive(doc, DriveId{1});
    removeDrive(doc, DriveId{7});
    EXPECT_EQ(doc, before);
}

// Member drives stand in ascending object id and, within a set, sun, carrier, ring; those that
// stay keep their id, speed and load.
TEST_F(DocumentDrives, NormaliseRebuildsTheListInOrderKeepingExistingDrives) {
    setPlanetaryRole(doc, ObjectId{2}, Member::Ring, Role::Input2);     // drive 2
    setPlanetaryRole(doc, ObjectId{1}, Member::Carrier, Role::Input2);  // drive 3
    doc.drives[2].rpm = 12;
    doc.drives[2].load.value = 3;
    ASSERT_EQ(doc.drives.size(), 3u);
    EXPECT_EQ(doc.drives[1].target.objectId, ObjectId{1});
    EXPECT_EQ(doc.drives[1].id, DriveId{3});
    EXPECT_EQ(doc.drives[2].target.objectId, ObjectId{2});
    EXPECT_EQ(doc.drives[2].id, DriveId{2});
    EXPECT_EQ(doc.drives[2].rpm, 12);

    // A stale drive, a duplicate, and drive 1 pointing elsewhere are all put right.
    doc.drives.push_back(doc.drives[2]);
    doc.drives.back().id = DriveId{8};
    doc.drives.push_back(
        Drive{.id = DriveId{9}, .target = {.objectId = ObjectId{2}, .member = Member::Sun}});
    doc.drives[0].target = {.objectId = ObjectId{2}, .member = Member::Sun};
    doc.nextDriveId = DriveId{10};
    normaliseDrives(doc);
    ASSERT_EQ(doc.drives.size(), 3u);
    EXPECT_EQ(doc.drives[0].target, (DriveTarget{.objectId = ObjectId{1}, .member = std::nullopt}));
    EXPECT_EQ(doc.drives[1].id, DriveId{3});
    EXPECT_EQ(doc.drives[2].id, DriveId{2});
    EXPECT_EQ(doc.drives[2].rpm, 12);
    EXPECT_EQ(doc.drives[2].load.value, 3);
}

TEST_F(DocumentDrives, NormaliseMakesDriveOneWhenThereIsNone) {
    doc.drives.clear();
    doc.nextDriveId = DriveId{5};
    normaliseDrives(doc);
    ASSERT_EQ(doc.drives.size(), 1u);
    EXPECT_EQ(doc.drives[0].id, DriveId{5});
    EXPECT_EQ(doc.drives[0].target, (DriveTarget{.objectId = ObjectId{1}, .member = std::nullopt}));
    EXPECT_EQ(doc.drives[0].rpm, 6);
    EXPECT_EQ(doc.drives[0].load, (DriveLoad{.mode = LoadMode::Torque, .value = 1}));
    EXPECT_EQ(doc.nextDriveId, DriveId{6});
}

// A file whose nextDriveId fell behind its drives must not have an id handed out twice.
TEST_F(DocumentDrives, NormaliseNeverReusesADriveIdWhenNextDriveIdFellBehind) {
    setPlanetaryRole(doc, ObjectId{1}, Member::Ring, Role::Input2);  // drive 2
    doc.nextDriveId = DriveId{2};
    setPlanetaryRole(doc, ObjectId{2}, Member::Ring, Role::Input2);
    ASSERT_EQ(doc.drives.size(), 3u);
    EXPECT_EQ(doc.drives[1].id, DriveId{2});
    EXPECT_EQ(doc.drives[2].id, DriveId{3});
    EXPECT_EQ(doc.nextDriveId, DriveId{4});
}

}  // namespace
}  // namespace dentara::document
