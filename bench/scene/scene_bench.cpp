// Scene composition of a 50-part train at a moment: what the exports do once per file and the
// 3-D view (light) every frame.
#include <benchmark/benchmark.h>

#include "bench/support/trains.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "scene/compose.h"

namespace {

using namespace dentara;

void composeFiftyParts(benchmark::State& state, scene::SceneOptions options) {
    const document::Document doc = bench::fiftyGearTrain();
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    const std::vector<double> thetas = {0.7};
    scene::RecordNumbers numbers;
    const scene::SceneInput input{.doc = doc, .geo = geo, .kin = kin, .units = {}};
    for (auto _ : state)
        benchmark::DoNotOptimize(scene::composeScene(input, {}, thetas, options, numbers));
}

void BM_ComposeFiftyParts(benchmark::State& state) {
    composeFiftyParts(state, {});
}
BENCHMARK(BM_ComposeFiftyParts)->Unit(benchmark::kMicrosecond);

void BM_ComposeFiftyPartsLight(benchmark::State& state) {
    composeFiftyParts(state, {.light = true, .belts = true, .decor = true});
}
BENCHMARK(BM_ComposeFiftyPartsLight)->Unit(benchmark::kMicrosecond);

}  // namespace
