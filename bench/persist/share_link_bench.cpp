// Share links of a 50-part train: making the code (JSON, DEFLATE, base-64) and reading it back
// (base-64, inflating, JSON, the loader). The link's length is reported as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "persist/share_link.h"

namespace {

using namespace dentara;
using namespace dentara::document;

// Fifty named parts: a chain of gears, meshing or sharing an axle in turn, with a ring gear, a
// rack, a planetary set, a chain and a belt set hung on the way.
Document fiftyPartTrain() {
    Document doc = defaultDocument();
    const Kind extras[] = {Kind::Internal, Kind::Rack, Kind::Planetary, Kind::Chain, Kind::Belt};
    int gear = 1;  // the last gear of the chain
    for (int i = 2; i <= 50; ++i) {
        const ObjectId id{i};
        const bool extra = i % 10 == 0;
        const Kind kind = extra ? extras[(i / 10 - 1) % 5] : Kind::Gear;
        Object object = newObject(kind, id);
        object.name = "Part " + std::to_string(i);
        object.parentId = ObjectId{gear};
        object.connection = kind == Kind::Rack || (kind == Kind::Gear && i % 2 == 0)
                                ? Connection::Mesh
                                : Connection::Axle;
        object.angle = 0.25 * i;
        if (auto* p = std::get_if<GearParams>(&object.params)) {
            p->N = 12 + (i * 7) % 40;
            p->screws = {.count = 4, .r = 8, .d = 2.5, .angle = 0};
        }
        doc.objects.emplace(id, object);
        if (!extra) gear = i;
    }
    doc.nextId = ObjectId{51};
    return doc;
}

void BM_MakeShareCode(benchmark::State& state) {
    const Document doc = fiftyPartTrain();
    std::size_t length = 0;
    for (auto _ : state) {
        const std::string code = persist::shareCode(doc);
        length = code.size();
        benchmark::DoNotOptimize(code);
    }
    state.counters["link_chars"] = static_cast<double>(length);
}
BENCHMARK(BM_MakeShareCode)->Unit(benchmark::kMicrosecond);

void BM_ReadShareCode(benchmark::State& state) {
    const std::string code = persist::shareCode(fiftyPartTrain());
    for (auto _ : state) {
        auto read = persist::readShareCode(code);
        if (!read) state.SkipWithError(read.reason.c_str());
        benchmark::DoNotOptimize(read);
    }
    state.counters["link_chars"] = static_cast<double>(code.size());
}
BENCHMARK(BM_ReadShareCode)->Unit(benchmark::kMicrosecond);

}  // namespace
