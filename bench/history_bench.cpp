// The deleted-mail history at its largest: 9.9 MB (the slider's highest
// limit) of entries made as a purge makes them, from the TOP answers of
// bench/corpus taken in turn.
//
// OpenWindow: the history window made, opened and shown at the end of that
// history. AppendBlock: a purge's block of 100 entries appended to that
// history as read from its file, and so to the open window. TrimAndSave:
// the history, 100 entries over its limit, trimmed and written to its file
// as at the quit. Load50MB: a history file of 50 MB read at start-up,
// then the window opened on it (far over any limit: only a file written by
// something else is that large).
#include "BenchSupport.h"
#include "history/History.h"
#include "history/ui/HistoryWindow.h"
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "mailtext/HeaderDecode.h"
#include "mailtext/MessageRecord.h"
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/MailMessage.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLimit = 9900; // thousands of bytes
constexpr int kBlock = 100;  // entries of one purge
constexpr qint64 kLargeFile = 50 * 1000 * 1000;

using bench::Tables;

Tables *g_tables = nullptr;
std::vector<QString> g_entries;
QString g_history; // 9.9 MB
QTemporaryDir *g_dir = nullptr;

void makeEntries()
{
    const platform::TextEncoding mailEncoding = platform::encodingUtf16();
    for (const QByteArray &answer : bench::corpusAnswers()) {
        const platform::MailMessage message = platform::MailMessage::parse(answer);
        const EmailRecord record = CreerTabEmail(message, PlainTextIsBase64(message), 200, g_tables->app,
                                                 mailEncoding, g_tables->dates);
        g_entries.push_back(history::History::entry(record, CreerExped(message.header("From"), g_tables->app),
                                                    CreerSujet(message.header("Subject"), g_tables->app),
                                                    g_tables->dates));
    }
    if (g_entries.empty())
        g_entries.push_back(QStringLiteral("Objet : Hello\nSome text.\n") + QString(89, u'*') + u'\n');
}

// At least bytes of entries, taken in turn.
QString entries(qint64 bytes)
{
    QString text;
    qint64 size = 0;
    for (std::size_t i = 0; size < bytes; ++i) {
        const QString &e = g_entries[i % g_entries.size()];
        text += e;
        size += history::utf8Size(e);
    }
    return text;
}

QString block()
{
    QString text;
    for (int i = 0; i < kBlock; ++i)
        text += g_entries[std::size_t(i) % g_entries.size()];
    return text;
}

struct QuietHost : historyui::WinLogHost {
    bool jobRunning() const override { return false; }
    void TraitArretUrg() override {}
    bool appQuitting() const override { return false; }
    bool DrapOkQuit() const override { return false; }
    void startTimerQuit() override {}
    void setNomFenetrFront(const QString &) override {}
    void uncheckMenuItem() override {}
    QMenuBar *createMenuBar(QWidget *) override { return nullptr; }
};

// The program's parts the window binds to.
struct Program {
    history::History history;
    AppSettings settings;
    WinMainModel wm;
    MainWindowState mainWindow;
    QuietHost host;
    historyui::HistoryWindow driver{history, settings, wm, g_tables->app, mainWindow, host};

    Program() { settings.HistMaxTaille = kLimit; }
    void open()
    {
        driver.show();
        QCoreApplication::processEvents();
    }
    void close()
    {
        if (historyui::WinLog *w = driver.window())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

void OpenWindow(benchmark::State &state)
{
    Program p;
    p.history.HistMessSupp = g_history;
    for (auto _ : state) {
        p.open();
        state.PauseTiming();
        p.close();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(history::utf8Size(g_history)) / 1e6;
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void AppendBlock(benchmark::State &state)
{
    Program p;
    const platform::FileItem file(g_dir->filePath(QStringLiteral("full.txt")));
    p.history.HistMessSupp = g_history;
    if (!p.history.HistSauver(file, platform::encodingUtf8(), kLimit)) {
        state.SkipWithError("not written");
        return;
    }
    const QString entriesOfAPurge = block();
    for (auto _ : state) {
        state.PauseTiming();
        // As after the load at start-up.
        p.history.HistCharger(file, platform::encodingUtf8());
        if (p.history.HistMessSupp != g_history) {
            state.SkipWithError("not read back");
            return;
        }
        p.open();
        state.ResumeTiming();
        // As a purge records its entries: written whole, then shown.
        if (!p.history.appendWritten(entriesOfAPurge, file, platform::encodingUtf8())) {
            state.SkipWithError("not written");
            return;
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        p.close();
        state.ResumeTiming();
    }
    state.counters["block_kB"] = double(history::utf8Size(entriesOfAPurge)) / 1e3;
}
BENCHMARK(AppendBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void TrimAndSave(benchmark::State &state)
{
    history::History h;
    const platform::FileItem file(g_dir->filePath(QStringLiteral("Historic Removed Mess.txt")));
    const QString over = g_history + block();
    for (auto _ : state) {
        state.PauseTiming();
        h.HistMessSupp = over;
        state.ResumeTiming();
        if (!h.HistSauver(file, platform::encodingUtf8(), kLimit))
            state.SkipWithError("not written");
    }
    state.counters["MB_written"] = double(QFile(file.path()).size()) / 1e6;
}
BENCHMARK(TrimAndSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void Load50MB(benchmark::State &state)
{
    const QString path = g_dir->filePath(QStringLiteral("large.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(entries(kLargeFile).toUtf8()) < kLargeFile) {
            state.SkipWithError("cannot write the large file");
            return;
        }
    }
    for (auto _ : state) {
        Program p;
        p.history.HistCharger(platform::FileItem(path), platform::encodingUtf8());
        p.open();
        state.PauseTiming();
        p.close();
        state.ResumeTiming();
    }
}
BENCHMARK(Load50MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Fncts::DrapMenu = true;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    g_dir = &dir;
    Tables tables;
    g_tables = &tables;
    makeEntries();
    g_history = history::History::trimmed(entries(qint64(kLimit) * 1000 + 100000), kLimit);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
