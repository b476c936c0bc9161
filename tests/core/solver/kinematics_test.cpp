// The kinematic solve: forms through meshes, axles, rings and racks, positions, layers, visit
// order, take-ups and flanks, speeds and ratios, and documents the walk must survive.
#include "core/solver/kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/document/train_fixtures.h"

namespace dentara::solver {
namespace {

using document::Connection;
using document::Kind;
using document::fixtures::makeTrain;

constexpr double kPi = std::numbers::pi;

Kinematics solve(const document::Document& doc, std::span<const int> dirs = {},
                 std::optional<DriveHand> hand = std::nullopt, const HeldValues* held = nullptr) {
    geometry::GeometryCache cache;
    return solveKinematics(doc, pass::buildGeometry(doc, cache), dirs, hand, held);
}

const ObjectState& at(const Kinematics& kin, int id) {
    return kin.states.at(ObjectId{id});
}

TEST(Forms, CombineAndEvaluate) {
    const RotationForm a = unitForm(0);
    const RotationForm b = combine({{2, &a}}, 1);
    const RotationForm c = combine({{-0.5, &b}, {3, nullptr}}, 0.25);
    const RotationForm d = unitForm(2);  // a drive beyond the angles given counts 0
    EXPECT_DOUBLE_EQ(coefficient(d, 2), 1);
    const RotationForm e = combine({{1, &c}, {4, &d}});
    const std::vector<double> thetas{2.0, 5.0};  // drive 3 missing: counts 0
    EXPECT_DOUBLE_EQ(valueAt(e, thetas), -0.5 * (2 * 2 + 1) + 0.25);
    EXPECT_DOUBLE_EQ(rateAt(e, std::vector<double>{6, 1, 10}), -6 + 40);
    EXPECT_DOUBLE_EQ(coefficient(e, 7), 0);
    EXPECT_DOUBLE_EQ(valueAt(constantForm(1.5), thetas), 1.5);
    EXPECT_FALSE(dependsOnDrives(constantForm(3), 1e-9));
}

// The two-gear edge case: 15 driving 30 at 6 rpm.
TEST(Kinematics, MeshingGearsTurnOppositeAtTheToothRatio) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 90}});
    document::fixtures::gear(doc, 2).N = 30;
    const Kinematics kin = solve(doc);
    const ObjectState& child = at(kin, 2);
    ASSERT_TRUE(child.rot);
    EXPECT_DOUBLE_EQ(coefficient(*child.rot, 0), -0.5);
    EXPECT_DOUBLE_EQ(objectSpeed(kin, ObjectId{2}), -3);
    EXPECT_DOUBLE_EQ(*ratioToDrive1(kin, ObjectId{2}), -0.5);
    EXPECT_DOUBLE_EQ(objectSpeed(kin, ObjectId{1}), 6);
    EXPECT_NEAR(child.x, 0, 1e-12);
    EXPECT_NEAR(child.y, 45, 1e-12);
    EXPECT_EQ(child.level, 0);
    ASSERT_TRUE(child.mesh);
    EXPECT_EQ(child.mesh->pairKind, PairKind::External);
    EXPECT_EQ(kin.rpms, std::vector<double>{6});
    EXPECT_EQ(kin.drives, 1u);
}

TEST(Kinematics, AxleGearSharesTheFormWithItsPhaseOneLevelUp) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Gear, 2, Connection::Axle, 25}});
    document::fixtures::gear(doc, 2).N = 40;
    const Kinematics kin = solve(doc);
    const ObjectState& meshed = at(kin, 2);
    const ObjectState& onAxle = at(kin, 3);
    EXPECT_EQ(onAxle.rot->terms, meshed.rot->terms);
    EXPECT_NEAR(onAxle.rot->c, meshed.rot->c + 25 * kPi / 180, 1e-12);
    EXPECT_EQ(onAxle.level, meshed.level + 1);
    EXPECT_DOUBLE_EQ(onAxle.x, meshed.x);
    EXPECT_FALSE(onAxle.mesh);
}

TEST(Kinematics, VisitsDepthFirstWithChildrenByAscendingId) {
    const auto doc = makeTrain({{1, Kind::Gear},
                                {2, Kind::Gear, 1, Connection::Mesh, 0},
                                {3, Kind::Gear, 1, Connection::Axle, 0},
                                {4, Kind::Gear, 2, Connection::Mesh, 90},
                                {5, Kind::Gear, 3, Connection::Mesh, 180},
                                {6, Kind::Gear, 4, Connection::Axle, 0}});
    const Kinematics kin = solve(doc);
    const std::vector<ObjectId> expected{ObjectId{1}, ObjectId{2}, ObjectId{4},
                                         ObjectId{6}, ObjectId{3}, ObjectId{5}};
    EXPECT_EQ(kin.order, expected);
    EXPECT_EQ(at(kin, 6).level, 1);
    EXPECT_EQ(at(kin, 5).level, 1);
}

