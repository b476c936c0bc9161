// Adding, removing, clearing, re-typing and re-connecting objects, and where new objects go.
#include "core/document/editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/document/connections.h"
#include "core/document/shared_parameters.h"
#include "tests/core/document/train_fixtures.h"
#include "tests/support/document_invariants.h"

namespace dentara::document {
namespace {

using fixtures::makeTrain;
using testing::documentInvariantsHold;
constexpr auto kMesh = Connection::Mesh;
constexpr auto kAxle = Connection::Axle;

double degrees(double radians) {
    return radians / kDegree;
}

std::vector<ObjectId> ids(std::initializer_list<int> list) {
    std::vector<ObjectId> out;
    for (int i : list) out.push_back(ObjectId{i});
    return out;
}

// ---- checkTypeChange --------------------------------------------------------------------------

// 1 gear (root) ─mesh─ 2 rack ─mesh─ 6 gear
//   ├─mesh─ 3 internal ─mesh─ 4 gear
//   ├─axle─ 5 planetary
//   └─axle─ 7 gear ─axle─ 8 internal
TEST(DocumentEditing, CheckTypeChangeRefusesWithTheseSentences) {
    const Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Rack, 1, kMesh},
        {3, Kind::Internal, 1, kMesh},
        {4, Kind::Gear, 3, kMesh},
        {5, Kind::Planetary, 1, kAxle},
        {6, Kind::Gear, 2, kMesh, 40},
        {7, Kind::Gear, 1, kAxle},
        {8, Kind::Internal, 7, kAxle},
    });
    struct Case {
        int id;
        Kind kind;
        Outcome expected;
    };
    const Case cases[] = {
        {42, Kind::Gear, refuse("No object")},
        {1, Kind::Rack, refuse("The driver can't be a rack")},
        {1, Kind::Internal, refuse("Child #2 (Rack Gear) can't connect to a Internal Gear")},
        {1, Kind::Planetary, refuse("Child #2 (Rack Gear) can't connect to a Planetary Gear Set")},
        {4, Kind::Rack, refuse("Rack Gear can't connect to a Internal Gear")},
        {6, Kind::Internal, refuse("Internal Gear can't connect to a Rack Gear")},
        {6, Kind::Belt, refuse("Belt Wheel Set can't connect to a Rack Gear")},
        {7, Kind::Rack, refuse("Child #8 (Internal Gear) can't connect to a Rack Gear")},
        {1, Kind::Gear, {}},       // the kind it has
        {3, Kind::Gear, {}},       // its pinion then meshes with a gear
        {5, Kind::Rack, {}},       // a rack may mesh with the gear above
        {4, Kind::Planetary, {}},  // on the ring's axle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " to " + std::string(toString(c.kind)));
        EXPECT_EQ(checkTypeChange(doc, ObjectId{c.id}, c.kind), c.expected);
    }
}

// The ring child can no longer mesh with a ring, but it can still share the axle.
TEST(DocumentEditing, CheckTypeChangeAllowsAChildThatKeepsAnotherConnection) {
    const Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, kMesh}});
    EXPECT_TRUE(checkTypeChange(doc, ObjectId{1}, Kind::Internal).ok);
}

// ---- addChildObject ---------------------------------------------------------------------------

TEST(DocumentEditing, AddChildRefusesWithoutChangingAnything) {
    Document doc = makeTrain({{1, Kind::Planetary}, {2, Kind::Gear, 1, kAxle}});
    const Document before = doc;
    EXPECT_EQ(addChildObject(doc, ObjectId{42}, Kind::Gear), std::nullopt);
    EXPECT_EQ(addChildObject(doc, ObjectId{1}, Kind::Rack), std::nullopt);
    EXPECT_EQ(doc, before);
}

