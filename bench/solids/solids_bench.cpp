// Solid bodies and mesh files: the toothed solid of a 40-tooth module 2 gear 6 mm wide with an
// 8 mm bore in each tooth form, a 30-tooth ring with its rim, a 04C sprocket (18 teeth, 10°
// chamfer) with a one-sided hub, and the belt of the default belt set; then the STL of each
// (layout and writer), and the whole STL and OBJ export of the spur gear from its solved
// design; and dentara-cli's whole run for that gear (start, read, geometry, export, write).
// Mesh tolerance 5 µm, as the files use. Each solid reports its triangles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/cli_process.h"
#include "core/document/document.h"
#include "core/document/object.h"
#include "core/geometry/cache.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "export/export_file.h"
#include "export/mesh_writers.h"
#include "persist/document_file.h"
#include "scene/compose.h"
#include "solids/build_solid.h"

namespace {

using namespace dentara;
using document::HelixForm;
using document::Kind;

struct Solved {
    document::Document doc;
    geometry::GeometryCache cache;
    pass::GeometryResult geo;
    solver::Kinematics kin;
    explicit Solved(document::Document d) : doc(std::move(d)) {
        geo = pass::buildGeometry(doc, cache);
        kin = solver::solveKinematics(doc, geo);
    }
};

// A document holding one object of `kind` (the root, selected, turned by drive 1).
document::Document single(Kind kind, const std::function<void(document::Object&)>& edit) {
    document::Document doc = document::defaultDocument();
    document::Object& root = doc.objects.at(doc.rootId);
    document::Object object = document::newObject(kind, root.id);
    edit(object);
    root = object;
    return doc;
}

std::unique_ptr<Solved> gear(HelixForm form) {
    return std::make_unique<Solved>(single(Kind::Gear, [&](document::Object& o) {
        auto& g = std::get<document::GearParams>(o.params);
        g.N = 40;
        g.module = 2;
        g.thickness = 6;
        g.hole = {.type = document::HoleType::Round, .d = 8};
        document::helixOf(o).form = form;
    }));
}

std::unique_ptr<Solved> ring() {
    return std::make_unique<Solved>(single(Kind::Internal, [](document::Object& o) {
        std::get<document::InternalParams>(o.params).N = 30;
    }));
}

std::unique_ptr<Solved> chain() {
    return std::make_unique<Solved>(single(Kind::Chain, [](document::Object& o) {
        auto& c = std::get<document::ChainParams>(o.params);
        c.chain = "04C";
        c.wheels[0].hub = {.side = document::HubSide::One, .d = 16, .w = 10};
    }));
}

std::unique_ptr<Solved> belt() {
    return std::make_unique<Solved>(single(Kind::Belt, [](document::Object&) {}));
}

// The first part of the design whose payload `pick` accepts.
scene::ScenePart partOf(const Solved& s, bool (*pick)(const scene::ScenePart&)) {
    scene::RecordNumbers numbers;
    for (const scene::ScenePart& part :
         scene::composeScene({.doc = s.doc, .geo = s.geo, .kin = s.kin, .units = {}},
                             {.scope = scene::Scope::All, .ids = {}}, {}, {.belts = true}, numbers))
        if (pick(part)) return part;
    return {};
}

bool anyPart(const scene::ScenePart&) {
    return true;
}
bool sprocketPart(const scene::ScenePart& p) {
    return bool(p.sprocket);
}
bool beltPart(const scene::ScenePart& p) {
    return bool(p.belt);
}

const double kTolerance = exports::meshTolerance(0.002);

void solid(benchmark::State& state, const scene::ScenePart& part) {
    std::size_t triangles = 0;
    for (auto _ : state) {
        const exports::Mesh mesh = exports::buildSolid(part, kTolerance);
        triangles = mesh.triangles.size();
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    state.counters["triangles"] = double(triangles);
}

void stl(benchmark::State& state, const scene::ScenePart& part) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const exports::PrintLayout layout = exports::layoutForPrint({part}, kTolerance);
        std::ostringstream out;
        exports::writeStl(out, layout.parts, {});
        bytes = out.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["triangles"] = double((bytes - 84) / 50);
}

void BM_ToothedSolid40(benchmark::State& state, HelixForm form) {
    solid(state, partOf(*gear(form), anyPart));
}
BENCHMARK_CAPTURE(BM_ToothedSolid40, spur, HelixForm::Spur)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToothedSolid40, helical, HelixForm::Helical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToothedSolid40, herringbone, HelixForm::Herringbone)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToothedSolid40, double, HelixForm::Double)->Unit(benchmark::kMillisecond);

