// A fetch of 1,000 messages of 200 lines from Dovecot on loopback with the
// product's pacing, then a purge of the 100 marked spam among them.
//
// Counters, for each job: the total time, the pacing floor (every wait the
// jobs ask for: the workers' sleeps and the periods of the request,
// connection and end-of-job timers), and our own cost per message, that is
// the total less the floor, divided by the message count (for the purge
// also by the deleted messages). Each job runs once
// (a fetch lasts over a minute).
//
// Three smaller measures tell where that cost goes: handling one answer (its
// row, record and verdict), parsing one answer, and Dovecot's TOP round trip
// for each of 1,000 messages asked once.
#include "BenchSupport.h"
#include "DovecotFetch.h"
#include "jobs/RealEngine.h"
#include "pop3/SessionHarness.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

namespace {

using namespace enginetest;

using bench::fetchFloorMs;
using bench::kLines;
using bench::kMessages;
using bench::kSpamEvery;
using bench::message;
using bench::purgeFloorMs;
using bench::startDovecot;

void BM_FetchAndPurge(benchmark::State &state)
{
    testsupport::Dovecot dovecot;
    if (!startDovecot(state, dovecot))
        return;
    const engine::Pacing pacing = engine::Pacing::product();
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };

    for (auto _ : state) {
        RealEngine e(pacing);
        e.wm.EditFieldNbLignCharg = QString::number(kLines);
        e.addAccount(bench::kUser, dovecot.port());

        // The fetch.
        const auto f0 = Clock::now();
        e.engine.BevBtnRelAct(1, false);
        if (!waitFor([&] { return e.idle(); }, 30 * 60 * 1000)) {
            state.SkipWithError("the fetch did not end");
            return;
        }
        const double fetchMs = ms(f0, Clock::now());
        if (e.wm.NbTousMess != kMessages || e.wm.NbSpam != kMessages / kSpamEvery) {
            state.SkipWithError("the fetch did not bring every message");
            return;
        }

        // The purge, a little over a second after the last server activity
        // so that its first session starts at once.
        spin(1100);
        const auto p0 = Clock::now();
        e.engine.BevBtnPurgAct(false);
        if (!waitFor([&] { return e.idle(); }, 30 * 60 * 1000)) {
            state.SkipWithError("the purge did not end");
            return;
        }
        const double purgeMs = ms(p0, Clock::now());
        if (dovecot.messageCount(bench::kUser) != kMessages - kMessages / kSpamEvery) {
            state.SkipWithError("the purge did not delete exactly the spam");
            return;
        }

        const double fetchFloor = fetchFloorMs(pacing, kMessages);
        const double purgeFloor = purgeFloorMs(pacing, kMessages, kMessages / kSpamEvery, kSpamEvery);
        state.SetIterationTime((fetchMs + purgeMs) / 1000.0);
        state.counters["fetch_total_s"] = fetchMs / 1000.0;
        state.counters["fetch_floor_s"] = fetchFloor / 1000.0;
        state.counters["fetch_over_floor_pct"] = 100.0 * (fetchMs - fetchFloor) / fetchFloor;
        state.counters["fetch_own_ms_per_msg"] = (fetchMs - fetchFloor) / kMessages;
        state.counters["purge_total_s"] = purgeMs / 1000.0;
        state.counters["purge_floor_s"] = purgeFloor / 1000.0;
        state.counters["purge_over_floor_pct"] = 100.0 * (purgeMs - purgeFloor) / purgeFloor;
        state.counters["purge_own_ms_per_row"] = (purgeMs - purgeFloor) / kMessages;
        state.counters["purge_own_ms_per_deleted"] = (purgeMs - purgeFloor) / (kMessages / kSpamEvery);
    }
}

// What handling one answer costs: the row, the record and the verdict of a
// 200-line message, the first-lines event as the fetch receives it.
void BM_FirstLinesAnswer(benchmark::State &state)
{
    SessionHarness h;
    h.wm.DicoBloquer = {QStringLiteral("viagra"), QStringLiteral("casino"), QStringLiteral("lottery")};
    h.wm.NbLignChargees = kLines;
    QList<platform::MailMessage> parsed;
    for (int n = 1; n <= 100; ++n)
        parsed.append(platform::MailMessage::parse(message(n)));
    int no = 0;
    for (auto _ : state) {
        if (no == 1000) {
            state.PauseTiming();
            h.wm.ListBoxMessages.removeAllRows();
            h.wm.ListBoxMessages.clearRecords();
            no = 0;
            state.ResumeTiming();
        }
        ++no;
        h.st.SupprOn = false;
        h.st.ReceptEnCours = true;
        h.st.NoMessage = no;
        h.st.IdMessage = no;
        h.session.TCPSocketPop3_TopLinesRetrieved(no, parsed.at(no % parsed.size()));
    }
}
BENCHMARK(BM_FirstLinesAnswer)->Unit(benchmark::kMicrosecond);

// Parsing one TOP answer of 200 lines, which the client does before the
// event.
void BM_ParseAnswer(benchmark::State &state)
{
    const QByteArray bytes = message(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::MailMessage::parse(bytes));
}
BENCHMARK(BM_ParseAnswer)->Unit(benchmark::kMicrosecond);

// The server's part: TOP of each of 1,000 messages once, over one session,
// one request at a time as the fetch asks them, with the real client
// (parsing included): what an answer takes before the session sees it.
void BM_DovecotTopRoundTrip(benchmark::State &state)
{
    testsupport::Dovecot dovecot;
    if (!startDovecot(state, dovecot))
        return;
    platform::Pop3SocketClient c;
    c.Address = QStringLiteral("127.0.0.1");
    c.Port = dovecot.port();
    c.Username = bench::kUser;
    c.Password = bench::kPassword;
    bool ready = false;
    qint64 answered = 0;
    QObject::connect(&c, &platform::Pop3Client::LoginSuccessful, &c, [&] { ready = true; });
    QObject::connect(&c, &platform::Pop3Client::TopLinesRetrieved, &c,
                     [&](qint64 n, const platform::MailMessage &) { answered = n; });
    c.Connect();
    if (!waitFor([&] { return ready; }, 10000)) {
        state.SkipWithError("no login");
        return;
    }
    qint64 n = 0;
    for (auto _ : state) {
        n = n % kMessages + 1;
        c.RetrieveLines(n, kLines);
        while (answered != n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    c.DisconnectFromServer();
    waitFor([&] { return !c.IsConnected(); }, 5000);
}
BENCHMARK(BM_DovecotTopRoundTrip)->Iterations(kMessages)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_FetchAndPurge)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
