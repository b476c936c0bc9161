// The property panel beside a turning train: a refresh whose signature is unchanged (what every
// change of the design costs the panel when no field comes or goes), and a full rebuild of the
// sections for a planetary set (what selecting it costs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "bench/desktop/qt_bench_main.h"
#include "bench/support/trains.h"
#include "core/document/editing.h"
#include "desktop/panel/property_panel.h"
#include "desktop/state/app_state.h"

namespace {

using namespace dentara;

struct Bench {
    explicit Bench(document::Document doc) {
        state.replaceDocument(std::move(doc));
        panel.resize(384, 820);
        panel.show();
        QApplication::processEvents();
    }
    QTemporaryDir folder;
    persist::KeyValueStore store{folder.path().toStdString()};
    ui::AppState state{store};
    ui::PropertyPanel panel{state};
};

// A 30-gear train turning, the last gear selected: the panel refreshes every row in place.
void BM_PanelRefreshWhileTurning(benchmark::State& s) {
    Bench b(bench::gearTrain(30));
    b.state.select(ObjectId{30});
    b.state.startStop();
    const int builds = b.panel.builds();
    for (auto _ : s) {
        b.panel.render();
        QApplication::processEvents();  // display frames move the train meanwhile
    }
    s.counters["rebuilds"] = b.panel.builds() - builds;  // goal 0: same signature
}
BENCHMARK(BM_PanelRefreshWhileTurning)->Unit(benchmark::kMillisecond);

// The default gear with a planetary set on its axle, selected: every section built anew and
// the old rows let go.
void BM_PanelRebuildPlanetary(benchmark::State& s) {
    document::Document doc = document::defaultDocument();
    const auto set = document::addChildObject(doc, doc.rootId, document::Kind::Planetary);
    doc.selectedId = set;
    Bench b(std::move(doc));
    for (auto _ : s) {
        b.panel.render(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_PanelRebuildPlanetary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return dentara::bench::runQtBenchmarks(argc, argv);
}