TEST(DocumentEditing, AddChildMeshesTakesTheGroupsParametersAndIsSelected) {
    Document doc = defaultDocument();
    setSharedParameter(doc, ObjectId{1}, SharedParameter::Module, 3);
    propagateHelix(doc, ObjectId{1}, {.form = HelixForm::Helical, .angle = 30 * kDegree});

    const auto id = addChildObject(doc, ObjectId{1}, Kind::Gear);
    ASSERT_EQ(id, ObjectId{2});
    EXPECT_EQ(doc.nextId, ObjectId{3});
    EXPECT_EQ(doc.selectedId, id);
    const Object& gear = fixtures::at(doc, 2);
    EXPECT_EQ(gear.parentId, ObjectId{1});
    EXPECT_EQ(gear.connection, kMesh);
    EXPECT_EQ(gear.angle, 0);
    EXPECT_EQ(moduleOf(gear), 3);
    EXPECT_EQ(helixOf(gear).form, HelixForm::Helical);
    EXPECT_EQ(helixOf(gear).hand, Hand::Left);
    EXPECT_EQ(std::get<GearParams>(gear.params).N, 15);
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// A new gear inside a ring has at most 8 teeth fewer than the ring, and never fewer than 4.
TEST(DocumentEditing, AddChildFitsANewGearInsideItsRing) {
    struct Case {
        int ringTeeth, expected;
    };
    const Case cases[] = {{30, 15}, {20, 12}, {12, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ringTeeth);
        Document doc = makeTrain({{1, Kind::Internal}});
        fixtures::ring(doc, 1).N = c.ringTeeth;
        const auto id = addChildObject(doc, ObjectId{1}, Kind::Gear);
        ASSERT_TRUE(id);
        EXPECT_EQ(fixtures::gear(doc, id->value).N, c.expected);
    }
}

TEST(DocumentEditing, AddChildRaisesANewRingAboveItsPinion) {
    Document doc = defaultDocument();
    fixtures::gear(doc, 1).N = 40;
    const auto id = addChildObject(doc, ObjectId{1}, Kind::Internal);
    ASSERT_TRUE(id);
    EXPECT_EQ(fixtures::at(doc, id->value).connection, kMesh);
    EXPECT_EQ(fixtures::ring(doc, id->value).N, 41);
}

// Axle-only kinds sit on the parent's axle; a wheel set still needs a free direction to run in.
TEST(DocumentEditing, AddChildOnAnAxle) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh, 0}});
    const auto chain = addChildObject(doc, ObjectId{1}, Kind::Chain);
    const auto set = addChildObject(doc, ObjectId{1}, Kind::Planetary);
    ASSERT_TRUE(chain && set);
    EXPECT_EQ(fixtures::at(doc, chain->value).connection, kAxle);
    EXPECT_DOUBLE_EQ(degrees(fixtures::at(doc, chain->value).angle), 60);
    EXPECT_EQ(fixtures::at(doc, set->value).connection, kAxle);
    EXPECT_EQ(fixtures::at(doc, set->value).angle, 0);
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// ---- freeConnectionAngle ----------------------------------------------------------------------

TEST(DocumentEditing, FreeConnectionAngleAvoidsOccupiedDirections) {
    Document twoChildren = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh, 0},
        {3, Kind::Gear, 1, kMesh, 180},
    });
    EXPECT_DOUBLE_EQ(degrees(freeConnectionAngle(twoChildren, ObjectId{1})), 60);

    // Only the way back to its parent (180°) is taken: first child at 0°, second at 60°.
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh, 0}});
    auto first = addChildObject(doc, ObjectId{2}, Kind::Gear);
    auto second = addChildObject(doc, ObjectId{2}, Kind::Gear);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(degrees(fixtures::at(doc, first->value).angle), 0);
    EXPECT_DOUBLE_EQ(degrees(fixtures::at(doc, second->value).angle), 60);

    // Children at 0°, 90°, 180° and 270° leave no direction 55° clear of all of them.
    Document crowded = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh, 90},
        {3, Kind::Gear, 1, kMesh, 180},
        {4, Kind::Gear, 1, kMesh, -90},
        {5, Kind::Gear, 1, kMesh, 0},
    });
    EXPECT_EQ(freeConnectionAngle(crowded, ObjectId{1}), 0);

    // Axle children take no direction; a chain set leaves along its own.
    Document axle = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kAxle, 120},
        {3, Kind::Planetary, 1, kAxle, 120},
        {4, Kind::Belt, 1, kAxle, 30},
    });
    EXPECT_DOUBLE_EQ(degrees(freeConnectionAngle(axle, ObjectId{1})), 90);
}