// Coefficients across each kind of link, from the tooth counts alone.
TEST(Kinematics, RingsAndRacksFollowTheirPartners) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Internal, 1, Connection::Mesh, 0},
                          {3, Kind::Rack, 1, Connection::Mesh, -90},
                          {4, Kind::Gear, 3, Connection::Mesh, 60},
                          {5, Kind::Gear, 2, Connection::Mesh, 120}});
    document::fixtures::gear(doc, 4).N = 30;
    document::fixtures::gear(doc, 5).N = 20;
    const Kinematics kin = solve(doc);
    // Ring of 30 around the 15-tooth driver: same sense, half speed.
    EXPECT_DOUBLE_EQ(coefficient(*at(kin, 2).rot, 0), 0.5);
    // Pinion of 20 inside that ring: same sense as the ring, at 30/20 of its speed.
    EXPECT_DOUBLE_EQ(coefficient(*at(kin, 5).rot, 0), 0.75);
    // The rack travels one reference radius (15 mm) per radian of the driver.
    const ObjectState& rack = at(kin, 3);
    ASSERT_TRUE(rack.travel);
    EXPECT_FALSE(rack.rot);
    EXPECT_DOUBLE_EQ(coefficient(*rack.travel, 0), 15);
    EXPECT_NEAR(rackSpeed(kin, ObjectId{3}), 15 * 6 * 2 * kPi, 1e-9);
    EXPECT_EQ(objectSpeed(kin, ObjectId{3}), 0);
    EXPECT_TRUE(rack.rack && rack.rack->window);
    EXPECT_EQ(rack.attach.rot, constantForm(0));
    // A gear on the same side of the rack as the driver turns the same way, at r1/r2.
    const ObjectState& rider = at(kin, 4);
    EXPECT_DOUBLE_EQ(coefficient(*rider.rot, 0), 0.5);
    ASSERT_TRUE(rider.psi);
    EXPECT_NEAR(*rider.psi, -kPi / 2, 1e-12);
    // The rack lies under the driver, its reference line 15 mm below the centre; the rider sits
    // 60 mm along the rack and 30 mm back towards the driver's side.
    EXPECT_NEAR(rack.y, -15, 1e-12);
    EXPECT_NEAR(rider.x, 60, 1e-9);
    EXPECT_NEAR(rider.y, 15, 1e-9);
}

