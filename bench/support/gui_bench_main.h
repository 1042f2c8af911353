#pragma once

#include <benchmark/benchmark.h>

#include <QtGlobal>

// Benchmarks and sample programs that lay out text or paint need a GUI
// application object; they run on the offscreen platform unless another is
// asked for, so they work on a machine without a display.
namespace bench_support {

inline void preferOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// main() of a benchmark program whose benchmarks need `Application`
// (QGuiApplication, or QApplication for widgets).
template<typename Application>
int runGuiBenchmarks(int argc, char **argv)
{
    preferOffscreenPlatform();
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
