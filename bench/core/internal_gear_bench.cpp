// Ring gear outlines, uncached: the ordinary space bottom and the shaper-cutter simulation.
#include <benchmark/benchmark.h>

#include <numbers>

#include "core/geometry/internal_gear.h"

namespace {

using dentara::geometry::Cutter;
using dentara::geometry::internalGear;
using dentara::geometry::InternalGearInput;

constexpr double kDeg = std::numbers::pi / 180;

void run(benchmark::State& state, const InternalGearInput& in) {
    for (auto _ : state) benchmark::DoNotOptimize(internalGear(in));
}

// 20°: the fillet and root arc, no simulation.
void BM_Ring30OneCutter(benchmark::State& state) {
    run(state, {.N = 30, .m = 2, .alpha = 20 * kDeg, .tol = 0.002, .cutters = {{15, 0}}});
}
// 30°: the space closes early and is finished along the envelope of the 15-tooth cutter.
void BM_Ring30OneCutterPointed(benchmark::State& state) {
    run(state, {.N = 30, .m = 2, .alpha = 30 * kDeg, .tol = 0.002, .cutters = {{15, 0}}});
}
void BM_Ring100ThreeCutters(benchmark::State& state) {
    run(state, {.N = 100,
                .m = 2,
                .alpha = 20 * kDeg,
                .tol = 0.002,
                .cutters = {{12, 0}, {20, 0.3}, {40, -0.2}}});
}
void BM_Ring100ThreeCuttersPointed(benchmark::State& state) {
    run(state, {.N = 100,
                .m = 2,
                .alpha = 30 * kDeg,
                .tol = 0.002,
                .cutters = {{12, 0}, {20, 0.3}, {40, -0.2}}});
}

}  // namespace

BENCHMARK(BM_Ring30OneCutter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring30OneCutterPointed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring100ThreeCutters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ring100ThreeCuttersPointed)->Unit(benchmark::kMillisecond);
