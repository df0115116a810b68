#pragma once
// What the fetch benchmarks share: a Dovecot on loopback whose user "bench"
// has 1,000 messages of 200 lines waiting (one in ten a spam by its
// subject), and the pacing floors of a fetch and of a purge: every wait the
// jobs ask for (the workers' sleeps and the periods of the request,
// connection and end-of-job timers), which no job can go below.
#include "pop3/EngineFixture.h"
#include "pop3/Pacing.h"
#include "platform/TickClock.h"
#include "support/Dovecot.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace bench {

constexpr int kMessages = 1000;
constexpr int kLines = 200;
constexpr int kSpamEvery = 10; // 100 spam among 1,000
inline const QString kUser = QStringLiteral("bench");
inline const QString kPassword = QStringLiteral("pw-bench");
// The block word that makes the spam.
inline const QString kBlockWord = QStringLiteral("viagra");

inline QByteArray message(int n)
{
    QByteArray body;
    for (int l = 1; l <= kLines; ++l)
        body += "Line " + QByteArray::number(l) + " of message " + QByteArray::number(n) + ", some words to read.\r\n";
    body.chop(2);
    const QByteArray subject = (n % kSpamEvery == 0 ? "Cheap viagra " : "Meeting notes ") + QByteArray::number(n);
    return enginetest::mail("Sender <sender@example.org>", subject, body, "<m" + QByteArray::number(n) + "@example.org>");
}

// Starts the Dovecot with the messages waiting; false (with the reason
// given to the benchmark) when it cannot run.
inline bool startDovecot(benchmark::State &state, testsupport::Dovecot &dovecot)
{
    if (!testsupport::Dovecot::available()) {
        state.SkipWithError("Dovecot is not installed");
        return false;
    }
    dovecot.addUser(kUser, kPassword);
    for (int n = 1; n <= kMessages; ++n)
        dovecot.addMessage(kUser, message(n));
    if (!dovecot.start()) {
        state.SkipWithError(dovecot.error().toStdString().c_str());
        return false;
    }
    return true;
}

// The waits of one session's opening and closing, with the request timers
// they post; the answers of the server are not part of it.
inline double sessionFloorMs(const engine::Pacing &p, int requestsAfterOpen)
{
    const int open = 3 * p.requestTimerMs + p.sessionBaseMs + p.connectTimerMs;
    // The disconnection event's pause is a wait of the main thread.
    const double disconnected = double(platform::ticksToMs(p.disconnectedPauseTicks));
    const int close = p.requestTimerMs /* status */ + p.closeStepMs + p.sessionBaseMs + p.closeStepMs
        + p.requestTimerMs /* renewal */ + p.closeStepMs + 2 * p.requestTimerMs /* details */;
    return open + requestsAfterOpen * p.requestTimerMs + close + disconnected;
}

// A fetch of one account with messages waiting, started more than a second
// after the last server activity.
inline double fetchFloorMs(const engine::Pacing &p, int messages)
{
    double ms = p.runStartMs + p.spacingMinMs + sessionFloorMs(p, 1) + p.fetchAfterConnectMs + p.afterAnswerMs;
    ms += messages * (2.0 * p.requestTimerMs + p.afterAnswerMs);
    return ms + p.endTimerMs;
}

// A purge of rows list rows of one account, spam of them marked spam, with
// every check passing, started more than a second after the last server
// activity; rowsScanned rows are read before the first spam is found.
inline double purgeFloorMs(const engine::Pacing &p, int rows, int spam, int rowsScanned)
{
    double ms = p.runStartMs + p.spacingMinMs + rowsScanned * p.requestTimerMs + sessionFloorMs(p, 0)
        + p.purgeAfterConnectMs;
    ms += p.requestTimerMs + p.afterAnswerMs;                // the account's status
    ms += rows * (p.requestTimerMs + p.betweenRowsMs);       // every row copied
    ms += spam * (2.0 * p.requestTimerMs + p.afterAnswerMs); // every spam asked again
    ms += spam * double(p.afterAnswerMs);                    // and its unique id
    ms += spam * (p.requestTimerMs + p.afterDeleMs);         // every deletion
    ms += p.requestTimerMs;                                  // the history window
    return ms + p.endTimerMs;
}

// The machine's load average over the last minute.
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

} // namespace bench
