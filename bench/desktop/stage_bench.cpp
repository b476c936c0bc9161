// The 2-D stage drawing into an image offscreen: one frame of a turning 30-gear train and of the
// default gear (the parts move on, then the stage is painted: as its paint event paints the
// pixels the frame changed, as it paints all of itself, and all of it straight from the calling
// thread), the default gear's frames 16 ms apart as the display paces them, and how many times a
// stage showing a train at rest paints in ten seconds of display frames.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <thread>

#include "bench/desktop/qt_bench_main.h"
#include "bench/support/trains.h"
#include "core/document/document.h"
#include "core/geometry/cache.h"
#include "core/pass/geometry_pass.h"
#include "core/solver/kinematics.h"
#include "desktop/stage/stage_2d.h"

namespace {

using namespace dentara;

// The program's main window leaves the stage about this much room.
constexpr int kStageWidth = 1280, kStageHeight = 820;

struct Bench {
    explicit Bench(document::Document d) : doc(std::move(d)) {
        geo = pass::buildGeometry(doc, cache);
        kin = solver::solveKinematics(doc, geo);
        stage.resize(kStageWidth, kStageHeight);
        stage.sync({&doc, &geo, &kin, {}}, thetas);
        stage.zoom(scene::ZoomTarget::All, false);
    }

    document::Document doc;
    geometry::GeometryCache cache;
    pass::GeometryResult geo;
    solver::Kinematics kin;
    std::vector<double> thetas{0};
    views::Stage2d stage;
};

// How a frame is painted.
enum class Paint {
    Damage,  // what the paint event paints: the pixels the frame changed
    Whole,   // the paint event asked for the whole stage
    Direct,  // the whole stage painted onto the image from the calling thread
};

// One display frame of a turning train: the drive moves on, the parts follow, the stage paints.
// `paced`: each frame comes 16 ms after the last, as the display paces them, so the pool's
// threads are asleep when it starts; the time is each frame's alone, not the pause.
void frames(benchmark::State& state, document::Document doc, Paint paint, bool paced = false) {
    Bench b(std::move(doc));
    // Opaque, as the backing store of an opaque window.
    QImage image(kStageWidth, kStageHeight, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        b.stage.paintRegion(painter, b.stage.rect());
    }
    double now = 0;
    double pixels = 0;
    for (auto _ : state) {
        if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const auto start = std::chrono::steady_clock::now();
        b.thetas[0] += 0.01;
        now += 16;
        b.stage.frame(b.thetas, now);
        QPainter painter(&image);
        const QRegion region = paint == Paint::Damage ? b.stage.damage() : QRegion(b.stage.rect());
        for (const QRect& r : region) pixels += r.width() * r.height();
        if (paint == Paint::Direct)
            b.stage.paintTo(painter);
        else
            b.stage.paintRegion(painter, region);
        painter.end();
        if (paced)
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The share of the stage's pixels a frame asks to repaint (where it is more than one
    // rectangle, the stage repaints a little more in its own frame: whatever meets them, whole).
    state.counters["asked"] =
        pixels / (static_cast<double>(state.iterations()) * kStageWidth * kStageHeight);
}

// Wall time, and the CPU time of the whole process: the stage paints on a thread of Qt's pool.
void timed(benchmark::internal::Benchmark* b) {
    b->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_StageFrameThirtyGears(benchmark::State& state) {
    frames(state, bench::gearTrain(30), Paint::Damage);
}
BENCHMARK(BM_StageFrameThirtyGears)->Apply(timed);

void BM_StageFrameThirtyGearsWhole(benchmark::State& state) {
    frames(state, bench::gearTrain(30), Paint::Whole);
}
BENCHMARK(BM_StageFrameThirtyGearsWhole)->Apply(timed);

void BM_StageFrameThirtyGearsDirect(benchmark::State& state) {
    frames(state, bench::gearTrain(30), Paint::Direct);
}
BENCHMARK(BM_StageFrameThirtyGearsDirect)->Apply(timed);

void BM_StageFrameDefaultGear(benchmark::State& state) {
    frames(state, document::defaultDocument(), Paint::Damage);
}
BENCHMARK(BM_StageFrameDefaultGear)->Apply(timed);

void BM_StageFrameDefaultGearWhole(benchmark::State& state) {
    frames(state, document::defaultDocument(), Paint::Whole);
}
BENCHMARK(BM_StageFrameDefaultGearWhole)->Apply(timed);

void BM_StageFrameDefaultGearDirect(benchmark::State& state) {
    frames(state, document::defaultDocument(), Paint::Direct);
}
BENCHMARK(BM_StageFrameDefaultGearDirect)->Apply(timed);

void BM_StageFrameDefaultGearPaced(benchmark::State& state) {
    frames(state, document::defaultDocument(), Paint::Damage, true);
}
BENCHMARK(BM_StageFrameDefaultGearPaced)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// Ten seconds of display frames (625 at 16 ms) on a shown stage whose train stands still, after
// the view has settled: the paints it cost, reported as the counter "paints" (goal 0).
void BM_StageFramesAtRest(benchmark::State& state) {
    Bench b(bench::gearTrain(30));
    b.stage.show();
    QApplication::processEvents();
    for (auto _ : state) {
        double now = 0;
        while (b.stage.frame(b.thetas, now)) now += 16;
        QApplication::processEvents();
        const int before = b.stage.paintCount();
        for (int i = 0; i < 625; ++i, now += 16) {
            b.stage.frame(b.thetas, now);
            QApplication::processEvents();
        }
        state.counters["paints"] = b.stage.paintCount() - before;
    }
}
BENCHMARK(BM_StageFramesAtRest)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return dentara::bench::runQtBenchmarks(argc, argv);
}
