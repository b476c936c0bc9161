// The kinematic solve of a 50-gear train and of a train with three planetary sets (geometry
// built once beforehand), and the per-frame work: evaluating every form at the drive angles.
#include <benchmark/benchmark.h>

#include "core/document/drives.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"

namespace {

using namespace dentara;

// Fifty gears, each meshing with or sitting on the axle of the one before.
document::Document fiftyGearTrain() {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= 50; ++i) {
        const ObjectId id{i};
        document::Object gear = document::newObject(document::Kind::Gear, id);
        gear.parentId = ObjectId{i - 1};
        gear.connection = (i % 3 == 0) ? document::Connection::Axle : document::Connection::Mesh;
        gear.angle = 0.3 * i;
        auto& p = std::get<document::GearParams>(gear.params);
        p.N = 18 + (i * 7) % 40;
        p.backlash = 0.05;
        doc.objects[id] = gear;
    }
    doc.nextId = ObjectId{51};
    return doc;
}

// Gear → set → gear → gear → set → gear → gear → set → gear, the middle set with a second
// drive on its ring, each set's output gear meshing with one more gear.
document::Document threeSetTrain() {
    document::Document doc = document::defaultDocument();
    int next = 2;
    ObjectId parent{1};
    const auto add = [&](document::Kind kind, document::Connection connection, double angle) {
        const ObjectId id{next++};
        document::Object o = document::newObject(kind, id);
        o.parentId = parent;
        o.connection = connection;
        o.angle = angle;
        doc.objects[id] = o;
        parent = id;
        return id;
    };
    for (int set = 0; set < 3; ++set) {
        const ObjectId planetary = add(document::Kind::Planetary, document::Connection::Axle, 0);
        auto& p = std::get<document::PlanetaryParams>(doc.objects.at(planetary).params);
        p.backlash = 0.05;
        if (set == 1) p.roles.ring = document::Role::Input2;
        add(document::Kind::Gear, document::Connection::Axle, 0);
        add(document::Kind::Gear, document::Connection::Mesh, 1.0);
    }
    doc.nextId = ObjectId{next};
    document::normaliseDrives(doc);
    doc.drives[1].rpm = 2;
    return doc;
}

void solveBench(benchmark::State& state, const document::Document& doc) {
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    for (auto _ : state) benchmark::DoNotOptimize(solver::solveKinematics(doc, geo));
}

void BM_SolveFiftyGears(benchmark::State& state) {
    solveBench(state, fiftyGearTrain());
}
BENCHMARK(BM_SolveFiftyGears)->Unit(benchmark::kMicrosecond);

void BM_SolveThreePlanetarySets(benchmark::State& state) {
    solveBench(state, threeSetTrain());
}
BENCHMARK(BM_SolveThreePlanetarySets)->Unit(benchmark::kMicrosecond);

// What a view does each frame: every part's rotation (a rack's travel), every member and
// planet of a set.
void frameBench(benchmark::State& state, const document::Document& doc) {
    geometry::GeometryCache cache;
    const solver::Kinematics kin = solver::solveKinematics(doc, pass::buildGeometry(doc, cache));
    std::vector<double> thetas(kin.drives, 0.0);
    for (auto _ : state) {
        for (double& t : thetas) t += 0.01;
        double sum = 0;
        for (const auto& [id, s] : kin.states) {
            if (s.rot) sum += solver::valueAt(*s.rot, thetas);
            if (s.travel) sum += solver::valueAt(*s.travel, thetas);
            if (s.planetary) {
                sum += solver::valueAt(s.planetary->sun, thetas);
                sum += solver::valueAt(s.planetary->ring, thetas);
                sum += solver::valueAt(s.planetary->carrier, thetas);
                for (const auto& planet : s.planetary->planets)
                    sum +=
                        solver::valueAt(planet.phi, thetas) + solver::valueAt(planet.rot, thetas);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FrameFiftyGears(benchmark::State& state) {
    frameBench(state, fiftyGearTrain());
}
BENCHMARK(BM_FrameFiftyGears)->Unit(benchmark::kMicrosecond);

void BM_FrameThreePlanetarySets(benchmark::State& state) {
    frameBench(state, threeSetTrain());
}
BENCHMARK(BM_FrameThreePlanetarySets)->Unit(benchmark::kMicrosecond);

}  // namespace
