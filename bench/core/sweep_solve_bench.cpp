// The solve of the sweep's worst design: 4,999 planetary sets, each with a drive of its own on
// its sun or ring, on the root's axle or each on the one before. Geometry pass, kinematic solve
// and loads, as the CLI's solve and info run them; peak_MiB is the process's peak memory, so
// run one case at a time (--benchmark_filter) to read it.
#include <benchmark/benchmark.h>

#include "bench/support/sweep_designs.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "core/solver/loads.h"

namespace {

using namespace dentara;

void solveSets(benchmark::State& state, bench::SetLayout layout) {
    const document::Document doc = bench::planetarySets(4999, layout);
    for (auto _ : state) {
        geometry::GeometryCache cache;
        const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
        const solver::Kinematics kin = solver::solveKinematics(doc, geo);
        const solver::Loads loads = solver::solveLoads(doc, geo, kin);
        benchmark::DoNotOptimize(loads);
    }
    state.counters["drives"] = static_cast<double>(doc.drives.size());
    state.counters["peak_MiB"] = bench::peakMiB();
}

void BM_SolveSetsOnOneAxle(benchmark::State& state) {
    solveSets(state, bench::SetLayout::Star);
}
BENCHMARK(BM_SolveSetsOnOneAxle)->Unit(benchmark::kMillisecond);

void BM_SolveSetsInAChain(benchmark::State& state) {
    solveSets(state, bench::SetLayout::Chain);
}
BENCHMARK(BM_SolveSetsInAChain)->Unit(benchmark::kMillisecond);

}  // namespace
