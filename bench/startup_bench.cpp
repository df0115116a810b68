// The program's start-up and its message list at scale.
//
// StartupToShownWindow: from the application object's creation to a shown
// main window with start-up finished, on a data folder holding 50 accounts
// and word lists of 2,000 block and 2,000 pass words (the preferences file
// and both lists are read, the window laid out and shown).
//
// With one started program: InsertRows puts 10,000 fetched messages in the
// list as a fetch does (row cells, record, verdict, counters) with the
// window shown; SortByColumn sorts those rows by each of the 13 columns in
// turn; Retest classifies the whole list again ("Vérifier la liste"). The
// resident memory with 10,000 rows is reported as a counter. Those rows
// share the corpus's parsed messages; InsertParsedRows fills the list again
// with each row's message parsed from its own bytes and its record packed,
// as a real fetch leaves them. On those rows, ShowRowSourcePane times a
// click on a row until its source pane is drawn, for each form the keys
// choose (the summary, with Ctrl its HTML text, with Alt the source written
// again, with Alt and Ctrl the source as received), and RetestParsedRows
// classifies them all again.
//
// The messages are the TOP answers of bench/corpus, taken in turn.
#include "BenchSupport.h"
#include "ProgramBench.h"
#include "app/ui/App.h"
#include "classify/Classifier.h"
#include "classify/Verdict.h"
#include "mainwindow/ui/WinMain.h"
#include "platform/MailMessage.h"
#include "mailtext/HeaderDecode.h"
#include "mainwindow/LifeTestSupport.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kAccounts = 50;
constexpr int kWordsPerList = 2000;
constexpr int kRows = 10000;

QTemporaryDir *g_home = nullptr;

QString dataFolder()
{
    return g_home->path() + QStringLiteral("/fr.Samvik.Quillamorant Datas");
}

QString randomWord(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QString w;
    const int n = 5 + int(rng.bounded(8));
    for (int i = 0; i < n; ++i)
        w += letters.at(int(rng.bounded(letters.size())));
    return w;
}

