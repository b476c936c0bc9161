// The geometry pass on the default document and on a 50-gear train: cold cache, warm cache
// (the same document again) and the warm rebuild after one tooth count changes.
#include <benchmark/benchmark.h>

#include "core/pass/geometry_pass.h"

namespace {

using namespace dentara;

// Fifty gears, each meshing with or sitting on the axle of the one before; every gear has a
// bore and a circle of four screws.
document::Document fiftyGearTrain() {
    document::Document doc = document::defaultDocument();
    for (int i = 2; i <= 50; ++i) {
        const ObjectId id{i};
        document::Object gear = document::newObject(document::Kind::Gear, id);
        gear.parentId = ObjectId{i - 1};
        gear.connection = (i % 3 == 0) ? document::Connection::Axle : document::Connection::Mesh;
        gear.angle = 0.3 * i;
        doc.objects[id] = gear;
    }
    doc.nextId = ObjectId{51};
    for (auto& [id, object] : doc.objects) {
        auto& p = std::get<document::GearParams>(object.params);
        p.N = 18 + (id.value * 7) % 40;
        p.shift = (id.value % 4) * 0.1;
        p.hole = {.type = document::HoleType::Round, .d = 6};
        p.screws = {.count = 4, .r = 8, .d = 2.5, .angle = 0};
    }
    return doc;
}

void BM_DefaultDocumentCold(benchmark::State& state) {
    const document::Document doc = document::defaultDocument();
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_DefaultDocumentCold)->Unit(benchmark::kMicrosecond);

void BM_FiftyGearsCold(benchmark::State& state) {
    const document::Document doc = fiftyGearTrain();
    for (auto _ : state) {
        geometry::GeometryCache cache;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_FiftyGearsCold)->Unit(benchmark::kMillisecond);

void BM_FiftyGearsWarm(benchmark::State& state) {
    const document::Document doc = fiftyGearTrain();
    geometry::GeometryCache cache;
    pass::buildGeometry(doc, cache);
    for (auto _ : state) benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
}
BENCHMARK(BM_FiftyGearsWarm)->Unit(benchmark::kMicrosecond);

// Alternates one gear's tooth count, so every iteration rebuilds that gear and its meshes.
void BM_FiftyGearsOneToothCountChanged(benchmark::State& state) {
    document::Document doc = fiftyGearTrain();
    geometry::GeometryCache cache;
    pass::buildGeometry(doc, cache);
    auto& p = std::get<document::GearParams>(doc.objects.at(ObjectId{25}).params);
    const int n0 = p.N;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        p.N = flip ? n0 + 1 : n0;
        benchmark::DoNotOptimize(pass::buildGeometry(doc, cache));
    }
}
BENCHMARK(BM_FiftyGearsOneToothCountChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