// A gear 2 with backlash meshes the driver: which flank carries depends on the direction, the
// hand and lost motion's held take-up.
TEST(Kinematics, TakeUpFollowsDirectionHandAndHeldValues) {
    auto doc = makeTrain({{1, Kind::Gear},
                          {2, Kind::Gear, 1, Connection::Mesh, 0},
                          {3, Kind::Internal, 2, Connection::Axle, 0},
                          {4, Kind::Gear, 3, Connection::Mesh, 0}});
    document::fixtures::gear(doc, 1).backlash = 0.2;
    document::fixtures::gear(doc, 4).backlash = 0.2;
    document::fixtures::gear(doc, 4).N = 18;
    const Kinematics forward = solve(doc);
    const MeshState& m2 = *at(forward, 2).mesh;
    ASSERT_GT(m2.lag, 0);
    EXPECT_DOUBLE_EQ(m2.ref, m2.lag);
    EXPECT_DOUBLE_EQ(m2.take, m2.ref);
    EXPECT_EQ(m2.flank, 1);
    // Gear 2 turns backwards, so the ring's pinion mesh is driven in the negative sense; a ring
    // mesh's take-up has the opposite sign to an external one.
    const MeshState& m4 = *at(forward, 4).mesh;
    EXPECT_EQ(m4.direction, -1);
    EXPECT_DOUBLE_EQ(m4.ref, m4.lag);

    struct Case {
        const char* name;
        double rpm;
        std::vector<int> dirs;
        std::optional<DriveHand> hand;
        int direction;
    };
    const Case cases[] = {
        {"reversed drive", -6, {}, std::nullopt, -1},
        {"hand direction wins over the rpm", -6, {1}, std::nullopt, 1},
        {"turned by hand at the child: back-driven", 6, {1}, DriveHand{ObjectId{2}}, -1},
        {"standing drive counts as forwards", 0, {}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.drives[0].rpm = c.rpm;
        const Kinematics kin = solve(doc, c.dirs, c.hand);
        const MeshState& m = *at(kin, 2).mesh;
        EXPECT_EQ(m.direction, c.direction);
        EXPECT_DOUBLE_EQ(m.ref, c.direction * m.lag);
        EXPECT_EQ(m.flank, 1);
        // The take-up is the only difference between the two flanks' rotations.
        EXPECT_NEAR(at(kin, 2).rot->c - at(forward, 2).rot->c, m.ref - m2.ref, 1e-12);
    }
    doc.drives[0].rpm = 6;
    const Kinematics handKin = solve(doc, std::vector<int>{1}, DriveHand{ObjectId{4}});
    EXPECT_EQ(handKin.back, (std::vector<ObjectId>{ObjectId{4}, ObjectId{3}, ObjectId{2}}));

    HeldValues held;
    held.meshTakes[ObjectId{2}] = 0.5 * m2.lag;
    held.meshTakes[ObjectId{4}] = -m4.lag;
    held.phases[ObjectId{3}] = 1.25;
    const Kinematics lost = solve(doc, {}, std::nullopt, &held);
    EXPECT_EQ(at(lost, 2).mesh->flank, 0);  // inside its gap
    EXPECT_DOUBLE_EQ(at(lost, 2).mesh->take, 0.5 * m2.lag);
    EXPECT_EQ(at(lost, 4).mesh->flank, -1);  // on the other flank
    EXPECT_EQ(at(lost, 3).phase, 1.25);
    EXPECT_FALSE(at(lost, 2).phase);
    EXPECT_NEAR(at(lost, 2).rot->c - at(forward, 2).rot->c, -0.5 * m2.lag, 1e-12);
}

TEST(Kinematics, SpeedsOfMissingPartsAndAStandingDrive) {
    auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
    Kinematics kin = solve(doc);
    EXPECT_EQ(objectSpeed(kin, ObjectId{9}), 0);
    EXPECT_EQ(rackSpeed(kin, ObjectId{1}), 0);
    doc.drives[0].rpm = 0;
    kin = solve(doc);
    EXPECT_FALSE(ratioToDrive1(kin, ObjectId{2}));
    EXPECT_EQ(objectSpeed(kin, ObjectId{2}), 0);
}

// Documents a damaged file or a later kind can produce: the walk never crashes and solves what
// it can reach.
TEST(Kinematics, SurvivesOddDocuments) {
    {
        SCOPED_TRACE("no root");
        auto doc = makeTrain({{1, Kind::Gear}});
        doc.rootId = ObjectId{7};
        const Kinematics kin = solve(doc);
        EXPECT_TRUE(kin.states.empty());
        EXPECT_EQ(kin.rpms.size(), 1u);
    }
    {
        SCOPED_TRACE("no drives");
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        doc.drives.clear();
        const Kinematics kin = solve(doc);
        EXPECT_EQ(coefficient(*at(kin, 2).rot, 0), -1);
        EXPECT_EQ(objectSpeed(kin, ObjectId{2}), 0);
    }
    {
        SCOPED_TRACE("a root whose parent is its own child");
        auto doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, Connection::Mesh, 0}});
        doc.objects.at(ObjectId{1}).parentId = ObjectId{2};
        const Kinematics kin = solve(doc, {}, DriveHand{ObjectId{2}});
        EXPECT_EQ(kin.order.size(), 2u);
    }
    {
        SCOPED_TRACE("chain and belt sets");
        auto doc = makeTrain({{1, Kind::Gear},
                              {2, Kind::Chain, 1, Connection::Axle, 0},
                              {3, Kind::Belt, 2, Connection::Axle, 0},
                              {4, Kind::Gear, 3, Connection::Axle, 0}});
        const Kinematics kin = solve(doc);
        // The set turns with its primary wheel; children ride on the secondary wheel.
        ASSERT_TRUE(at(kin, 2).rot && at(kin, 2).wheelSet);
        EXPECT_EQ(at(kin, 3).level, 2);
        EXPECT_NEAR(objectSpeed(kin, ObjectId{2}), 6, 1e-12);
        EXPECT_NEAR(at(kin, 3).x, at(kin, 2).wheelSet->bx, 1e-12);
        ASSERT_TRUE(at(kin, 4).rot);
        EXPECT_EQ(at(kin, 4).level, 3);
    }
}

}  // namespace
}  // namespace dentara::solver
