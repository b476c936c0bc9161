// The external pair engine: centre distance, contact range and play of two built gears, and
// the contact points of one frame.
#include <benchmark/benchmark.h>

#include <numbers>

#include "core/mesh/mesh_pair.h"

namespace {

using namespace dentara;

// 20 degrees in radians, the alpha given to every gear built here and to every pair call.
constexpr double kAlpha = 20 * std::numbers::pi / 180;

geometry::ExternalGear gear(int N, double x, double k) {
    return geometry::externalGear({.N = N,
                                   .m = 2,
                                   .alpha = kAlpha,
                                   .x = x,
                                   .tipReduction = k,
                                   .backlash = 0.05,
                                   .tol = 0.002});
}

void BM_ExternalPair(benchmark::State& state) {
    // The k that centreDistance returns for the 15- and 30-tooth pair with x 0.5 and 0.1 becomes
    // the tip reduction of both gears, so they are built for that pair.
    const double k = solver::centreDistance(15, 30, 2, kAlpha, 0.5, 0.1, false).k;
    const geometry::ExternalGear g1 = gear(15, 0.5, k), g2 = gear(30, 0.1, k);
    // Both gears are built once, before the loop, so each iteration times externalPair alone.
    for (auto _ : state) benchmark::DoNotOptimize(solver::externalPair(g1, g2, 2, kAlpha));
}

void BM_ExternalContactPoints(benchmark::State& state) {
    const solver::MeshPair pair = solver::externalPair(gear(15, 0, 0), gear(30, 0, 0), 2, kAlpha);
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(solver::contactPoints(pair.engine, t));
        // t moves by 0.01 per iteration, so each call asks for a different frame of the same
        // unshifted pair.
        t += 0.01;
    }
}

}  // namespace

BENCHMARK(BM_ExternalPair);
BENCHMARK(BM_ExternalContactPoints);