// The direction that a parent's own mesh blocks is where its contact with its parent lies. In
// each case that contact is at 20° from the parent's centre, so the first free direction is 90°
// (0° to 75° lie within 55° of it).
TEST(DocumentEditing, FreeConnectionAngleBlocksTheRealDirectionOfTheParentsContact) {
    struct Case {
        std::string name;
        Document doc;
        int parent;
    };
    const Case cases[] = {
        // A gear meshing with its parent at 200°: the way back is 20°.
        {"external mesh", makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh, -160}}), 2},
        // A pinion at 20° from its ring's centre touches the ring further out along 20°.
        {"pinion inside its ring parent",
         makeTrain({{1, Kind::Internal}, {2, Kind::Gear, 1, kMesh, 20}}), 2},
        // A ring whose centre is at 200° from its pinion parent: the pinion lies towards 20°
        // and touches the ring beyond it, along 20°.
        {"ring round its pinion parent",
         makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, kMesh, -160}}), 2},
        // The pinion itself: its ring child's centre at 200° puts the contact at 20°.
        {"pinion with a ring child",
         makeTrain({{1, Kind::Gear}, {2, Kind::Internal, 1, kMesh, -160}}), 1},
        // A rack met by its gear at 20° runs with heading 20°; a gear on it, 40 mm along, finds
        // the rack in that direction (the 40 is a distance, not an angle).
        {"gear on a rack",
         makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, kMesh, 20}, {3, Kind::Gear, 2, kMesh, 40}}),
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(degrees(freeConnectionAngle(c.doc, ObjectId{c.parent})), 90);
    }
}

// ---- rackChildDistance ------------------------------------------------------------------------

// Tip estimates: a 15-tooth module 2 gear reaches 2·(7.5 + 1) = 17 mm; two modules more keep the
// tips apart. So a first gear lands at 17 + 17 + 4 = 38 mm from the rack's own gear, and the next
// 38 mm further on.
TEST(DocumentEditing, NewGearsOnARackLineUpAlongIt) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, kMesh, 0}});
    const auto first = addChildObject(doc, ObjectId{2}, Kind::Gear);
    const auto second = addChildObject(doc, ObjectId{2}, Kind::Gear);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(fixtures::at(doc, first->value).angle, 38);
    EXPECT_EQ(fixtures::at(doc, second->value).angle, 76);

    // Gears at negative distances are on the other side and do not count; the farthest one
    // counts with its own size (30 teeth: 32 mm).
    Document spread = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Rack, 1, kMesh},
        {3, Kind::Gear, 2, kMesh, -100},
        {4, Kind::Gear, 2, kMesh, 50},
        {5, Kind::Gear, 2, kMesh, 20},
    });
    fixtures::gear(spread, 4).N = 30;
    const Object newGear = newObject(Kind::Gear, ObjectId{6});
    EXPECT_EQ(rackChildDistance(spread, ObjectId{2}, newGear), 50 + 32 + 17 + 4);
}

// Helical teeth are larger across the face: m_t = 2 / cos 20° makes each tip estimate 18.09 mm,
// so the first gear needs 40.18 mm, rounded up to 41.
TEST(DocumentEditing, RackChildDistanceUsesTransverseModuleAndRoundsUp) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, kMesh}});
    propagateHelix(doc, ObjectId{1}, {.form = HelixForm::Helical});
    EXPECT_EQ(rackChildDistance(doc, ObjectId{2}, newObject(Kind::Gear, ObjectId{3})), 41);
}

// ---- removeSubtree ----------------------------------------------------------------------------

