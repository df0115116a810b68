#pragma once
// What the benchmarks of the whole program share: the offscreen platform
// unless QT_QPA_PLATFORM names one, data and settings folders of their own
// (a temporary folder), an application that outlives its windows, and no
// dialog box waiting for an answer during a measure; and many accounts.
#include "model/ParamCpte.h"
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

// count accounts on one server, each with its own name, address, user and
// password.
inline AccountTable manyAccounts(int count)
{
    AccountTable t;
    t.reserve(count);
    for (int i = 0; i < count; ++i) {
        ParamCpte a;
        a.UserCpte = QStringLiteral("Account %1").arg(i + 1);
        a.UserEmail = QStringLiteral("user%1@example.com").arg(i + 1);
        a.ServerPOP = QStringLiteral("pop.example.com");
        a.UserNameIn = QStringLiteral("user%1").arg(i + 1);
        a.UserPassIn = QStringLiteral("secret%1").arg(i + 1);
        t.append(a);
    }
    return t;
}

} // namespace bench
