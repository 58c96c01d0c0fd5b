// The main of the trust report benchmarks: the printers draw through the window layer, so
// they run inside an off-screen application with the window routes installed.
#include "core/window_routes.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallWindowRoutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveWindowRoutes();
    return 0;
}
