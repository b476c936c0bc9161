// dentara-cli on the sweep's largest designs, in-process from the design text to the last byte
// of output (written to a stream that only counts): geometry of 5,000 objects (4,999 planetary
// sets, or 5,000 meshing gears), solve and info of the 4,999 sets with their own drives, and
// check of a 60 MiB design.
// peak_MiB is the process's peak memory: run one case at a time to read it.
#include <benchmark/benchmark.h>

#include <sstream>
#include <streambuf>

#include "apps/dentara-cli/commands.h"
#include "bench/support/sweep_designs.h"
#include "persist/document_file.h"

namespace {

using namespace dentara;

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

void runOnDesign(benchmark::State& state, const document::Document& doc, cli::Args args) {
    const std::string text = persist::documentText(doc);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        CountingBuffer counter;
        std::ostream out(&counter);
        std::ostringstream err;
        if (cli::runCli(args, in, out, err) != 0) state.SkipWithError(err.str().c_str());
        bytes = counter.count;
    }
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MiB"] = bench::peakMiB();
}

void BM_GeometryOfPlanetarySets(benchmark::State& state) {
    runOnDesign(state, bench::planetarySets(4999, bench::SetLayout::Star), {"geometry", "-"});
}
BENCHMARK(BM_GeometryOfPlanetarySets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GeometryOfMeshingGears(benchmark::State& state) {
    runOnDesign(state, bench::meshingGears(5000), {"geometry", "-"});
}
BENCHMARK(BM_GeometryOfMeshingGears)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SolveCommandOfPlanetarySets(benchmark::State& state) {
    runOnDesign(state, bench::planetarySets(4999, bench::SetLayout::Chain), {"solve", "-"});
}
BENCHMARK(BM_SolveCommandOfPlanetarySets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_InfoCommandOfPlanetarySets(benchmark::State& state) {
    runOnDesign(state, bench::planetarySets(4999, bench::SetLayout::Chain),
                {"info", "--json", "-"});
}
BENCHMARK(BM_InfoCommandOfPlanetarySets)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CheckOfLongNames(benchmark::State& state) {
    runOnDesign(state, bench::longNames(), {"check", "-"});
}
BENCHMARK(BM_CheckOfLongNames)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
