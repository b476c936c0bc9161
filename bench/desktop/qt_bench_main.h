// The main of the Qt benchmarks: one QApplication, offscreen unless a platform was chosen.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace dentara::bench {

inline int runQtBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace dentara::bench
