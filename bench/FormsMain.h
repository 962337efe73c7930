// SPDX-License-Identifier: MIT
#pragma once

// The main of a benchmark that needs the program's five windows: on Qt's
// offscreen platform unless another one is asked for, over the module given.

#include "app/forms.h"
#include "content/tests/ProgramFolder.h"
#include "platform/ui/Application.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

inline int runWithForms(int argc, char** argv, const platform::ResourceModule& module)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    createForms(app, module, testsupport::programFolder());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