void BM_StlExport40(benchmark::State& state, HelixForm form) {
    stl(state, partOf(*gear(form), anyPart));
}
BENCHMARK_CAPTURE(BM_StlExport40, spur, HelixForm::Spur)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StlExport40, helical, HelixForm::Helical)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StlExport40, herringbone, HelixForm::Herringbone)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StlExport40, double, HelixForm::Double)->Unit(benchmark::kMillisecond);

void BM_RingSolid30(benchmark::State& state) {
    solid(state, partOf(*ring(), anyPart));
}
BENCHMARK(BM_RingSolid30)->Unit(benchmark::kMillisecond);

void BM_StlExportRing30(benchmark::State& state) {
    stl(state, partOf(*ring(), anyPart));
}
BENCHMARK(BM_StlExportRing30)->Unit(benchmark::kMillisecond);

void BM_SprocketSolid04C(benchmark::State& state) {
    solid(state, partOf(*chain(), sprocketPart));
}
BENCHMARK(BM_SprocketSolid04C)->Unit(benchmark::kMillisecond);

void BM_StlExportSprocket04C(benchmark::State& state) {
    stl(state, partOf(*chain(), sprocketPart));
}
BENCHMARK(BM_StlExportSprocket04C)->Unit(benchmark::kMillisecond);

void BM_BeltStrip(benchmark::State& state) {
    solid(state, partOf(*belt(), beltPart));
}
BENCHMARK(BM_BeltStrip)->Unit(benchmark::kMillisecond);

void BM_StlExportBelt(benchmark::State& state) {
    stl(state, partOf(*belt(), beltPart));
}
BENCHMARK(BM_StlExportBelt)->Unit(benchmark::kMillisecond);

// The export command's whole work after the geometry pass: composition at rest, the solid,
// the layout and the file.
void BM_ExportFile40(benchmark::State& state, HelixForm form, exports::Format format) {
    const auto design = gear(form);
    for (auto _ : state) {
        const exports::ExportOutcome outcome = exports::exportFile(
            {.doc = design->doc, .geo = design->geo, .kin = design->kin, .thetas = {}}, format,
            exports::ExportScope::Selected);
        benchmark::DoNotOptimize(outcome.result->data.data());
    }
}
BENCHMARK_CAPTURE(BM_ExportFile40, spur_stl, HelixForm::Spur, exports::Format::Stl)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportFile40, herringbone_stl, HelixForm::Herringbone, exports::Format::Stl)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportFile40, spur_obj, HelixForm::Spur, exports::Format::Obj)
    ->Unit(benchmark::kMillisecond);

// dentara-cli export of the 40-tooth spur gear to STL, as a separate process each time: to a
// file (written whole and flushed to the disk before it is renamed into place) or to standard
// output.
void cliExportStl40(benchmark::State& state, bool toFile) {
    const auto design = gear(HelixForm::Spur);
    const std::string stem = std::string(P_tmpdir) + "/dentara_bench_solids_forty";
    const std::string path = stem + ".dn", out = stem + ".stl";
    std::ofstream(path, std::ios::binary) << persist::documentText(design->doc);
    bench::runProcess(state, {DENTARA_CLI_PATH, "export", path, "--format", "stl", "--output",
                              toFile ? out : "-"});
    std::remove(path.c_str());
    std::remove(out.c_str());
}
void BM_CliExportStl40ToFile(benchmark::State& state) {
    cliExportStl40(state, true);
}
void BM_CliExportStl40ToStdout(benchmark::State& state) {
    cliExportStl40(state, false);
}
BENCHMARK(BM_CliExportStl40ToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CliExportStl40ToStdout)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
