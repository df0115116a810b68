// Sounds played by processes of their own (sound_exit_probe), with no audio
// output and through a real sound server (PulseAudio with an output that is
// recorded): every process ends, at once and cleanly, also while its sounds
// start or play; a sound plays whole, once, in order and at its volume,
// also with a copy alongside (judged by the sound recorded, not by the
// silence a late server puts in), and a wait for it lasts until its end and
// no more than a second longer.
#include "platform/Wav.h"
#include "support/PulseServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using testsupport::PulseRecorder;
using testsupport::PulseServer;

QString probePath()
{
    return QStringLiteral(QUILL_SOUND_EXIT_PROBE);
}

// Runs processes side by side, one in each environment, that start every
// sound and end at once, rounds times; each must end by itself within
// timeoutMs, with status 0. Returns what went wrong, one line per process.
QStringList endSideBySide(const std::vector<QProcessEnvironment> &envs, int rounds, int timeoutMs)
{
    QStringList faults;
    for (int round = 1; round <= rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> probes;
        for (const QProcessEnvironment &env : envs) {
            auto probe = std::make_unique<QProcess>();
            probe->setProcessEnvironment(env);
            probe->setProcessChannelMode(QProcess::MergedChannels);
            probe->start(probePath(), {});
            probes.push_back(std::move(probe));
        }
        const QDeadlineTimer deadline(timeoutMs);
        for (const auto &probe : probes) {
            if (probe->state() != QProcess::NotRunning)
                probe->waitForFinished(int(deadline.remainingTime()));
            if (probe->state() != QProcess::NotRunning) {
                probe->kill();
                probe->waitForFinished(5000);
                faults << QStringLiteral("round %1: still running after %2 ms").arg(round).arg(timeoutMs);
            } else if (probe->exitStatus() != QProcess::NormalExit || probe->exitCode() != 0) {
                faults << QStringLiteral("round %1: ended with status %2 (%3): %4")
                              .arg(round)
                              .arg(probe->exitCode())
                              .arg(probe->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                               : QStringLiteral("exited"))
                              .arg(QString::fromLocal8Bit(probe->readAll()).trimmed());
            }
        }
    }
    return faults;
}

// Sixteen side by side, three times over: a process that hangs or crashes
// at its end one time in a hundred shows here most of the time.
constexpr int kSideBySide = 16;
constexpr int kRounds = 3;
constexpr int kEndWithinMs = 30000;

