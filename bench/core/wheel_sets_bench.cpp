// The geometry entries of the default chain set (04C, 18 and 12 teeth) and the default belt set
// (HTD 5M, 20 and 32 grooves): cold cache, and warm (the same set again after beginBuild, as
// the geometry pass rebuilds after an edit elsewhere). The flat belt and a long chain show what
// snapping and the loop cost without the outlines.
#include <benchmark/benchmark.h>

#include "core/mesh/wheel_sets.h"

namespace {

using namespace dentara;

const document::Object& defaultSet(document::Kind kind) {
    static const document::Object chain = document::newObject(document::Kind::Chain, ObjectId{1});
    static const document::Object belt = document::newObject(document::Kind::Belt, ObjectId{1});
    return kind == document::Kind::Chain ? chain : belt;
}

void BM_ChainEntryCold(benchmark::State& state) {
    const document::Object& o = defaultSet(document::Kind::Chain);
    const auto& params = std::get<document::ChainParams>(o.params);
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(solver::chainEntry(o, params, 0.002, cache));
    }
}
BENCHMARK(BM_ChainEntryCold)->Unit(benchmark::kMicrosecond);

void BM_ChainEntryWarm(benchmark::State& state) {
    const document::Object& o = defaultSet(document::Kind::Chain);
    const auto& params = std::get<document::ChainParams>(o.params);
    geometry::GeometryCache cache;
    solver::chainEntry(o, params, 0.002, cache);
    for (auto _ : state) {
        cache.beginBuild();
        benchmark::DoNotOptimize(solver::chainEntry(o, params, 0.002, cache));
    }
}
BENCHMARK(BM_ChainEntryWarm)->Unit(benchmark::kMicrosecond);

void BM_BeltEntryCold(benchmark::State& state) {
    const document::Object& o = defaultSet(document::Kind::Belt);
    const auto& params = std::get<document::BeltParams>(o.params);
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(solver::beltEntry(o, params, 0.002, cache));
    }
}
BENCHMARK(BM_BeltEntryCold)->Unit(benchmark::kMicrosecond);

void BM_BeltEntryWarm(benchmark::State& state) {
    const document::Object& o = defaultSet(document::Kind::Belt);
    const auto& params = std::get<document::BeltParams>(o.params);
    geometry::GeometryCache cache;
    solver::beltEntry(o, params, 0.002, cache);
    for (auto _ : state) {
        cache.beginBuild();
        benchmark::DoNotOptimize(solver::beltEntry(o, params, 0.002, cache));
    }
}
BENCHMARK(BM_BeltEntryWarm)->Unit(benchmark::kMicrosecond);

void BM_FlatBeltEntryWarm(benchmark::State& state) {
    document::Object o = defaultSet(document::Kind::Belt);
    auto& params = std::get<document::BeltParams>(o.params);
    params.belt = "FLAT";
    geometry::GeometryCache cache;
    solver::beltEntry(o, params, 0.002, cache);
    for (auto _ : state) {
        cache.beginBuild();
        benchmark::DoNotOptimize(solver::beltEntry(o, params, 0.002, cache));
    }
}
BENCHMARK(BM_FlatBeltEntryWarm)->Unit(benchmark::kMicrosecond);

// The seated-link read-out of the default chain set, and of a chain at the count bound.
void BM_SeatedCount(benchmark::State& state) {
    document::Object o = defaultSet(document::Kind::Chain);
    auto& params = std::get<document::ChainParams>(o.params);
    params.distanceTarget = double(state.range(0));
    geometry::GeometryCache cache;
    const solver::ChainGeometry g = solver::chainEntry(o, params, 0.002, cache);
    double chainParam = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver::seatedCount(g.path, g.count, chainParam));
        chainParam += 0.01;
    }
    state.counters["links"] = g.count;
}
BENCHMARK(BM_SeatedCount)->Arg(70)->Arg(1e6)->Unit(benchmark::kMicrosecond);

}  // namespace
