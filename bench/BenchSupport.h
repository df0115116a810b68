#pragma once
// What the benchmarks share: the corpus of TOP answers (bench/corpus, made by
// tools/gen_bench_corpus.py, or the folder named by QUILL_BENCH_CORPUS),
// timing helpers, the text tables a message record needs, and main() with a
// QCoreApplication.
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The value below which num/den of the values lie.
inline double percentile(std::vector<double> v, std::size_t num, std::size_t den)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * num / den)];
}

// The text tables of the program, made as at start-up.
struct Tables {
    AppText app;
    DateHeaders dates;
    Tables()
    {
        app.CreerEncodTab();
        app.CreerEncodPopup();
        app.CreerTabCodes();
        dates.init();
        dates.CreerTabDecHor();
    }
};

inline QString corpusFolder()
{
    const QString fromEnv = qEnvironmentVariable("QUILL_BENCH_CORPUS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStringLiteral(QUILL_BENCH_DIR "/corpus");
}

// The TOP answers of the corpus, in file-name order.
inline std::vector<QByteArray> corpusAnswers()
{
    std::vector<QByteArray> answers;
    QDir dir(corpusFolder());
    for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            answers.push_back(f.readAll());
    }
    return answers;
}

inline int runBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