TEST(SoundExit, ProcessesEndingAsTheirSoundsStartEndWithoutAnAudioOutput)
{
    const std::vector<QProcessEnvironment> envs(kSideBySide, PulseServer::noServerEnvironment());
    const QStringList faults = endSideBySide(envs, kRounds, kEndWithinMs);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A server for each process: the sounds of the others would send every
// process news of the output at any moment, and Qt 6.4's own teardown of
// its server connection, at the very end of a process, crashes now and then
// when news arrives during it (about one end in a thousand).
TEST(SoundExit, ProcessesEndingAsTheirSoundsPlayEndThroughASoundServer)
{
    if (!PulseServer::available())
        GTEST_SKIP() << PulseServer::programPath().toStdString() << " or parec is not installed";
    std::vector<std::unique_ptr<PulseServer>> servers;
    std::vector<QProcessEnvironment> envs;
    for (int i = 0; i < kSideBySide; ++i) {
        servers.push_back(std::make_unique<PulseServer>());
        ASSERT_TRUE(servers.back()->start()) << servers.back()->error().toStdString();
        envs.push_back(servers.back()->clientEnvironment());
    }
    const QStringList faults = endSideBySide(envs, kRounds, kEndWithinMs);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// What a recording or a file plays, its silences left out: a late sound
// server fills the time it could not play with silence, which does not
// count. Its length, its loudness every 10 ms in order, its peak and its
// energy (the sum of its squared samples, at 44.1 kHz).
struct Played {
    qint64 lengthMs = 0;
    std::vector<double> loudness; // root mean square of each 10 ms
    int peak = 0;
    double energy = 0;
};

constexpr int kSilence = 64;     // a sample at most this loud is silence
constexpr qint64 kPauseMs = 2;   // silence at least this long inside the sound is left out
constexpr qint64 kWindowMs = 10; // the stretch each loudness is measured over

// The sound in 16-bit mono samples at rate, each multiplied by scale (what
// an output at that volume plays): silence at either end and every pause
// of kPauseMs or more left out.
Played played(QByteArrayView pcm, int rate, double scale = 1.0)
{
    std::vector<int> kept;
    std::vector<int> pause; // silent samples not yet known to be a pause
    const qsizetype pauseLength = qsizetype(rate * kPauseMs / 1000);
    for (qsizetype i = 0; i + 1 < pcm.size(); i += 2) {
        const int v = int(std::lround(qFromLittleEndian<qint16>(pcm.data() + i) * scale));
        if (std::abs(v) <= kSilence) {
            pause.push_back(v);
            continue;
        }
        // Silence inside the sound too short to be a pause is part of it.
        if (!kept.empty() && qsizetype(pause.size()) < pauseLength)
            kept.insert(kept.end(), pause.begin(), pause.end());
        pause.clear();
        kept.push_back(v);
    }
    Played p;
    p.lengthMs = qint64(kept.size()) * 1000 / rate;
    const qsizetype window = qsizetype(rate * kWindowMs / 1000);
    for (qsizetype from = 0; from < qsizetype(kept.size()); from += window) {
        const qsizetype to = std::min(from + window, qsizetype(kept.size()));
        double sum = 0;
        for (qsizetype i = from; i < to; ++i)
            sum += double(kept[i]) * kept[i];
        p.loudness.push_back(std::sqrt(sum / double(to - from)));
        p.energy += sum * 44100 / rate;
    }
    for (int v : kept)
        p.peak = std::max(p.peak, std::abs(v));
    return p;
}

// How far heard's loudness departs from wanted's, 10 ms after 10 ms: the
// differences added up, over wanted's loudness added up (0: the same).
double departure(const Played &heard, const Played &wanted)
{
    double apart = 0;
    double total = 0;
    for (size_t i = 0; i < std::max(heard.loudness.size(), wanted.loudness.size()); ++i) {
        const double h = i < heard.loudness.size() ? heard.loudness[i] : 0;
        const double w = i < wanted.loudness.size() ? wanted.loudness[i] : 0;
        apart += std::abs(h - w);
        total += w;
    }
    return total > 0 ? apart / total : 1.0;
}

// A play heard as the sound at volume: all of it, once, in order, as loud.
void expectPlayedAt(const Played &heard, const platform::PcmSound &source, int volume)
{
    const Played wanted = played(source.samples, source.format.sampleRate(), volume / 100.0);
    ASSERT_GT(wanted.lengthMs, 0);
    EXPECT_NEAR(double(heard.lengthMs), double(wanted.lengthMs), 20.0)
        << "played whole and once (" << heard.lengthMs << " ms of sound, not " << wanted.lengthMs << ")";
    EXPECT_LT(departure(heard, wanted), 0.15) << "played in order, as loud all along";
    EXPECT_NEAR(double(heard.peak), double(wanted.peak), wanted.peak * 0.1) << "at its volume";
    EXPECT_NEAR(heard.energy / wanted.energy, 1.0, 0.15) << "at its volume";
}

TEST(SoundOutput, PlaysWholeAtItsVolumeAndIsWaitedForToItsEnd)
{
    if (!PulseServer::available())
        GTEST_SKIP() << PulseServer::programPath().toStdString() << " or parec is not installed";
    // What the file holds, for comparison.
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Msg.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const platform::PcmSound source = platform::decodeWav(file.readAll());
    ASSERT_EQ(source.format.sampleFormat(), QAudioFormat::Int16);
    ASSERT_EQ(source.format.channelCount(), 1);
    const qint64 length = source.durationMs();

    PulseServer pulse;
    ASSERT_TRUE(pulse.start()) << pulse.error().toStdString();
    PulseRecorder recorder(pulse);
    ASSERT_TRUE(recorder.start()) << recorder.error().toStdString();
    const struct {
        int volume;
        bool alongside;
    } plays[] = {{100, false}, {50, false}, {100, true}};
    for (const auto &play : plays) {
        SCOPED_TRACE(testing::Message() << "volume " << play.volume << (play.alongside ? ", a copy alongside" : ""));
        QProcess probe;
        probe.setProcessEnvironment(pulse.clientEnvironment());
        const qsizetype from = recorder.samples().size();
        probe.start(probePath(), {QStringLiteral("Msg"), QString::number(play.volume),
                                  play.alongside ? QStringLiteral("1") : QStringLiteral("0")});
        // Until the recording reaches past the process's end: what the
        // recording holds from here on is this play's.
        ASSERT_TRUE(recorder.recordUntilEnded(probe, kEndWithinMs, 1000)) << recorder.error().toStdString();
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        // STARTED COPY_STARTED COPY_AFTER_MS WAITED_MS LENGTH_MS
        const QList<QByteArray> said = probe.readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(said.size(), 5);
        EXPECT_EQ(said.at(0), "1");
        EXPECT_EQ(said.at(1), play.alongside ? "1" : "0");
        const qint64 copyAfter = said.at(2).toLongLong();
        const qint64 waited = said.at(3).toLongLong();
        EXPECT_EQ(said.at(4).toLongLong(), length);
        EXPECT_GE(waited, length) << "the wait lasts the sound";
        EXPECT_LE(waited, length + 1000) << "and ends within a second of its end";

        const Played heard = played(recorder.samples().sliced(from), PulseRecorder::kRate);
        if (!play.alongside) {
            expectPlayedAt(heard, source, play.volume);
            continue;
        }
        // Two copies heard together, the second started copyAfter later
        // (their sum, as they interfere, says little of either's loudness):
        // the sound lasts from the first's start to the second's end.
        const Played one = played(source.samples, source.format.sampleRate());
        EXPECT_GE(heard.lengthMs, one.lengthMs - 20) << "played whole";
        EXPECT_LE(heard.lengthMs, one.lengthMs + copyAfter + 300) << "each played once";
    }
}

} // namespace
