// Module, pressure angle and helix shared across mesh groups; groove width and member hands.
#include "core/document/shared_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/document/train_fixtures.h"
#include "tests/support/document_invariants.h"

namespace dentara::document {
namespace {

using fixtures::makeTrain;
using testing::documentInvariantsHold;
constexpr auto kMesh = Connection::Mesh;
constexpr auto kAxle = Connection::Axle;

// 1 ─mesh─ 2 ─mesh─ 3 ─axle─ 4 ─mesh─ 5, and a planetary set 6 and chain set 7 on 1's axle.
class DocumentSharedParameters : public ::testing::Test {
protected:
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh},
        {3, Kind::Gear, 2, kMesh},
        {4, Kind::Gear, 3, kAxle},
        {5, Kind::Gear, 4, kMesh},
        {6, Kind::Planetary, 1, kAxle},
        {7, Kind::Chain, 1, kAxle},
    });
};

TEST_F(DocumentSharedParameters, SetSharedParameterReachesTheMeshGroupOnly) {
    struct Case {
        int id;
        SharedParameter parameter;
        std::set<int> changed;
    };
    const Case cases[] = {
        {2, SharedParameter::Module, {1, 2, 3}},
        {4, SharedParameter::Module, {4, 5}},
        {1, SharedParameter::PressureAngle, {1, 2, 3}},
        {6, SharedParameter::Module, {6}},  // not toothed: the set alone
        {7, SharedParameter::Module, {}},   // no module at all
    };
    for (const Case& c : cases) {
        const bool module = c.parameter == SharedParameter::Module;
        SCOPED_TRACE(std::to_string(c.id) + (module ? " module" : " pressure angle"));
        Document d = doc;
        const double value = module ? 3.5 : 25 * kDegree;
        setSharedParameter(d, ObjectId{c.id}, c.parameter, value);
        for (int id = 1; id <= 7; ++id) {
            SCOPED_TRACE(id);
            const Object& object = fixtures::at(d, id);
            const auto now = module ? moduleOf(object) : pressureAngleOf(object);
            const auto was =
                module ? moduleOf(fixtures::at(doc, id)) : pressureAngleOf(fixtures::at(doc, id));
            EXPECT_EQ(now, c.changed.contains(id) ? std::optional<double>(value) : was);
        }
        EXPECT_TRUE(documentInvariantsHold(d));
    }
}

TEST_F(DocumentSharedParameters, AdoptMeshParametersNeedsTwoToothedObjects) {
    // Gear 4 sits on an axle; its group (4, 5) takes 3's parameters and helix when asked.
    propagateHelix(doc, ObjectId{3}, {.form = HelixForm::Helical});
    setSharedParameter(doc, ObjectId{3}, SharedParameter::Module, 1.5);
    setSharedParameter(doc, ObjectId{4}, SharedParameter::Module, 4);
    fixtures::at(doc, 4).connection = kMesh;
    adoptMeshParameters(doc, ObjectId{4});
    for (int id : {4, 5}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(moduleOf(fixtures::at(doc, id)), 1.5);
        EXPECT_EQ(helixOf(fixtures::at(doc, id)).form, HelixForm::Helical);
    }
    EXPECT_TRUE(documentInvariantsHold(doc));

    // A planetary set's child adopts nothing: the set has no teeth of its own to mesh with.
    Document onSet = makeTrain({{1, Kind::Planetary}, {2, Kind::Gear, 1, kAxle}});
    std::get<PlanetaryParams>(fixtures::at(onSet, 1).params).module = 3;
    const Document before = onSet;
    adoptMeshParameters(onSet, ObjectId{2});
    EXPECT_EQ(onSet, before);
}

// Hands flip across each pair of external gears and stay across a ring or a rack; axle
// neighbours keep their own helix.
// 1 gear ─ 2 gear ─ 3 internal ─ 4 gear ─ 5 rack ─ 6 gear, and 7 gear on 1's axle.
TEST(DocumentHelix, PropagateHelixSpreadsFormAndAlternatesHands) {
    Document doc = makeTrain({
        {1, Kind::Gear},
        {2, Kind::Gear, 1, kMesh},
        {3, Kind::Internal, 2, kMesh},
        {4, Kind::Gear, 3, kMesh},
        {5, Kind::Rack, 4, kMesh},
        {6, Kind::Gear, 5, kMesh, 40},
        {7, Kind::Gear, 1, kAxle},
    });
    const Helix axleHelix = helixOf(fixtures::at(doc, 7));
    // Start in the middle: the walk goes up through the parent links as well as down.
    propagateHelix(
        doc, ObjectId{4},
        {.form = HelixForm::Double, .angle = 30 * kDegree, .hand = Hand::Left, .gap = 2});
    const Hand expected[] = {Hand::Right, Hand::Left, Hand::Left,
                             Hand::Left,  Hand::Left, Hand::Left};
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        const Helix& h = helixOf(fixtures::at(doc, id));
        EXPECT_EQ(h.form, HelixForm::Double);
        EXPECT_EQ(h.angle, 30 * kDegree);
        EXPECT_EQ(h.gap, 2);
        EXPECT_EQ(h.hand, expected[id - 1]);
    }
    EXPECT_EQ(helixOf(fixtures::at(doc, 7)), axleHelix);
    EXPECT_TRUE(documentInvariantsHold(doc));

    // An empty gap change puts the groove back to automatic across the group.
    propagateHelix(doc, ObjectId{1}, {.gap = std::optional<double>{}});
    EXPECT_EQ(helixOf(fixtures::at(doc, 6)).gap, std::nullopt);
}

TEST(DocumentHelix, WheelSetsStaySpur) {
    Document doc = makeTrain({{1, Kind::Belt}});
    propagateHelix(doc, ObjectId{1}, {.form = HelixForm::Helical, .angle = 10 * kDegree});
    EXPECT_EQ(helixOf(fixtures::at(doc, 1)).form, HelixForm::Spur);
    EXPECT_EQ(helixOf(fixtures::at(doc, 1)).angle, 10 * kDegree);
}

TEST(DocumentHelix, GrooveWidthDefaultsToAQuarterOfTheFaceWithinLimits) {
    struct Case {
        std::string name;
        std::optional<double> gap;
        double thickness, expected;
    };
    const Case cases[] = {
        {"automatic", std::nullopt, 6, 1.5},
        {"set", 2, 6, 2},
        {"too narrow", 0.01, 6, 0.12},
        {"too wide", 10, 6, 4.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object gear = newObject(Kind::Gear, ObjectId{1});
        std::get<GearParams>(gear.params).thickness = c.thickness;
        helixOf(gear).gap = c.gap;
        EXPECT_DOUBLE_EQ(grooveWidth(gear), c.expected);
    }
    EXPECT_EQ(grooveWidth(newObject(Kind::Chain, ObjectId{1})), 0);
}

TEST(DocumentHelix, PlanetsAndRingTurnAgainstTheSun) {
    Object set = newObject(Kind::Planetary, ObjectId{1});
    helixOf(set).hand = Hand::Left;
    EXPECT_EQ(memberHand(set), Hand::Left);
    EXPECT_EQ(memberHand(set, SetPart::Sun), Hand::Left);
    EXPECT_EQ(memberHand(set, SetPart::Planets), Hand::Right);
    EXPECT_EQ(memberHand(set, SetPart::Ring), Hand::Right);
    const Object gear = newObject(Kind::Gear, ObjectId{2});
    EXPECT_EQ(memberHand(gear, SetPart::Ring), Hand::Right);  // one part only
}

}  // namespace
}  // namespace dentara::document