// 1 ─ 2 ─ 4 ─ 5
//     └── 3 ─ 6
TEST(DocumentEditing, RemoveSubtreeTakesChildrenFirstAndSelectsTheParent) {
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh},
        {4, Kind::Gear, 2, kMesh},
        {5, Kind::Gear, 4, kMesh},
        {3, Kind::Gear, 2, kMesh},
        {6, Kind::Gear, 3, kMesh},
        {7, Kind::Gear, 1, kAxle},
    });
    doc.selectedId = ObjectId{4};  // a grandchild of 2
    EXPECT_EQ(removeSubtree(doc, ObjectId{2}), ids({6, 3, 5, 4, 2}));
    EXPECT_EQ(doc.selectedId, ObjectId{1});
    EXPECT_EQ(doc.objects.size(), 2u);
    EXPECT_EQ(doc.nextId, ObjectId{8});

    // The selection elsewhere stays.
    doc.selectedId = ObjectId{1};
    EXPECT_EQ(removeSubtree(doc, ObjectId{7}), ids({7}));
    EXPECT_EQ(doc.selectedId, ObjectId{1});
}

TEST(DocumentEditing, RemoveSubtreeRefusesTheRootAndUnknownIds) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh}});
    const Document before = doc;
    EXPECT_TRUE(removeSubtree(doc, ObjectId{1}).empty());
    EXPECT_TRUE(removeSubtree(doc, ObjectId{9}).empty());
    EXPECT_EQ(doc, before);
}

TEST(DocumentEditing, RemoveSubtreeDropsTheDrivesOfRemovedSets) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Planetary, 1, kAxle}});
    std::get<PlanetaryParams>(fixtures::at(doc, 2).params).roles.ring = Role::Input2;
    doc.drives.push_back(
        Drive{.id = DriveId{2}, .target = {.objectId = ObjectId{2}, .member = Member::Ring}});
    doc.nextDriveId = DriveId{3};
    removeSubtree(doc, ObjectId{2});
    EXPECT_EQ(doc.drives.size(), 1u);
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// ---- clearDocument ----------------------------------------------------------------------------

TEST(DocumentEditing, ClearDocumentKeepsEverySetting) {
    Document doc = makeTrain({{4, Kind::Internal}, {5, Kind::Gear, 4, kMesh}});
    doc.settings.unitSystem = UnitSystem::Imperial;
    doc.settings.curveTolerance = 0.01;
    doc.settings.theme = Theme::Dark;
    setUnknown(doc.settings.extra, "futureSetting", "3");
    const Settings settings = doc.settings;
    clearDocument(doc);
    Document expected = defaultDocument();
    expected.settings = settings;
    EXPECT_EQ(doc, expected);
}

// ---- changeObjectType -------------------------------------------------------------------------

