#pragma once
// What the benchmarks of the whole program share: the offscreen platform
// unless QT_QPA_PLATFORM names one, data and settings folders of their own
// (a temporary folder), an application that outlives its windows, and no
// dialog box waiting for an answer during a measure.
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace bench {

// Sets all that up, then calls run(home) with the temporary folder; run
// runs the benchmarks.
template <class Run>
int runProgramBenchmarks(int argc, char **argv, Run &&run)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Fncts::setDialogBoxHandler([](const Fncts::DialogBoxRequest &) { return 1; });

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    run(home);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
