// SVG and DXF export of the default gear, a 40-tooth module 2 spur gear and a 50-part train:
// composition and writing as the export command does them (geometry and kinematics are built
// once, as the application holds them), and the whole dentara-cli export process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/cli_process.h"
#include "bench/support/trains.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "export/export_file.h"
#include "persist/document_file.h"

namespace {

using namespace dentara;

void exportOf(benchmark::State& state, const document::Document& doc, exports::Format format) {
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    const std::vector<double> thetas = {0.7};
    const exports::ExportInput input{.doc = doc, .geo = geo, .kin = kin, .thetas = thetas};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = exports::buildExport(input, format, exports::ExportScope::All);
        bytes = result ? result->data.size() : 0;
        benchmark::DoNotOptimize(result);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SvgDefaultGear(benchmark::State& s) {
    exportOf(s, document::defaultDocument(), exports::Format::Svg);
}
void BM_SvgForty(benchmark::State& s) {
    exportOf(s, bench::singleGear(40, 2), exports::Format::Svg);
}
void BM_SvgFiftyParts(benchmark::State& s) {
    exportOf(s, bench::fiftyGearTrain(), exports::Format::Svg);
}
void BM_DxfDefaultGear(benchmark::State& s) {
    exportOf(s, document::defaultDocument(), exports::Format::Dxf);
}
void BM_DxfForty(benchmark::State& s) {
    exportOf(s, bench::singleGear(40, 2), exports::Format::Dxf);
}
void BM_DxfFiftyParts(benchmark::State& s) {
    exportOf(s, bench::fiftyGearTrain(), exports::Format::Dxf);
}
BENCHMARK(BM_SvgDefaultGear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SvgForty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SvgFiftyParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DxfDefaultGear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DxfForty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DxfFiftyParts)->Unit(benchmark::kMicrosecond);

// The whole process: start dentara-cli, load the design, build its geometry and write the file
// (to a file, flushed to the disk before it is renamed into place, or to standard output).
void cliExportForty(benchmark::State& state, bool toFile) {
    const std::string design = std::string(P_tmpdir) + "/dentara_bench_forty.dn";
    const std::string output = std::string(P_tmpdir) + "/dentara_bench_forty.svg";
    std::ofstream(design, std::ios::binary) << persist::documentText(bench::singleGear(40, 2));
    bench::runProcess(state, {DENTARA_CLI_PATH, "export", design, "--format", "svg", "--output",
                              toFile ? output : "-"});
    std::remove(design.c_str());
    std::remove(output.c_str());
}

void BM_CliExportFortySvgToFile(benchmark::State& s) {
    cliExportForty(s, true);
}
void BM_CliExportFortySvgToStdout(benchmark::State& s) {
    cliExportForty(s, false);
}
BENCHMARK(BM_CliExportFortySvgToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliExportFortySvgToStdout)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
