#include <QApplication>

#include <benchmark/benchmark.h>

// The main of the benchmarks that run the window: offscreen, with an application object
// for the widgets before any benchmark makes one.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