// Tooth count, shift, backlash, face width, bore and screws come back from the memory; module,
// pressure angle and helix follow the object as it was just before.
TEST(DocumentEditing, ChangeTypeRoundTripRestoresTheKindsParameters) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh}});
    GearParams& mine = fixtures::gear(doc, 2);
    mine.N = 24;
    mine.shift = 0.3;
    mine.backlash = 0.1;
    mine.thickness = 8;
    mine.hole = {.type = HoleType::Hex, .d = 7, .af = 6.5};
    mine.screws = {.count = 4, .r = 12, .d = 2.5, .angle = 0.2};
    const GearParams original = mine;

    KindMemory memory;
    ASSERT_TRUE(changeObjectType(doc, ObjectId{2}, Kind::Rack, memory).ok);
    EXPECT_EQ(kindOf(fixtures::at(doc, 2)), Kind::Rack);
    EXPECT_EQ(memory.at(Kind::Gear), KindParams{original});

    setSharedParameter(doc, ObjectId{2}, SharedParameter::Module, 3);
    setSharedParameter(doc, ObjectId{2}, SharedParameter::PressureAngle, 25 * kDegree);
    propagateHelix(doc, ObjectId{2}, {.form = HelixForm::Helical, .angle = 15 * kDegree});
    const Helix helixBefore = helixOf(fixtures::at(doc, 2));

    ASSERT_TRUE(changeObjectType(doc, ObjectId{2}, Kind::Gear, memory).ok);
    const GearParams& back = fixtures::gear(doc, 2);
    EXPECT_EQ(back.N, 24);
    EXPECT_EQ(back.shift, 0.3);
    EXPECT_EQ(back.backlash, 0.1);
    EXPECT_EQ(back.thickness, 8);
    EXPECT_EQ(back.hole, original.hole);
    EXPECT_EQ(back.screws, original.screws);
    EXPECT_EQ(back.module, 3);
    EXPECT_DOUBLE_EQ(back.pressureAngle, 25 * kDegree);
    EXPECT_EQ(back.helix.form, HelixForm::Helical);
    EXPECT_EQ(back.helix.angle, helixBefore.angle);
    EXPECT_EQ(back.helix.hand, Hand::Left);  // against the root gear it meshes with
    EXPECT_TRUE(memory.contains(Kind::Rack));
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// The root has no parent to adopt from, so what it keeps comes from the object itself and not
// from the remembered gear.
TEST(DocumentEditing, ChangeTypeKeepsModuleAndHelixOverTheMemory) {
    Document doc = defaultDocument();
    KindMemory memory;
    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Internal, memory).ok);
    setSharedParameter(doc, ObjectId{1}, SharedParameter::Module, 1.5);
    propagateHelix(doc, ObjectId{1}, {.form = HelixForm::Double, .hand = Hand::Left, .gap = 1.25});
    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Gear, memory).ok);
    const GearParams& gear = fixtures::gear(doc, 1);
    EXPECT_EQ(gear.module, 1.5);
    EXPECT_EQ(gear.helix, (Helix{.form = HelixForm::Double, .hand = Hand::Left, .gap = 1.25}));
    EXPECT_EQ(gear.N, 15);  // remembered

    // To a kind without a module and back: the module comes from the memory again.
    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Chain, memory).ok);
    EXPECT_EQ(helixOf(fixtures::at(doc, 1)).form, HelixForm::Spur);  // a wheel set is never helical
    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Gear, memory).ok);
    EXPECT_EQ(fixtures::gear(doc, 1).module, 1.5);
}

TEST(DocumentEditing, ChangeTypeOfTheRootDropsItsConnectionAndKeepsItsPlace) {
    for (Kind kind : {Kind::Internal, Kind::Planetary, Kind::Chain, Kind::Belt}) {
        SCOPED_TRACE(std::string(toString(kind)));
        Document doc = defaultDocument();
        Object& root = fixtures::at(doc, 1);
        root.connection = kMesh;  // left over from a damaged file
        root.x = 12.5;
        root.y = std::nullopt;
        KindMemory memory;
        ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, kind, memory).ok);
        const Object& changed = fixtures::at(doc, 1);
        EXPECT_EQ(kindOf(changed), kind);
        EXPECT_EQ(changed.connection, std::nullopt);
        EXPECT_EQ(changed.x, 12.5);
        EXPECT_EQ(changed.y, 0);
        EXPECT_EQ(doc.drives[0].target.objectId, ObjectId{1});
    }
}

TEST(DocumentEditing, ChangeTypeRefusedOrUnchangedLeavesDocumentAndMemoryAlone) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Rack, 1, kMesh}});
    const Document before = doc;
    KindMemory memory;
    EXPECT_EQ(changeObjectType(doc, ObjectId{1}, Kind::Belt, memory),
              refuse("Child #2 (Rack Gear) can't connect to a Belt Wheel Set"));
    EXPECT_EQ(changeObjectType(doc, ObjectId{9}, Kind::Belt, memory), refuse("No object"));
    EXPECT_EQ(changeObjectType(doc, ObjectId{1}, Kind::Gear, memory), Outcome{});
    EXPECT_EQ(doc, before);
    EXPECT_TRUE(memory.empty());
}

