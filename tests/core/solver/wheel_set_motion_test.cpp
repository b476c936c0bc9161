#include <gtest/gtest.h>

#include <cmath>

#include "core/pass/geometry_pass.h"
#include "core/solver/clock.h"
#include "core/solver/kinematics.h"

namespace dentara::solver {
namespace {

using document::Kind;

// A wheel set as the root, with a gear on the axle of its secondary wheel.
document::Document wheelSetTrain(Kind kind, double direction) {
    document::Document doc = document::defaultDocument();
    document::Object root = document::newObject(kind, ObjectId{1});
    root.x = 5;
    root.y = -3;
    root.angle = direction;
    doc.objects.at(ObjectId{1}) = root;
    document::Object gear = document::newObject(Kind::Gear, ObjectId{2});
    gear.parentId = ObjectId{1};
    gear.connection = document::Connection::Axle;
    doc.objects[ObjectId{2}] = gear;
    doc.nextId = ObjectId{3};
    return doc;
}

TEST(WheelSetMotion, SecondaryWheelTurnsByTheToothRatioAndCarriesItsChildren) {
    struct Case {
        Kind kind;
        double ratio;
    };
    const Case cases[] = {{Kind::Chain, 18.0 / 12.0}, {Kind::Belt, 20.0 / 32.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(document::toString(c.kind));
        const document::Document doc = wheelSetTrain(c.kind, 0.5);
        geometry::GeometryCache cache;
        const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
        const Kinematics kin = solveKinematics(doc, geo);
        const ObjectState* set = stateOf(kin, ObjectId{1});
        ASSERT_TRUE(set && set->wheelSet);
        EXPECT_NEAR(coefficient(set->wheelSet->a, 0), 1, 1e-12);
        // Chain and belt keep the sense of rotation; speed goes by the tooth ratio.
        EXPECT_NEAR(coefficient(set->wheelSet->b, 0), c.ratio, 1e-12);
        // The secondary wheel sits the snapped distance away, in the set's direction.
        double d = 0;
        if (const auto* chain = std::get_if<pass::ChainGeometry>(&geo.objects.at(ObjectId{1})))
            d = chain->d;
        if (const auto* belt = std::get_if<pass::BeltGeometry>(&geo.objects.at(ObjectId{1})))
            d = belt->d;
        EXPECT_NEAR(set->wheelSet->bx, 5 + d * std::cos(0.5), 1e-9);
        EXPECT_NEAR(set->wheelSet->by, -3 + d * std::sin(0.5), 1e-9);
        const ObjectState* gear = stateOf(kin, ObjectId{2});
        ASSERT_TRUE(gear && gear->rot);
        EXPECT_NEAR(gear->x, set->wheelSet->bx, 1e-12);
        EXPECT_NEAR(objectSpeed(kin, ObjectId{2}), 6 * c.ratio, 1e-9);
        EXPECT_EQ(gear->level, 1);
        // Both wheels can be taken by hand, each about its own centre.
        const auto b = gripOf(kin, {.id = ObjectId{1}, .member = HandMember::WheelB});
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->pivot.x, set->wheelSet->bx, 1e-12);
        EXPECT_TRUE(gripOf(kin, {.id = ObjectId{1}, .member = HandMember::WheelA}));
    }
}

}  // namespace
}  // namespace dentara::solver
