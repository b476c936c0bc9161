// Previous-version (DN2) codes: both variants decoded field by field, the converter's rules for
// every kind, and every way a code can be malformed. Packed codes are written by dn2_codes.h with
// the default alphabet; one is spelled out in full, so that writer and reader cannot share a
// mistake unnoticed.
#include "persist/dn2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

#include "dn2_codes.h"
#include "persist/document_file.h"
#include "support/document_invariants.h"

namespace dentara::persist {
namespace {

using namespace document;
using testing::dn2Content;
using testing::packedDn2;
using testing::PackedOptions;

constexpr double kDeg = std::numbers::pi / 180;

// The header fields: selected, dpi, unit, motorX, motorY, rot, rpm, visibility, animation.
const std::string kHeader = "1,96,0,0,0,0,10,0,0";

const Object& object(const Document& doc, int id) {
    return doc.objects.at(ObjectId{id});
}

template <typename P>
const P& params(const Document& doc, int id) {
    return std::get<P>(object(doc, id).params);
}

Document converted(const std::string& code) {
    const auto read = readDn2Code(code);
    EXPECT_TRUE(read) << read.reason;
    return read ? *read.value : Document{};
}

// Written by hand from the format: names "Big" and "Pi\xF1on"; header selected 2, 96 dpi,
// 10 rpm; gear 1 (20 teeth, 20°, 0.5 teeth per mm, 5 mm bore) and gear 2 meshing with it at 90°
// (10 teeth, no bore).
constexpr const char* kSpelledOut =
    "ax5ESAxERhzXapwYS2_k5-yjv84LOSojE6JhFVeRn3ezmxjZsZGb2xlRcxcbndE72yrt8KL";

TEST(Dn2Packed, SpelledOutCodeReadsFieldByField) {
    const auto record = decodePackedDn2(kSpelledOut);
    ASSERT_TRUE(record) << record.reason;
    EXPECT_EQ(record.value->header, (Dn2Header{.selected = 2, .dpi = 96, .rpm = 10}));
    ASSERT_EQ(record.value->objects.size(), 2u);
    const Dn2Object& big = record.value->objects[0];
    EXPECT_EQ(big, (Dn2Object{.type = 1,
                              .id = 1,
                              .parentId = -1,
                              .name = "Big",
                              .N = 20,
                              .PA = 20,
                              .P = 0.5,
                              .hole = 5}));
    const Dn2Object& pinion = record.value->objects[1];
    EXPECT_EQ(pinion, (Dn2Object{.type = 1,
                                 .id = 2,
                                 .parentId = 1,
                                 .name = "Pi\xC3\xB1on",
                                 .connectionType = 1,
                                 .connectionAngle = 90,
                                 .N = 10,
                                 .PA = 20,
                                 .P = 0.5}));
    // The test writer makes the same code from the same content.
    EXPECT_EQ(packedDn2({"Big", "Pi\xF1on"},
                        "2,96,0,0,0,0,10,0,0,1,1,-1,0,0,20,20,.5,5,0,0,0,"
                        "1,2,1,1,90,10,20,.5,0,0,0,0"),
              kSpelledOut);
}

TEST(Dn2Packed, SpelledOutCodeConvertsToTwoMeshingGears) {
    const Document doc = converted(kSpelledOut);
    ASSERT_EQ(doc.objects.size(), 2u);
    const Object& big = object(doc, 1);
    EXPECT_EQ(big.name, "Big");
    EXPECT_EQ(doc.rootId, ObjectId{1});
    EXPECT_FALSE(big.parentId);
    EXPECT_FALSE(big.connection);
    EXPECT_EQ(big.x, 0.0);
    EXPECT_EQ(big.y, 0.0);
    const auto& gear = params<GearParams>(doc, 1);
    EXPECT_EQ(gear.N, 20);
    EXPECT_DOUBLE_EQ(gear.module, 2);
    EXPECT_DOUBLE_EQ(gear.pressureAngle, 20 * kDeg);
    EXPECT_EQ(gear.hole, (Hole{.type = HoleType::Round, .d = 5}));
    const Object& pinion = object(doc, 2);
    EXPECT_EQ(pinion.name, "Pi\xC3\xB1on");
    EXPECT_EQ(pinion.parentId, ObjectId{1});
    EXPECT_EQ(pinion.connection, Connection::Mesh);
    EXPECT_DOUBLE_EQ(pinion.angle, 90 * kDeg);
    EXPECT_EQ(params<GearParams>(doc, 2).N, 10);
    EXPECT_EQ(params<GearParams>(doc, 2).hole.type, HoleType::None);
    EXPECT_EQ(doc.selectedId, ObjectId{2});
    EXPECT_EQ(doc.nextId, ObjectId{3});
    EXPECT_DOUBLE_EQ(doc.settings.scale, 96 / 25.4);
    EXPECT_EQ(doc.settings.unitSystem, UnitSystem::Metric);
    ASSERT_EQ(doc.drives.size(), 1u);
    EXPECT_EQ(doc.drives[0].rpm, 10);
    EXPECT_EQ(doc.drives[0].target.objectId, ObjectId{1});
}

// Codes of 0, 1 and 2 bytes past a whole group of three end in four, two and three symbols;
// all of them read.
TEST(Dn2Packed, CodesEndingInAnyWholeGroupAreRead) {
    for (const std::string name : {"", "a", "ab", "abc"}) {
        const std::string code = packedDn2({name}, kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0");
        SCOPED_TRACE(code.size() % 4);
        const auto record = decodePackedDn2(code);
        ASSERT_TRUE(record) << record.reason;
        EXPECT_EQ(record.value->objects.at(0).name, name);
    }
}

TEST(Dn2Packed, RunsRepeatASymbolAndEndEndsTheNumbers) {
    struct Case {
        const char* numbers;
        double N;
    };
    // "#" c k is c repeated (place of k in the table) + 4 times; "#02" is six zeros.
    const Case cases[] = {
        {"1,96,0,0,0,0,10,0,0,1,1,-1,0,0,1#02,20,.5,0,0,0,0", 1000000},
        {"1,96,0,0,0,0,10,0,0,1,1,-1,0,0,2#00,20,.5,0,0,0,0", 20000},
        {"1,96,0,0,0,0,10,0,0,1,1,-1,0,0,3#0P,20,.5,0,0,0,0", 3e19},
        // Five commas from one run, leaving four empty fields that read as 0.
        {"1,96,0,0,0#,11,1,-1,0,0,7,20,.5,0,0,0,0", 7},
        // Symbols after "E" are not read.
        {"1,96,0,0,0,0,10,0,0,1,1,-1,0,0,9,20,.5,0,0,0,0E,7,7", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numbers);
        const auto record = decodePackedDn2(packedDn2({}, c.numbers));
        ASSERT_TRUE(record) << record.reason;
        ASSERT_EQ(record.value->objects.size(), 1u);
        EXPECT_EQ(record.value->objects[0].N, c.N);
    }
}

TEST(Dn2Packed, NamesRunOutIntoEmptyNames) {
    const auto record = decodePackedDn2(
        packedDn2({"only"}, kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,1,2,1,1,0,10,20,.5,0,0,0,0"));
    ASSERT_TRUE(record) << record.reason;
    EXPECT_EQ(record.value->objects.at(0).name, "only");
    EXPECT_EQ(record.value->objects.at(1).name, "");
}

TEST(Dn2Header, SetsUnitsScaleVisibilityAndSpeed) {
    struct Case {
        const char* header;
        UnitSystem units;
        double scale;
        Visibility visibility;
        double rpm;
    };
    const Case cases[] = {
        {"1,96,0,0,0,0,10,0,0", UnitSystem::Metric, 96 / 25.4, Visibility::All, 10},
        {"1,72,1,5,6,7,-3,1,1", UnitSystem::Imperial, 72 / 25.4, Visibility::Level, -3},
        {"1,0,2,0,0,0,0,2,0", UnitSystem::Metric, Settings{}.scale, Visibility::Object, 6},
        {"1,-5,1,0,0,0,2.5,7,0", UnitSystem::Imperial, Settings{}.scale, Visibility::All, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const Document doc =
            converted(packedDn2({}, std::string(c.header) + ",1,1,-1,0,0,20,20,.5,0,0,0,0"));
        EXPECT_EQ(doc.settings.unitSystem, c.units);
        EXPECT_DOUBLE_EQ(doc.settings.scale, c.scale);
        EXPECT_EQ(doc.settings.visibility, c.visibility);
        ASSERT_FALSE(doc.drives.empty());
        EXPECT_EQ(doc.drives[0].rpm, c.rpm);
    }
}

// One object of every kind on a 30-tooth root gear, each joined in a way its kind allows.
TEST(Dn2Convert, EveryKindTakesItsFields) {
    const std::string numbers = kHeader +
                                // 1 gear, root, no bore
                                ",1,1,-1,0,0,30,20,.5,0,0,0,0"
                                // 2 internal gear on its axle, module 1, 14.5°
                                ",2,2,1,0,15,60,14.5,1,8,0,0,0"
                                // 3 rack meshing with it at 10°, no length: 16 teeth
                                ",3,3,1,1,10,0,25,.25"
                                // 4 belt wheel set on its axle at 30°
                                ",4,4,1,0,30,40,60,120"
                                // 5 chain wheel set, pitch 9 mm
                                ",5,5,1,0,-45,20,10,9,150"
                                // 6 planetary set, planets 0, roles 1 / 1 / 2
                                ",6,6,1,0,0,12,20,.5,9,30,0,1,1,2"
                                // 7 and 8 racks of 2 and 50 teeth
                                ",3,7,1,1,0,2,20,.5,3,8,1,1,0,50,20,.5";
    const Document doc = converted(packedDn2({}, numbers));
    ASSERT_EQ(doc.objects.size(), 8u);
    EXPECT_TRUE(dentara::testing::documentInvariantsHold(doc));

    EXPECT_EQ(params<GearParams>(doc, 1).hole.type, HoleType::None);

    const auto& ring = params<InternalParams>(doc, 2);
    EXPECT_EQ(object(doc, 2).connection, Connection::Axle);
    EXPECT_DOUBLE_EQ(object(doc, 2).angle, 15 * kDeg);
    EXPECT_EQ(ring.N, 60);
    EXPECT_DOUBLE_EQ(ring.module, 1);
    EXPECT_DOUBLE_EQ(ring.pressureAngle, 14.5 * kDeg);

    // A rack meshing with a gear takes the gear's module and pressure angle.
    const auto& rack = params<RackParams>(doc, 3);
    EXPECT_EQ(object(doc, 3).connection, Connection::Mesh);
    EXPECT_DOUBLE_EQ(object(doc, 3).angle, 10 * kDeg);
    EXPECT_EQ(rack.teeth, 16);
    EXPECT_DOUBLE_EQ(rack.module, 2);
    EXPECT_DOUBLE_EQ(rack.pressureAngle, 20 * kDeg);
    EXPECT_EQ(params<RackParams>(doc, 7).teeth, 4);
    EXPECT_EQ(params<RackParams>(doc, 8).teeth, 50);

    const auto& belt = params<BeltParams>(doc, 4);
    EXPECT_EQ(belt.belt, "FLAT");
    EXPECT_EQ(belt.wheels[0].D, 40);
    EXPECT_EQ(belt.wheels[1].D, 60);
    EXPECT_EQ(belt.distanceTarget, 120);
    EXPECT_DOUBLE_EQ(object(doc, 4).angle, 30 * kDeg);

    const auto& chain = params<ChainParams>(doc, 5);
    EXPECT_EQ(chain.wheels[0].N, 20);
    EXPECT_EQ(chain.wheels[1].N, 10);
    EXPECT_EQ(chain.chain, "06B");
    EXPECT_EQ(chain.distanceTarget, 150);
    EXPECT_EQ(chain.helix.form, HelixForm::Spur);

    const auto& planetary = params<PlanetaryParams>(doc, 6);
    EXPECT_EQ(object(doc, 6).connection, Connection::Axle);
    EXPECT_EQ(planetary.sunN, 12);
    EXPECT_EQ(planetary.planetN, 9);
    EXPECT_EQ(planetary.ringN, 30);
    EXPECT_EQ(planetary.planets, 3);
    EXPECT_DOUBLE_EQ(planetary.module, 2);
    EXPECT_FALSE(planetary.autoShift);
    // Carrier on the parent's axle, then fixed; ring carries the children: every other member
    // stays an output.
    EXPECT_EQ(planetary.roles,
              (Roles{.sun = Role::Output, .carrier = Role::Fixed, .ring = Role::Output}));
}

TEST(Dn2Convert, PlanetaryRolesFollowTheMemberIndices) {
    struct Case {
        const char* roles;  // fixed, parentConnected, childsConnected
        Roles expected;
    };
    const Case cases[] = {
        {"1,1,2", {.sun = Role::Output, .carrier = Role::Fixed, .ring = Role::Output}},
        {"2,0,1", {.sun = Role::Input, .carrier = Role::Output, .ring = Role::Fixed}},
        // Out of range: input on the carrier, the sun fixed, the ring an output.
        {"7,-1,1.5", {.sun = Role::Fixed, .carrier = Role::Input, .ring = Role::Output}},
        // The children's member wins over the fixed one.
        {"2,1,2", {.sun = Role::Output, .carrier = Role::Input, .ring = Role::Output}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roles);
        const Document doc = converted(
            packedDn2({}, kHeader + ",6,1,-1,0,0,12,20,.5,9,30,4," + std::string(c.roles)));
        EXPECT_EQ(params<PlanetaryParams>(doc, 1).roles, c.expected);
        EXPECT_EQ(params<PlanetaryParams>(doc, 1).planets, 4);
    }
}

TEST(Dn2Convert, ChainPitchTakesTheNearestPreset) {
    struct Case {
        double pitch;
        const char* preset;
    };
    const Case cases[] = {{9, "06B"},    {14, "08A"}, {8.7625, "05B"}, {0, "04C"},   {6.35, "04C"},
                          {17.4, "10A"}, {19, "12A"}, {100, "16A"},    {12.7, "08A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        EXPECT_EQ(dn2ChainPreset(c.pitch), c.preset);
    }
    const Document doc =
        converted(packedDn2({}, kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,5,2,1,0,0,20,10,14,90"));
    EXPECT_EQ(params<ChainParams>(doc, 2).chain, "08A");
}

// Ids 5, 7 and 9 become 1, 2 and 3; 9 has no parent and comes last, so it is the root, and the
// objects before it keep their parents.
TEST(Dn2Convert, RootListedLastKeepsTheChildrenBeforeIt) {
    const Document doc =
        converted(packedDn2({"a", "b", "root"},
                            "7,96,0,0,0,0,10,0,0"
                            ",1,5,9,1,45,20,20,.5,0,0,0,0,1,7,5,0,0,12,20,.5,0,0,0,0"
                            ",1,9,-1,1,80,30,20,.5,0,0,0,0"));
    ASSERT_EQ(doc.objects.size(), 3u);
    EXPECT_EQ(doc.rootId, ObjectId{3});
    EXPECT_EQ(object(doc, 3).name, "root");
    EXPECT_FALSE(object(doc, 3).connection);
    EXPECT_EQ(object(doc, 3).angle, 0);
    EXPECT_EQ(object(doc, 1).parentId, ObjectId{3});
    EXPECT_EQ(object(doc, 1).connection, Connection::Mesh);
    EXPECT_EQ(object(doc, 2).parentId, ObjectId{1});
    EXPECT_EQ(object(doc, 2).connection, Connection::Axle);
    EXPECT_EQ(doc.selectedId, ObjectId{2});
    EXPECT_EQ(doc.drives.at(0).target.objectId, ObjectId{3});
}

TEST(Dn2Convert, ConnectionsBecomeOnesTheParentAllows) {
    const Document doc = converted(packedDn2(
        {}, kHeader +
                // 1 gear root; 2 planetary asking to mesh: axle; 3 internal on 2 asking to mesh:
                // axle; 4 gear meshing with the internal gear at another module: takes its
                // module; 5 rack asking for an axle on gear 4: mesh
                ",1,1,-1,0,0,20,20,.5,0,0,0,0,6,2,1,1,0,12,20,.5,9,30,3,2,1,0"
                ",2,3,2,1,0,60,20,1,0,0,0,0,1,4,3,1,30,20,25,.25,0,0,0,0,3,5,4,0,0,10,20,.5"));
    ASSERT_EQ(doc.objects.size(), 5u);
    EXPECT_EQ(object(doc, 2).connection, Connection::Axle);
    EXPECT_EQ(object(doc, 3).connection, Connection::Axle);
    EXPECT_EQ(object(doc, 4).connection, Connection::Mesh);
    EXPECT_DOUBLE_EQ(params<GearParams>(doc, 4).module, 1);
    EXPECT_DOUBLE_EQ(params<GearParams>(doc, 4).pressureAngle, 20 * kDeg);
    EXPECT_EQ(object(doc, 5).connection, Connection::Mesh);
    EXPECT_DOUBLE_EQ(params<RackParams>(doc, 5).module, 1);
}

// The converter removes objects whose parent is gone in one pass in id order, so an object
// listed before its parent survives that pass when the parent goes later; and objects without a
// parent that are not the root hang from nothing. Neither may stay in the document.
TEST(Dn2Convert, ResultIsOneTreeUnderTheRoot) {
    struct Case {
        const char* name;
        std::string numbers;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"parent removed after its child",
         // 1 gear root; 2 gear on rack 3; 3 rack on planetary 4 (not allowed: removed);
         // 4 planetary on 1
         kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,1,2,3,1,0,12,20,.5,0,0,0,0"
                   ",3,3,4,1,0,10,20,.5,6,4,1,0,0,12,20,.5,9,30,3,0,0,0",
         {1, 4}},
        {"several parentless objects",
         // 1 gear without parent, 2 gear on 1, 3 gear without parent: 3 is the root
         kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,1,2,1,1,0,12,20,.5,0,0,0,0"
                   ",1,3,-1,0,0,30,20,.5,0,0,0,0",
         {3}},
        {"parent missing from the record",
         kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,1,2,42,1,0,12,20,.5,0,0,0,0",
         {2}},
        {"parent cycle",
         kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0,1,2,3,1,0,12,20,.5,0,0,0,0"
                   ",1,3,2,1,0,12,20,.5,0,0,0,0",
         {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Document doc = converted(packedDn2({}, c.numbers));
        std::vector<int> kept;
        for (const auto& [id, o] : doc.objects) kept.push_back(id.value);
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(dentara::testing::documentInvariantsHold(doc));
    }
}

// Fields: motor x and y in pixels, dpi, rpm, animation, selected, rot, object count; then per
// object its parent (not for the first), axle flag, N, an unused field, diametral pitch, pressure
// angle, connection angle and, unless the second-to-last field is 2, an internal-gear flag and
// three unused fields; the check value ends the code.
TEST(Dn2Comma, BothLayoutsAreRead) {
    struct Case {
        const char* name;
        const char* code;
        int secondType;
    };
    const Case cases[] = {
        {"with internal-gear flags",
         "192,96,96,12,1,1,0,2,"
         "0,20,0,12.7,20,0,0,0,0,0,"
         "0,0,40,0,12.7,20,45,1,0,0,0,"
         "0,12345",
         2},
        {"without internal-gear flags",
         "192,96,96,12,1,1,0,2,"
         "0,20,0,12.7,20,0,"
         "0,0,40,0,12.7,20,45,"
         "2,12345",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = decodeCommaDn2(c.code);
        ASSERT_TRUE(record) << record.reason;
        const Dn2Header& h = record.value->header;
        EXPECT_EQ(h.unit, 1);
        EXPECT_EQ(h.dpi, 96);
        EXPECT_EQ(h.rpm, 12);
        EXPECT_TRUE(h.animation);
        EXPECT_DOUBLE_EQ(h.motorX, 50.8);
        EXPECT_DOUBLE_EQ(h.motorY, 25.4);
        EXPECT_EQ(h.selected, 1);
        ASSERT_EQ(record.value->objects.size(), 2u);
        const Dn2Object& first = record.value->objects[0];
        EXPECT_EQ(first.id, 0);
        EXPECT_EQ(first.parentId, -1);
        EXPECT_EQ(first.connectionType, 1);
        EXPECT_DOUBLE_EQ(first.P, 0.5);
        const Dn2Object& second = record.value->objects[1];
        EXPECT_EQ(second.parentId, 0);
        EXPECT_EQ(second.type, c.secondType);
        EXPECT_EQ(second.N, 40);
        EXPECT_EQ(second.connectionAngle, 45);

        const Document doc = converted(c.code);
        EXPECT_EQ(doc.settings.unitSystem, UnitSystem::Imperial);
        EXPECT_EQ(doc.selectedId, ObjectId{2});
        EXPECT_EQ(object(doc, 2).parentId, ObjectId{1});
        EXPECT_EQ(object(doc, 2).connection, Connection::Mesh);
        EXPECT_DOUBLE_EQ(object(doc, 2).angle, 45 * kDeg);
        EXPECT_DOUBLE_EQ(moduleOf(object(doc, 2)).value(), 2);
    }
}

TEST(Dn2Comma, AxleFlagGivesAnAxle) {
    const Document doc =
        converted("0,0,96,12,0,0,0,2,0,20,0,12.7,20,0,0,0,0,0,0,1,40,0,25.4,20,45,0,0,0,0,0,1");
    EXPECT_EQ(object(doc, 2).connection, Connection::Axle);
    EXPECT_EQ(params<GearParams>(doc, 2).N, 40);
    EXPECT_DOUBLE_EQ(params<GearParams>(doc, 2).module, 1);
}

TEST(Dn2Code, MalformedCodesAreRefusedWhole) {
    const std::string gear = ",1,1,-1,0,0,20,20,.5,0,0,0,0";
    const std::string good = packedDn2({"a"}, kHeader + gear);
    ASSERT_TRUE(readDn2Code(good));
    std::string oneOver = good;
    while (oneOver.size() % 4 != 1) oneOver += 'A';
    // Names announced but missing, and a name longer than what follows.
    const std::vector<std::uint8_t> twoNamesOneGiven = {2, 3, 'a', 'b', 'c'};
    const std::vector<std::uint8_t> nameRunsOut = {1, 9, 'a', 'b'};

    struct Case {
        const char* name;
        std::string code;
        const char* reason;  // a part of the reason given
    };
    const Case cases[] = {
        {"single trailing symbol", oneOver, "one symbol is left over"},
        {"character outside the alphabet", good.substr(0, 8) + "+" + good.substr(9), "alphabet"},
        {"failed check", packedDn2({"a"}, kHeader + gear, PackedOptions{.breakCheck = true}),
         "check"},
        {"version 2", packedDn2({"a"}, kHeader + gear, PackedOptions{.version = 2}), "version"},
        {"version 0", packedDn2({"a"}, kHeader + gear, PackedOptions{.version = 0}), "version"},
        {"non-numeric field", packedDn2({}, kHeader + ",1,1,-1,0,0,2.0.1,20,.5,0,0,0,0"),
         "not a number"},
        {"lone minus", packedDn2({}, kHeader + ",1,1,-1,0,0,-,20,.5,0,0,0,0"), "not a number"},
        {"P in a field", packedDn2({}, kHeader + ",1,1,-1,0,0,2P,20,.5,0,0,0,0"), "not a number"},
        {"run of E", packedDn2({}, kHeader + ",1,1,-1,0,0,#E0,20,.5,0,0,0,0"), "not a number"},
        {"field too long", packedDn2({}, kHeader + ",1,1,-1,0,0,2#0P#0P#0P#0P#0P#0P,20,.5,0,0,0,0"),
         "not a number"},
        {"unknown kind 7", packedDn2({}, kHeader + ",7,1,-1,0,0,20,20,.5,0,0,0,0"), "kind"},
        {"unknown kind 0", packedDn2({}, kHeader + ",0,1,-1,0,0,20,20,.5,0,0,0,0"), "kind"},
        {"kind 1.5", packedDn2({}, kHeader + ",1.5,1,-1,0,0,20,20,.5,0,0,0,0"), "kind"},
        {"trailing comma makes a kind 0", packedDn2({}, kHeader + gear + ","), "kind"},
        {"no byte 4", packedDn2(std::vector<std::uint8_t>{}), "before its names"},
        {"name length past the end", packedDn2(twoNamesOneGiven), "inside its names"},
        {"name bytes past the end", packedDn2(nameRunsOut), "inside its names"},
        {"run without its symbols", packedDn2({}, kHeader + gear + ",1#"), "repeated"},
        {"run without its count", packedDn2({}, kHeader + gear + ",#0"), "repeated"},
        {"header cut short", packedDn2({}, "1,96,0,0"), "header"},
        {"object cut short", packedDn2({}, kHeader + ",1,1,-1,0,0,20"), "inside a part"},
        {"no objects", packedDn2({}, kHeader), "no parts"},
        {"empty", "", "cut short"},
        {"hash only", "#", "cut short"},
        {"comma: eleven fields", "1,2,3,4,5,6,7,8,9,10,11", "fewer fields"},
        {"comma: objects run out", "0,0,96,12,0,0,0,3,0,20,0,12.7,20,0,0,0,0,0,0,12345",
         "inside a part"},
        {"comma: count beyond the fields",
         "0,0,96,12,0,0,0,1000000000,0,20,0,12.7,20,0,0,0,0,0,0,1", "inside a part"},
        {"comma: non-numeric field", "0,0,96,12,0,0,0,1,0,x,0,12.7,20,0,0,0,0,0,0,12345",
         "not a number"},
        {"comma: exponent", "0,0,96,12,0,0,0,1,0,2e1,0,12.7,20,0,0,0,0,0,0,12345", "not a number"},
        {"comma: check value missing", "0,0,96,12,0,0,0,1,0,20,0,12.7,20,0,0,0,0,0,0,",
         "not a number"},
        {"comma: check value not a number", "0,0,96,12,0,0,0,1,0,20,0,12.7,20,0,0,0,0,0,0,a1",
         "not a number"},
        {"comma: no objects", "0,0,96,12,0,0,0,0,0,0,0,1", "no parts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readDn2Code(c.code);
        EXPECT_FALSE(read);
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        EXPECT_EQ(read.reason.back(), '.');
        EXPECT_FALSE(readDocumentText(c.code));
    }
}

TEST(Dn2Code, WhiteSpaceAndOneHashAreIgnored) {
    const std::string code = packedDn2({}, kHeader + ",1,1,-1,0,0,20,20,.5,0,0,0,0");
    for (const std::string& text : {"#" + code, " \n" + code + "\r\n", "\xEF\xBB\xBF#" + code}) {
        SCOPED_TRACE(text);
        const auto read = readDn2Code(text);
        ASSERT_TRUE(read) << read.reason;
        EXPECT_EQ(params<GearParams>(*read.value, 1).N, 20);
    }
    EXPECT_FALSE(readDn2Code("##" + code));
}

// A DN2 document file holds the same code: the document reader opens it and says where it
// came from.
TEST(Dn2Code, DocumentReaderOpensDn2Files) {
    for (const std::string& text :
         {std::string(kSpelledOut) + "\n",
          std::string("0,0,96,12,0,0,0,1,0,20,0,12.7,20,0,0,0,0,0,0,12345")}) {
        SCOPED_TRACE(text);
        const auto read = readDocumentText(text);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->dn2);
        EXPECT_EQ(read->document, *readDn2Code(text).value);
        // Saved in the file form, it reads back as a current document.
        const auto again = readDocumentText(documentText(read->document));
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->dn2);
        EXPECT_EQ(again->document, read->document);
    }
}

}  // namespace
}  // namespace dentara::persist
