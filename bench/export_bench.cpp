// SVG and DXF export of the default gear, a 40-tooth module 2 spur gear and a 50-part train:
// composition and writing as the export command does them (geometry and kinematics are built
// once, as the application holds them), and the whole dentara-cli export process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/trains.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "export/export_file.h"
#include "persist/document_file.h"

// The child gets this process's environment through posix_spawn below.
extern char** environ;

namespace {

using namespace dentara;

// Geometry and kinematics are built once before the loop, so each iteration times only
// buildExport.
void exportOf(benchmark::State& state, const document::Document& doc, exports::Format format) {
    geometry::GeometryCache cache;
    const pass::GeometryResult geo = pass::buildGeometry(doc, cache);
    const solver::Kinematics kin = solver::solveKinematics(doc, geo);
    const std::vector<double> thetas = {0.7};
    const exports::ExportInput input{.doc = doc, .geo = geo, .kin = kin, .thetas = thetas};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto result = exports::buildExport(input, format, exports::ExportScope::All);
        // An empty result counts as 0 bytes rather than being dereferenced.
        bytes = result ? result->data.size() : 0;
        benchmark::DoNotOptimize(result);
    }
    // The counter reports the size of the last iteration's output; every iteration exports the
    // same input.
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

// The whole process: start dentara-cli, load the design, build its geometry, write the file.
void BM_CliExportFortySvg(benchmark::State& state) {
    // The design file is written once before the loop, and each run of dentara-cli overwrites the
    // same output path.
    const std::string design = std::string(P_tmpdir) + "/dentara_bench_forty.dn";
    const std::string output = std::string(P_tmpdir) + "/dentara_bench_forty.svg";
    std::ofstream(design, std::ios::binary) << persist::documentText(bench::singleGear(40, 2));
    std::string cli = DENTARA_CLI_PATH;
    std::string command = "export", format = "--format", svg = "svg", out = "--output";
    // posix_spawn takes non-const char pointers, so the arguments live in mutable strings or are
    // cast; the trailing nullptr ends the array.
    char* argv[] = {cli.data(), command.data(), const_cast<char*>(design.c_str()), format.data(),
                    svg.data(), out.data(),     const_cast<char*>(output.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to /dev/null, so anything it prints stays off the
    // benchmark's console.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        // posix_spawn does not search PATH, so DENTARA_CLI_PATH must name the executable by path;
        // on failure the run stops with an error.
        if (posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("dentara-cli could not be started");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Both a signal ending the child and a nonzero exit code count as a failed export.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("dentara-cli export failed");
            break;
        }
    }
    // This cleanup also runs after an error breaks the loop.
    posix_spawn_file_actions_destroy(&actions);
    std::remove(design.c_str());
    std::remove(output.c_str());
}
// Real time, because the work happens in a child process whose CPU time this process does not
// count.
BENCHMARK(BM_CliExportFortySvg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
