// What the user waits for: a fetch of 1,000 messages of 200 lines from
// Dovecot on loopback through the real program, its main window shown (the
// list and the source pane as the program draws them), started by a press
// on "Relever", then a purge of the 100 spam among them started by a press
// on "Purger", each against the pacing floor of its job. The platform is
// the offscreen one unless QT_QPA_PLATFORM says otherwise: scripts/bench
// runs it a second time on an X server of its own (Xvfb under openbox, the
// xcb platform), as a desktop runs it.
//
// In the same run, on the same server and messages, a bare lock-step client
// (log in, then for each message: TOP, read the answer to its end, sleep
// 60 ms) is timed before and after the program's fetch. What it pays above
// its sleeps (the server's answer, the system's wake-up after each sleep)
// no client can avoid; our own cost per message is set against it.
//
// Every client reaches Dovecot through a relay (tests/support/Pop3Relay.h) that notes when
// each answer has passed whole and when the next command passes: the time
// from the end of an answer to the next TOP is the pace the server sees,
// whatever the client does in between. Its floor is the wait the fetch asks
// for after an answer (60 ms) and the two request timers before the next
// TOP (1 ms each); the bare client's is its sleep.
//
// Counters: the fetch's total and floor, the total over the floor, our own
// cost per message (total less floor, divided by the messages), the bare
// client's (each run's total less its sleeps, divided by the messages; the
// mean of its two runs), their ratio; the end of answer to the next TOP,
// median, 90th percentile and mean, for the program and for the bare client
// (both runs), and each one's own cost per message over its floor from the
// mean; the purge's total, floor and own cost per deleted message, the
// server's part of it (from each command of its session to the end of the
// answer, the greeting and the login included) and the own cost without
// that part, and the end of a DELE answer to the next DELE (median, floor
// 61 ms: the wait after a deletion and the request timer of the next row's
// copy); the machine's load average when the fetch started and when the
// purge ended.
#include "BenchSupport.h"
#include "DovecotFetch.h"
#include "support/Pop3Relay.h"
#include "ProgramBench.h"
#include "app/ui/App.h"
#include "mainwindow/LifeTestSupport.h"
#include "mainwindow/ui/WinMain.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

constexpr int kBareSleepMs = 60;

QTemporaryDir *g_home = nullptr;

// The bare lock-step client: the time from its first TOP to the end of its
// last sleep, in ms; a negative value when the server misbehaved.
double bareClientMs(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!s.waitForConnected(5000))
        return -1;
    auto line = [&s]() -> QByteArray {
        while (!s.canReadLine()) {
            if (!s.waitForReadyRead(5000))
                return {};
        }
        return s.readLine();
    };
    auto command = [&](const QByteArray &c) {
        s.write(c + "\r\n");
        s.flush();
        return line();
    };
    if (!line().startsWith("+OK") || !command("USER " + bench::kUser.toLatin1()).startsWith("+OK")
        || !command("PASS " + bench::kPassword.toLatin1()).startsWith("+OK"))
        return -1;
    const auto t0 = Clock::now();
    for (int n = 1; n <= bench::kMessages; ++n) {
        if (!command("TOP " + QByteArray::number(n) + ' ' + QByteArray::number(bench::kLines)).startsWith("+OK"))
            return -1;
        for (QByteArray l = line(); l != ".\r\n"; l = line()) {
            if (l.isEmpty())
                return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kBareSleepMs));
    }
    const double total = ms(t0, Clock::now());
    command("QUIT");
    return total;
}

