// The geometry pass on the default document and on a 50-gear train: cold cache, warm cache
// (the same document again) and the warm rebuild after one tooth count changes.
#include <benchmark/benchmark.h>

#include "bench/support/trains.h"
#include "core/pass/geometry_pass.h"

namespace {

using namespace dentara;
using dentara::bench::fiftyGearTrain;

void BM_DefaultDocumentCold(benchmark::State& state) {
    const document::Document doc = document::defaultDocument();
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_DefaultDocumentCold)->Unit(benchmark::kMicrosecond);

void BM_FiftyGearsCold(benchmark::State& state) {
    const document::Document doc = fiftyGearTrain();
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_FiftyGearsCold)->Unit(benchmark::kMillisecond);

void BM_FiftyGearsWarm(benchmark::State& state) {
    const document::Document doc = fiftyGearTrain();
    geometry::GeometryCache cache;
    pass::buildGeometry(doc, cache);
    for (auto _ : state) benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
}
BENCHMARK(BM_FiftyGearsWarm)->Unit(benchmark::kMicrosecond);

// Alternates one gear's tooth count, so every iteration rebuilds that gear and its meshes.
void BM_FiftyGearsOneToothCountChanged(benchmark::State& state) {
    document::Document doc = fiftyGearTrain();
    geometry::GeometryCache cache;
    pass::buildGeometry(doc, cache);
    auto& p = std::get<document::GearParams>(doc.objects.at(ObjectId{25}).params);
    const int n0 = p.N;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        p.N = flip ? n0 + 1 : n0;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_FiftyGearsOneToothCountChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