// The data folder: 50 accounts, two lists of 2,000 words.
void makeDataFolder()
{
    QDir().mkpath(dataFolder());
    QRandomGenerator rng(20240419);
    for (const char *name : {"/Dico Block Word.txt", "/Dico LetPass Word.txt"}) {
        QByteArray bytes;
        for (int i = 0; i < kWordsPerList; ++i)
            bytes += randomWord(rng).toUtf8() + '\n';
        QFile f(dataFolder() + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    App writer;
    writer.Event_Opening();
    WinMainModel model;
    model.accounts = bench::manyAccounts(kAccounts);
    lifetest::savePreferences(dataFolder(), writer.settings, model, writer);
}

void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A started program, its window shown.
std::unique_ptr<App> startProgram()
{
    Fncts::DrapMenu = false;
    Fncts::AinitProg = false;
    auto app = std::make_unique<App>();
    app->Event_Opening();
    app->openMainWindow();
    app->controller().exitProgram = [] {};
    app->controller().sounds().player = [](const mainwindow::SoundBox::SoundPtr &, bool) {};
    spinUntil([&app] { return Fncts::AinitProg && app->controller().window().isVisible(); });
    return app;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void StartupToShownWindow(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<App> app = startProgram();
        benchmark::DoNotOptimize(app.get());
        state.PauseTiming();
        app.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToShownWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The program the list benchmarks share, with 10,000 rows once filled.
App *g_app = nullptr;
std::vector<platform::MailMessage> g_messages;

// With eachParsed, every row's message is parsed from its own copy of the
// answer, as in a real fetch where no two rows share their bytes; otherwise
// the rows share the corpus's parsed messages.
void insertRows(App &app, bool eachParsed = false)
{
    mainwindow::MainController &c = app.controller();
    WinMainModel &wm = c.model();
    MessageList &list = wm.ListBoxMessages;
    classify::Classifier &classifier = c.state().classifier;
    c.engine().ResetListe(true);
    list.clearRecords();
    for (int i = 0; i < kRows; ++i) {
        const platform::MailMessage &shared = g_messages[size_t(i) % g_messages.size()];
        const platform::MailMessage message =
            eachParsed ? platform::MailMessage::parse(QByteArray(shared.rawSource().constData(), shared.rawSource().size()))
                       : shared;
        const int r = list.addRow();
        list.setCell(r, MsgCol::No, QString::number(i + 1));
        list.setCell(r, MsgCol::ID, QString::number(i % 500 + 1));
        list.setCell(r, MsgCol::Cpte, wm.accounts.at(i % kAccounts).UserCpte);
        list.setCell(r, MsgCol::De, CreerExped(message.header("From"), app));
        list.setCell(r, MsgCol::Objet, CreerSujet(message.header("Subject"), app));
        list.setCell(r, MsgCol::IndexCpte, QString::number(i % kAccounts));
        appendRecordFor(list, i + 1, message, PlainTextIsBase64(message), wm.NbLignChargees, app, app.DefMailEncod,
                        wm.dates);
        if (const EmailRecord *record = list.recordOfRow(r)) {
            list.setCell(r, MsgCol::Date, wm.dates.Date_ft(record->EmailDate, false, true));
            list.setCell(r, MsgCol::Taille, record->EmailTaille);
        }
        const int verdict = classifier.isSpam(r, false, false, false);
        list.setRowPicture(r, verdict);
        list.setCell(r, MsgCol::MarqueMess, classify::codeText(verdict));
        list.setCell(r, MsgCol::VerdictMess, classify::codeText(verdict));
        classifier.countArrival(verdict);
        // The fetch packs the record once its worker sleeps.
        if (eachParsed)
            list.packRecords();
    }
    // What each account's session counted, as the fetch leaves it.
    for (int a = 0; a < wm.accounts.size(); ++a)
        wm.accounts[a].NbMessage = kRows / kAccounts;
    wm.NbTousMess = list.rowCount();
    QCoreApplication::processEvents();
}

// The shared program, started at its first use (after the start-up
// benchmark, whose programs must be alone).
std::unique_ptr<App> g_shared;

App &sharedProgram()
{
    if (!g_shared) {
        g_shared = startProgram();
        g_app = g_shared.get();
    }
    return *g_shared;
}

void ensureRows()
{
    if (sharedProgram().controller().model().ListBoxMessages.rowCount() != kRows)
        insertRows(sharedProgram());
}

void InsertRows(benchmark::State &state)
{
    sharedProgram();
    for (auto _ : state)
        insertRows(*g_app);
    state.counters["rows"] = double(g_app->controller().model().ListBoxMessages.rowCount());
    state.counters["RSS_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(InsertRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void SortByColumn(benchmark::State &state)
{
    const int column = int(state.range(0));
    ensureRows();
    mainwindow::MainState &program = g_app->controller().state();
    bool ascending = true;
    for (auto _ : state) {
        program.sortMessageList(column, ascending);
        QCoreApplication::processEvents();
        ascending = !ascending;
    }
}
BENCHMARK(SortByColumn)->DenseRange(0, MsgCol::Count - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

void Retest(benchmark::State &state)
{
    ensureRows();
    mainwindow::MainState &program = g_app->controller().state();
    for (auto _ : state) {
        Fncts::DrapMenu = true;
        program.classifier.VerifierMessages();
        QCoreApplication::processEvents();
    }
    state.counters["RSS_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(Retest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The memory of 10,000 rows whose messages were each parsed from their own
// bytes (run last: the resident size it reports includes what the runs
// before it left).
void InsertParsedRows(benchmark::State &state)
{
    sharedProgram();
    for (auto _ : state)
        insertRows(*g_app, true);
    state.counters["rows"] = double(g_app->controller().model().ListBoxMessages.rowCount());
    state.counters["RSS_MiB"] = double(residentKiB()) / 1024.0;
}
BENCHMARK(InsertParsedRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// On the rows InsertParsedRows left: a click on each of 200 rows spread
// over the list, until its source pane is drawn; the median, 90th
// percentile and largest time, in ms, for each form the keys choose.
void ShowRowSourcePane(benchmark::State &state)
{
    App &app = sharedProgram();
    mainwindow::MainController &c = app.controller();
    classify::Classifier &classifier = c.state().classifier;
    const int rows = c.model().ListBoxMessages.rowCount();
    if (rows == 0) {
        state.SkipWithError("run InsertParsedRows first");
        return;
    }
    const struct {
        const char *name;
        bool alt, ctrl;
    } forms[] = {{"summary", false, false}, {"html", false, true}, {"source", true, false}, {"raw", true, true}};
    std::vector<std::vector<double>> times(std::size(forms));
    for (auto _ : state) {
        for (int k = 0; k < 200; ++k) {
            const int row = int((qint64(k) * 7919) % rows);
            for (std::size_t f = 0; f < std::size(forms); ++f) {
                const auto t0 = bench::Clock::now();
                classifier.ClicMessage(row, forms[f].alt, forms[f].ctrl);
                QCoreApplication::processEvents();
                times[f].push_back(bench::micros(t0, bench::Clock::now()) / 1000.0);
            }
        }
    }
    for (std::size_t f = 0; f < std::size(forms); ++f) {
        const std::string n(forms[f].name);
        state.counters[n + "_median_ms"] = bench::percentile(times[f], 1, 2);
        state.counters[n + "_p90_ms"] = bench::percentile(times[f], 9, 10);
        state.counters[n + "_max_ms"] = bench::percentile(times[f], 1, 1);
    }
}
BENCHMARK(ShowRowSourcePane)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The re-test ("Vérifier la liste") of the rows InsertParsedRows left.
void RetestParsedRows(benchmark::State &state)
{
    App &app = sharedProgram();
    mainwindow::MainState &program = app.controller().state();
    for (auto _ : state) {
        Fncts::DrapMenu = true;
        program.classifier.VerifierMessages();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(RetestParsedRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return bench::runProgramBenchmarks(argc, argv, [](QTemporaryDir &home) {
        g_home = &home;
        makeDataFolder();
        for (const QByteArray &answer : bench::corpusAnswers())
            g_messages.push_back(platform::MailMessage::parse(answer));
        if (g_messages.empty())
            g_messages.push_back(platform::MailMessage::parse(
                "From: a@example.org\r\nSubject: Hello\r\nDate: Mon, 3 Jun 2024 10:00:00 +0200\r\n\r\nSome text.\r\n"));

        benchmark::RunSpecifiedBenchmarks();
        // The shared program goes while the application still exists.
        g_app = nullptr;
        g_shared.reset();
    });
}