// The data folder of a user with one account on the server, the block word
// of the spam and a pass word that no message holds.
void makeDataFolder(const QString &folder, quint16 port)
{
    QDir().mkpath(folder);
    const std::pair<const char *, QByteArray> lists[] = {{"/Dico Block Word.txt", bench::kBlockWord.toUtf8()},
                                                         {"/Dico LetPass Word.txt", "friend@example.net"}};
    for (const auto &[name, word] : lists) {
        QFile f(folder + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(word + '\n');
    }
    App writer;
    writer.Event_Opening();
    WinMainModel model;
    ParamCpte a;
    a.UserCpte = QStringLiteral("Bench");
    a.UserEmail = QStringLiteral("me@example.com");
    a.ServerPOP = QStringLiteral("127.0.0.1");
    a.PortIn = port;
    a.UserNameIn = bench::kUser;
    a.UserPassIn = bench::kPassword;
    a.Include = true;
    model.accounts.append(a);
    model.EditFieldNbLignCharg = QString::number(bench::kLines);
    lifetest::savePreferences(folder, writer.settings, model, writer);
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Waits for the progress wheel of the program to stop after press() started
// a job; the time of its stop, or the epoch after 30 minutes.
Clock::time_point runJob(mainwindow::MainController &program, const std::function<void()> &press)
{
    Clock::time_point end{};
    QEventLoop loop;
    const QMetaObject::Connection c =
        QObject::connect(&program.state().views.status, &StatusBarState::progressWheelChanged, &loop, [&](bool on) {
            if (!on && end == Clock::time_point{}) {
                end = Clock::now();
                loop.quit();
            }
        });
    QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
    press();
    loop.exec();
    QObject::disconnect(c);
    return end;
}

void setGapCounters(benchmark::State &state, const char *prefix, std::vector<double> gaps, double floor)
{
    double sum = 0;
    for (double g : gaps)
        sum += g;
    const double mean = gaps.empty() ? 0 : sum / double(gaps.size());
    const std::string p(prefix);
    state.counters[p + "gap_median_ms"] = bench::percentile(gaps, 1, 2);
    state.counters[p + "gap_p90_ms"] = bench::percentile(gaps, 9, 10);
    state.counters[p + "gap_mean_ms"] = mean;
    state.counters[p + "gap_own_ms"] = mean - floor;
}

void BM_FetchThroughTheWindow(benchmark::State &state)
{
    testsupport::Dovecot dovecot;
    if (!bench::startDovecot(state, dovecot))
        return;
    testsupport::Pop3Relay relay;
    if (!relay.start(dovecot.port())) {
        state.SkipWithError("the relay did not start");
        return;
    }
    const engine::Pacing pacing = engine::Pacing::product();
    state.SetLabel(QGuiApplication::platformName().toStdString());

    for (auto _ : state) {
        const double bareBefore = bareClientMs(relay.port());

        makeDataFolder(g_home->path() + QStringLiteral("/fr.Samvik.Quillamorant Datas"), relay.port());

        Fncts::DrapMenu = false;
        Fncts::AinitProg = false;
        auto app = std::make_unique<App>();
        app->Event_Opening();
        app->openMainWindow();
        mainwindow::MainController &program = app->controller();
        program.exitProgram = [] {};
        program.sounds().player = [](const mainwindow::SoundBox::SoundPtr &, bool) {};
        mainwindow::WinMain &window = program.window();
        if (!spinUntil([&] { return Fncts::AinitProg && window.isVisible(); }, 30000)) {
            state.SkipWithError("the program did not start");
            return;
        }
        // More than a second after start-up, as a user's first press.
        spinUntil([] { return false; }, 1100);

        // The fetch ends when its end-of-job timer fires, which stops the
        // progress wheel.
        const engine::EngineState &st = program.engine().state();
        const double loadBefore = bench::loadAverage();
        const auto start = Clock::now();
        const Clock::time_point end =
            runJob(program, [&] { window.control<QPushButton>("PushButtRelever")->click(); });
        spinUntil([&] { return !st.BtnReleverMessOn; }, 10000);
        const WinMainModel &wm = program.model();
        if (end == Clock::time_point{} || wm.NbTousMess != bench::kMessages
            || wm.NbSpam != bench::kMessages / bench::kSpamEvery) {
            const std::string why = "the fetch did not bring every message: " + std::to_string(wm.NbTousMess)
                + " messages, " + std::to_string(wm.NbSpam) + " spam, status \""
                + program.state().views.status.infos().toStdString() + '"';
            state.SkipWithError(why.c_str());
            return;
        }
        const double fetchMs = ms(start, end);

        const double bareAfter = bareClientMs(relay.port());
        if (bareBefore < 0 || bareAfter < 0) {
            state.SkipWithError("the bare client failed");
            return;
        }

        // The purge, well over a second after the last server activity.
        const auto purgeStart = Clock::now();
        const Clock::time_point purgeEnd =
            runJob(program, [&] { window.control<QPushButton>("PushButtPurger")->click(); });
        const double loadAfter = bench::loadAverage();
        spinUntil([&] { return !st.BtnSupprMessOn; }, 10000);
        const int spam = bench::kMessages / bench::kSpamEvery;
        if (purgeEnd == Clock::time_point{} || dovecot.messageCount(bench::kUser) != bench::kMessages - spam) {
            state.SkipWithError("the purge did not delete exactly the spam");
            return;
        }
        const double purgeMs = ms(purgeStart, purgeEnd);
        app.reset();
        QCoreApplication::processEvents();

        // The connections in the order they came: the bare client, the
        // program's fetch, the bare client again, the program's purge.
        const std::vector<testsupport::Pop3Relay::Command> commands = relay.commands();
        const std::vector<int> sessions = testsupport::Pop3Relay::connectionsWith(commands, "TOP");
        if (sessions.size() != 4) {
            state.SkipWithError("the relay did not see the four sessions");
            return;
        }
        std::vector<double> bareGaps = testsupport::Pop3Relay::gapsBetween(commands, sessions[0], "TOP");
        const std::vector<double> bareGapsAfter = testsupport::Pop3Relay::gapsBetween(commands, sessions[2], "TOP");
        bareGaps.insert(bareGaps.end(), bareGapsAfter.begin(), bareGapsAfter.end());

        const double floor = bench::fetchFloorMs(pacing, bench::kMessages);
        const double sleeps = double(bench::kMessages) * kBareSleepMs;
        const double bareOwn = ((bareBefore - sleeps) + (bareAfter - sleeps)) / 2.0 / bench::kMessages;
        const double own = (fetchMs - floor) / bench::kMessages;
        const double purgeFloor = bench::purgeFloorMs(pacing, bench::kMessages, spam, bench::kSpamEvery);
        state.SetIterationTime(fetchMs / 1000.0);
        state.counters["fetch_total_s"] = fetchMs / 1000.0;
        state.counters["fetch_floor_s"] = floor / 1000.0;
        state.counters["total_over_floor"] = fetchMs / floor;
        state.counters["own_ms_per_msg"] = own;
        state.counters["bare_own_ms_per_msg"] = bareOwn;
        state.counters["bare_before_ms_per_msg"] = (bareBefore - sleeps) / bench::kMessages;
        state.counters["bare_after_ms_per_msg"] = (bareAfter - sleeps) / bench::kMessages;
        state.counters["own_over_bare"] = own / bareOwn;
        setGapCounters(state, "", testsupport::Pop3Relay::gapsBetween(commands, sessions[1], "TOP"),
                       pacing.afterAnswerMs + 2.0 * pacing.requestTimerMs);
        setGapCounters(state, "bare_", bareGaps, kBareSleepMs);
        state.counters["purge_total_s"] = purgeMs / 1000.0;
        state.counters["purge_floor_s"] = purgeFloor / 1000.0;
        state.counters["purge_own_ms_per_deleted"] = (purgeMs - purgeFloor) / spam;
        // What the server took to answer (its greeting, the login, every
        // check, deletion and the QUIT), set aside as the gaps above set it
        // aside.
        const double purgeServer = testsupport::Pop3Relay::serverMs(commands, sessions[3]);
        state.counters["purge_server_ms_per_deleted"] = purgeServer / spam;
        state.counters["purge_own_less_server_ms_per_deleted"] = (purgeMs - purgeFloor - purgeServer) / spam;
        // Where the server's time goes: each command of a deleted message's
        // check and deletion, and the QUIT that commits the deletions.
        for (const char *verb : {"TOP", "UIDL", "DELE"}) {
            state.counters["purge_server_" + QByteArray(verb).toLower().toStdString() + "_ms_per_deleted"] =
                testsupport::Pop3Relay::serverMs(commands, sessions[3], verb) / spam;
        }
        state.counters["purge_server_quit_ms"] = testsupport::Pop3Relay::serverMs(commands, sessions[3], "QUIT");
        state.counters["dele_gap_median_ms"] =
            bench::percentile(testsupport::Pop3Relay::gapsBetween(commands, sessions[3], "DELE"), 1, 2);
        state.counters["load_start"] = loadBefore;
        state.counters["load_end"] = loadAfter;
    }
}
BENCHMARK(BM_FetchThroughTheWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runProgramBenchmarks(argc, argv, [](QTemporaryDir &home) {
        g_home = &home;
        benchmark::RunSpecifiedBenchmarks();
    });
}
