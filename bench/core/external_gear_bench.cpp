// externalGear uncached: the fit is per tooth, so the cost should barely grow with N.
#include <benchmark/benchmark.h>

#include <numbers>

#include "core/geometry/external_gear.h"

namespace {

void BM_ExternalGear(benchmark::State& state) {
    const dentara::geometry::ExternalGearInput input{
        .N = int(state.range(0)), .m = 2, .alpha = 20 * std::numbers::pi / 180, .tol = 0.002};
    for (auto _ : state) {
        auto gear = dentara::geometry::externalGear(input);
        benchmark::DoNotOptimize(gear.outline.data());
    }
}
BENCHMARK(BM_ExternalGear)->Arg(15)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
