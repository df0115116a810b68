// Composing and sending one reply with a 5 MB attachment and 10 recipients
// to aiosmtpd on loopback, as the composer does it: the message built from
// the fields, written with GMime, and sent in one SMTP session.
//
// Counters, averaged over the iterations:
//  - total_ms: from the start of the composing to MailSent;
//  - server_cpu_ms: the CPU time aiosmtpd spent on the connection;
//  - own_ms: total_ms less server_cpu_ms (target: under 200 ms);
//  - own_cpu_ms: the CPU time of this process over the same span;
//  - compose_ms: building and writing the message alone;
//  - peak_growth_mb and peak_ratio: the growth of the resident memory's peak
//    over the span, in MB and against the attachment's size (target: under
//    3).
#include "BenchSupport.h"

#include "platform/SmtpSocketClient.h"
#include "reply/Outgoing.h"
#include "support/Aiosmtpd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <fstream>
#include <string>

namespace {

constexpr qint64 kAttachmentBytes = 5 * 1024 * 1024;
constexpr int kRecipients = 10;

// A field of /proc/self/status, in kB.
long statusKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

// Resets the peak of the resident memory to its current size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the event loop until pred holds, sleeping while nothing comes.
bool waitFor(const std::function<bool()> &pred, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pred();
}

void BM_ReplyWithBigAttachment(benchmark::State &state)
{
    if (!testsupport::Aiosmtpd::available()) {
        state.SkipWithError("aiosmtpd is not installed");
        return;
    }
    testsupport::Aiosmtpd server({.analysis = false});
    if (!server.start()) {
        state.SkipWithError(server.error().toStdString().c_str());
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("video.mp4"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray block(1 << 16, '\0');
        quint32 x = 12345;
        for (qint64 done = 0; done < kAttachmentBytes; done += block.size()) {
            for (char &c : block) {
                x = x * 1664525u + 1013904223u;
                c = char(x >> 24);
            }
            f.write(block);
        }
    }
    reply::OutgoingFields fields;
    fields.from = QStringLiteral("Ann <ann@example.org>");
    for (int i = 0; i < kRecipients; ++i)
        fields.to += (i ? QStringLiteral(" , ") : QString()) + QStringLiteral("r%1@example.org").arg(i);
    fields.subject = QString::fromUtf8("Re: la vidéo de la réunion");
    fields.body = QStringLiteral("Hello,\n\nhere it is.\n\n-- \nAnn\n");
    fields.attachments = {platform::FileItem(path)};

    platform::SmtpSocketClient client;
    client.Address = QStringLiteral("127.0.0.1");
    client.Port = server.port();
    bool done = false;
    bool failed = false;
    QObject::connect(&client, &platform::SmtpClient::MailSent, [&] { done = true; });
    QObject::connect(&client, &platform::SmtpClient::ServerError, [&] { failed = true; });
    QObject::connect(&client, &platform::SmtpClient::Error, [&] { failed = done = true; });

    double total = 0, serverCpu = 0, ownCpu = 0, compose = 0, peakKb = 0;
    int sessions = 0;
    for (auto _ : state) {
        done = false;
        const long base = statusKb("VmRSS");
        resetPeak();
        const double cpu0 = cpuMs();
        const auto t0 = bench::Clock::now();
        platform::EmailMessage m = reply::buildMessage(fields);
        m.compose();
        const auto t1 = bench::Clock::now();
        client.AppendMessage(m);
        client.SendMail();
        m = platform::EmailMessage();
        waitFor([&] { return done; }, 60000);
        const auto t2 = bench::Clock::now();
        const double cpu1 = cpuMs();
        peakKb += double(statusKb("VmHWM") - base);
        if (failed || !done) {
            state.SkipWithError("the message was not sent");
            return;
        }
        ++sessions;
        // The server writes its CPU time once the connection is gone.
        waitFor([&] { return server.sessionCpuSeconds().size() >= sessions; }, 10000);
        const double serverMs = server.sessionCpuSeconds().value(sessions - 1) * 1e3;
        const double totalMs = bench::micros(t0, t2) / 1e3;
        state.SetIterationTime(totalMs / 1e3);
        total += totalMs;
        serverCpu += serverMs;
        ownCpu += cpu1 - cpu0;
        compose += bench::micros(t0, t1) / 1e3;
    }
    const double n = double(state.iterations());
    state.counters["total_ms"] = total / n;
    state.counters["server_cpu_ms"] = serverCpu / n;
    state.counters["own_ms"] = (total - serverCpu) / n;
    state.counters["own_cpu_ms"] = ownCpu / n;
    state.counters["compose_ms"] = compose / n;
    state.counters["peak_growth_mb"] = peakKb / n / 1024.0;
    state.counters["peak_ratio"] = peakKb / n * 1024.0 / double(kAttachmentBytes);
}
BENCHMARK(BM_ReplyWithBigAttachment)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