// A gear on the axle of gear 2 has to mesh once 2 is a rack, and so joins the rack's group; a
// ring that meshed with gear 1 can only share the axle once 1 is a ring too.
TEST(DocumentEditing, ChangeTypePicksChildConnectionsAgain) {
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh},
        {3, Kind::Gear, 2, kAxle, 30},
        {4, Kind::Internal, 1, kMesh},
    });
    fixtures::gear(doc, 3).module = 5;
    fixtures::gear(doc, 3).helix.form = HelixForm::Helical;
    KindMemory memory;
    ASSERT_TRUE(changeObjectType(doc, ObjectId{2}, Kind::Rack, memory).ok);
    const Object& onRack = fixtures::at(doc, 3);
    EXPECT_EQ(onRack.connection, kMesh);
    EXPECT_EQ(onRack.angle, 30 * kDegree);  // nothing else of a child changes
    EXPECT_EQ(moduleOf(onRack), 2);
    EXPECT_EQ(helixOf(onRack).form, HelixForm::Spur);
    EXPECT_TRUE(documentInvariantsHold(doc));

    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Internal, memory).ok == false);
    removeSubtree(doc, ObjectId{2});
    ASSERT_TRUE(changeObjectType(doc, ObjectId{1}, Kind::Internal, memory).ok);
    EXPECT_EQ(fixtures::at(doc, 4).connection, kAxle);
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// A ring made out of a pinion's partner must be larger than the pinion.
TEST(DocumentEditing, ChangeTypeClampsTheTeethOfTheNewKind) {
    Document doc = makeTrain({{1, Kind::Gear}, {2, Kind::Gear, 1, kMesh}});
    fixtures::gear(doc, 1).N = 50;
    KindMemory memory;
    ASSERT_TRUE(changeObjectType(doc, ObjectId{2}, Kind::Internal, memory).ok);
    EXPECT_EQ(fixtures::ring(doc, 2).N, 51);
    EXPECT_TRUE(documentInvariantsHold(doc));
}

// ---- setConnection ----------------------------------------------------------------------------

TEST(DocumentEditing, SetConnectionRefusesTheRootAndPairsTheRulesForbid) {
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Rack, 1, kMesh},
        {3, Kind::Planetary, 1, kAxle},
        {4, Kind::Internal, 1, kAxle},
        {5, Kind::Internal, 4, kAxle},
    });
    const Document before = doc;
    EXPECT_FALSE(setConnection(doc, ObjectId{1}, kAxle));
    EXPECT_FALSE(setConnection(doc, ObjectId{2}, kAxle));
    EXPECT_FALSE(setConnection(doc, ObjectId{3}, kMesh));
    EXPECT_FALSE(setConnection(doc, ObjectId{5}, kMesh));
    EXPECT_FALSE(setConnection(doc, ObjectId{9}, kMesh));
    EXPECT_EQ(doc, before);
}

// Gear 2 and its mesh partner 3 join gear 1's group when 2 starts to mesh with the ring 1.
TEST(DocumentEditing, SetConnectionToMeshAdoptsTheParentsGroupAndLimits) {
    Document doc = makeTrain({
        {1, Kind::Internal},
        {2, Kind::Gear, 1, kAxle},
        {3, Kind::Gear, 2, kMesh},
    });
    fixtures::ring(doc, 1).module = 1.25;
    fixtures::ring(doc, 1).helix = {.form = HelixForm::Herringbone, .angle = 25 * kDegree};
    fixtures::gear(doc, 2).N = 60;
    for (int id : {2, 3}) fixtures::gear(doc, id).module = 4;

    EXPECT_TRUE(setConnection(doc, ObjectId{2}, kMesh));
    EXPECT_EQ(fixtures::at(doc, 2).connection, kMesh);
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(fixtures::gear(doc, id).module, 1.25);
        EXPECT_EQ(fixtures::gear(doc, id).helix.form, HelixForm::Herringbone);
    }
    EXPECT_EQ(fixtures::gear(doc, 2).helix.hand, Hand::Right);  // as its ring
    EXPECT_EQ(fixtures::gear(doc, 3).helix.hand, Hand::Left);
    EXPECT_EQ(fixtures::gear(doc, 2).N, 29);
    EXPECT_TRUE(documentInvariantsHold(doc));

    // Back on the axle the pair keeps what it adopted.
    EXPECT_TRUE(setConnection(doc, ObjectId{2}, kAxle));
    EXPECT_EQ(fixtures::gear(doc, 2).module, 1.25);
}

}  // namespace
}  // namespace dentara::document
