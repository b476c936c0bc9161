// Long trains whose speed or torque multiplies at every stage: the solve and the loads hold the
// first part beyond the range with a warning, and every number they give stays finite.
#include <gtest/gtest.h>

#include <cmath>

#include "core/document/document.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"

namespace dentara::solver {
namespace {

// `stages` pairs of gears: a `driver`-tooth gear meshing with a `driven`-tooth one, the next
// driver on its axle. Each stage multiplies the speed by driver/driven.
document::Document stagedTrain(int stages, int driver, int driven) {
    document::Document doc = document::defaultDocument();
    std::get<document::GearParams>(doc.objects.at(ObjectId{1}).params).N = driver;
    doc.drives.front().rpm = 100'000;  // the fastest drive the loader keeps
    int id = 1;
    for (int stage = 0; stage < stages; ++stage) {
        for (const bool mesh : {true, false}) {
            document::Object gear = document::newObject(document::Kind::Gear, ObjectId{++id});
            gear.parentId = ObjectId{id - 1};
            gear.connection = mesh ? document::Connection::Mesh : document::Connection::Axle;
            std::get<document::GearParams>(gear.params).N = mesh ? driven : driver;
            doc.objects[gear.id] = gear;
        }
    }
    doc.nextId = ObjectId{id + 1};
    return doc;
}

struct Solved {
    pass::GeometryResult geo;
    Kinematics kin;
    Loads loads;
};

Solved solveAll(const document::Document& doc) {
    geometry::GeometryCache cache;
    Solved s{.geo = pass::buildGeometry(doc, cache), .kin = {}, .loads = {}};
    s.kin = solveKinematics(doc, s.geo);
    s.loads = solveLoads(doc, s.geo, s.kin);
    return s;
}

// Every part's speed, angle after a long run, torque, power and tooth forces are numbers.
void expectFinite(const Solved& s) {
    const std::vector<double> thetas{1e13};  // 30 years at the fastest drive, rad
    for (const ObjectId id : s.kin.order) {
        SCOPED_TRACE(id.value);
        const ObjectState& state = s.kin.states.at(id);
        ASSERT_TRUE(state.rot);
        EXPECT_TRUE(std::isfinite(objectSpeed(s.kin, id)));
        EXPECT_TRUE(std::isfinite(valueAt(*state.rot, thetas)));
        const ObjectLoads& loads = s.loads.byId.at(id);
        EXPECT_TRUE(std::isfinite(loads.Tin));
        EXPECT_TRUE(std::isfinite(loads.power));
        if (loads.parentLink && loads.parentLink->forces) {
            EXPECT_TRUE(std::isfinite(loads.parentLink->forces->Fn));
        }
    }
}

TEST(RangeLimits, ATrainThatDoublesItsSpeed5000TimesHoldsTheRestStill) {
    const Solved s = solveAll(stagedTrain(2500, 30, 15));
    expectFinite(s);
    ASSERT_EQ(s.kin.warnings.size(), 1u);
    const auto& [first, list] = *s.kin.warnings.begin();
    EXPECT_EQ(list, std::vector<std::string>{kSpeedOverflow});
    // The part before the first one held turns within the bound; from it on everything stands.
    const ObjectId before{first.value - 1};
    EXPECT_LE(std::abs(coefficient(*s.kin.states.at(before).rot, 0)), kMaxFormMagnitude);
    EXPECT_GT(std::abs(objectSpeed(s.kin, before)), 1e90);
    for (const ObjectId id : s.kin.order) {
        if (id.value >= first.value) {
            EXPECT_EQ(objectSpeed(s.kin, id), 0) << id.value;
        }
    }
    EXPECT_TRUE(s.loads.warnings.empty());
}

TEST(RangeLimits, ATrainThatHalvesItsSpeed5000TimesLeavesTheLoadsAt0) {
    const Solved s = solveAll(stagedTrain(2500, 15, 30));
    expectFinite(s);
    EXPECT_TRUE(s.kin.warnings.empty());  // slower and slower: speeds only shrink
    ASSERT_EQ(s.loads.warnings.size(), 1u);
    const auto& [first, list] = *s.loads.warnings.begin();
    EXPECT_EQ(list, std::vector<std::string>{kTorqueOverflow});
    EXPECT_GT(std::abs(s.loads.byId.at(ObjectId{first.value - 1}).Tin), 1e90);
    for (const auto& [id, loads] : s.loads.byId) {
        if (id.value >= first.value) {
            EXPECT_EQ(loads.Tin, 0) << id.value;
        }
    }
}

TEST(RangeLimits, AnOrdinaryTrainHasNoSuchWarning) {
    const Solved s = solveAll(stagedTrain(20, 30, 15));
    EXPECT_TRUE(s.kin.warnings.empty());
    EXPECT_TRUE(s.loads.warnings.empty());
    EXPECT_DOUBLE_EQ(objectSpeed(s.kin, ObjectId{41}), 100'000 * std::pow(2.0, 20));
}

}  // namespace
}  // namespace dentara::solver
