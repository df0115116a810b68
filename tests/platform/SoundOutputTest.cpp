// Sounds played by processes of their own (sound_exit_probe), with no audio
// output and through a real sound server (PulseAudio with an output that is
// recorded): every process ends, at once and cleanly, also while its sounds
// start or play; a sound plays whole, at its volume, also with a copy
// alongside, and a wait for it lasts until its end and no more than a
// second longer.
#include "platform/Wav.h"
#include "support/PulseServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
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

// A stretch of sound in a recording: where it starts and ends, its peak
// and its energy (the sum of its squared samples, at 44.1 kHz).
struct Stretch {
    qint64 firstMs = 0;
    qint64 lastMs = 0;
    int peak = 0;
    double energy = 0;
    qint64 lengthMs() const { return lastMs - firstMs; }
};

constexpr int kSilence = 64; // a sample at most this loud is silence

// The stretches of 16-bit mono samples at rate that are apart by more than
// gapMs of silence.
std::vector<Stretch> stretches(QByteArrayView samples, int rate, qint64 gapMs)
{
    std::vector<Stretch> found;
    qint64 lastLoud = -1;
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
        const int v = std::abs(int(qFromLittleEndian<qint16>(samples.data() + i)));
        if (v <= kSilence)
            continue;
        const qint64 at = i / 2;
        if (lastLoud < 0 || (at - lastLoud) * 1000 / rate > gapMs)
            found.push_back({at * 1000 / rate, at * 1000 / rate, 0, 0});
        Stretch &s = found.back();
        s.lastMs = at * 1000 / rate;
        s.peak = std::max(s.peak, v);
        s.energy += double(v) * v * 44100 / rate;
        lastLoud = at;
    }
    return found;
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
    const std::vector<Stretch> inFile = stretches(source.samples, source.format.sampleRate(), 200);
    ASSERT_EQ(inFile.size(), 1u);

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
        probe.start(probePath(), {QStringLiteral("Msg"), QString::number(play.volume),
                                  play.alongside ? QStringLiteral("1") : QStringLiteral("0")});
        // Silence after each play parts the plays in the recording.
        ASSERT_TRUE(recorder.recordUntilEnded(probe, kEndWithinMs, 400));
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
        // STARTED COPY_STARTED WAITED_MS LENGTH_MS
        const QList<QByteArray> said = probe.readAllStandardOutput().trimmed().split(' ');
        ASSERT_EQ(said.size(), 4);
        EXPECT_EQ(said.at(0), "1");
        EXPECT_EQ(said.at(1), play.alongside ? "1" : "0");
        const qint64 waited = said.at(2).toLongLong();
        const qint64 length = said.at(3).toLongLong();
        EXPECT_EQ(length, source.durationMs());
        EXPECT_GE(waited, length) << "the wait lasts the sound";
        EXPECT_LE(waited, length + 1000) << "and ends within a second of its end";
    }

    const std::vector<Stretch> heard = stretches(recorder.samples(), PulseRecorder::kRate, 200);
    ASSERT_EQ(heard.size(), 3u) << "one stretch of sound per play";
    for (const Stretch &s : heard)
        EXPECT_NEAR(double(s.lengthMs()), double(inFile.front().lengthMs()), 50.0) << "played whole";
    EXPECT_NEAR(double(heard[0].peak), double(inFile.front().peak), inFile.front().peak * 0.1) << "at full volume";
    EXPECT_NEAR(heard[0].energy / inFile.front().energy, 1.0, 0.15) << "at full volume";
    EXPECT_NEAR(double(heard[1].peak) / heard[0].peak, 0.5, 0.1) << "at half the volume";
    EXPECT_NEAR(heard[1].energy / heard[0].energy, 0.25, 0.05) << "at half the volume";
}

} // namespace
