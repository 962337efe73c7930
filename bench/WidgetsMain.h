// SPDX-License-Identifier: MIT
#pragma once

// The main of a benchmark that needs widgets: Qt's offscreen platform
// unless another one is asked for.

#include <QApplication>

#include <benchmark/benchmark.h>

namespace bench {

inline int runWithWidgets(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
