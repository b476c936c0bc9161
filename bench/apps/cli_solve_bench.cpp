// dentara-cli solve of 4,999 planetary sets, each with a drive of its own on its sun or ring, on
// the root's axle or each on the one before: the whole command as a process of its own, from
// its start to its exit with the output thrown away, and in-process with the output counted,
// beside the steps it is made of (reading the design, the geometry pass, the kinematic walk).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "apps/dentara-cli/commands.h"
#include "bench/support/cli_process.h"
#include "bench/support/sweep_designs.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "persist/document_file.h"

namespace {

using namespace dentara;

constexpr int kSets = 4999;

// Takes every byte and keeps only their count.
class CountingBuffer : public std::streambuf {
public:
    std::size_t count = 0;

protected:
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
};

bench::SetLayout layoutOf(const benchmark::State& state) {
    return state.range(0) == 0 ? bench::SetLayout::Star : bench::SetLayout::Chain;
}

void BM_SolveProcess(benchmark::State& state) {
    const std::string design = std::string(P_tmpdir) + "/dentara_bench_solve_sets_" +
                               std::to_string(state.range(0)) + ".dn";
    std::ofstream(design, std::ios::binary)
        << persist::documentText(bench::planetarySets(kSets, layoutOf(state)));
    bench::runProcess(state, {DENTARA_CLI_PATH, "solve", design});
    std::remove(design.c_str());
}

void BM_SolveInProcess(benchmark::State& state) {
    const std::string text = persist::documentText(bench::planetarySets(kSets, layoutOf(state)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        CountingBuffer counter;
        std::ostream out(&counter);
        std::ostringstream err;
        if (cli::runCli({"solve", "-"}, in, out, err) != 0) state.SkipWithError(err.str().c_str());
        bytes = counter.count;
    }
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadDesign(benchmark::State& state) {
    const std::string text = persist::documentText(bench::planetarySets(kSets, layoutOf(state)));
    for (auto _ : state) benchmark::DoNotOptimize(persist::readDocumentText(text));
}

void BM_GeometryPass(benchmark::State& state) {
    const document::Document doc = bench::planetarySets(kSets, layoutOf(state));
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}

void BM_KinematicWalk(benchmark::State& state) {
    const document::Document doc = bench::planetarySets(kSets, layoutOf(state));
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    for (auto _ : state) benchmark::DoNotOptimize(solver::solveKinematics(doc, geo));
}

// Argument 0: every set on the root's axle; 1: each set on the one before.
void layouts(benchmark::internal::Benchmark* b) {
    b->ArgName("chain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SolveProcess)->Apply(layouts)->Iterations(3);
BENCHMARK(BM_SolveInProcess)->Apply(layouts)->Iterations(3);
BENCHMARK(BM_ReadDesign)->Apply(layouts);
BENCHMARK(BM_GeometryPass)->Apply(layouts);
BENCHMARK(BM_KinematicWalk)->Apply(layouts);

}  // namespace
