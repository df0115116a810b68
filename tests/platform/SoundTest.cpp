#include "platform/Sound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmtChunk(int channels, int rate, int bits, int tag = 1)
{
    const int frame = channels * bits / 8;
    return chunk("fmt ", le16(quint16(tag)) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * frame))
                             + le16(quint16(frame)) + le16(quint16(bits)));
}

QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A WAV of ms milliseconds of quiet 16-bit mono samples.
QByteArray wav(int ms, int rate = 22050)
{
    return riff(fmtChunk(1, rate, 16) + chunk("data", QByteArray(qsizetype(rate) * ms / 1000 * 2, '\x01')));
}

TEST(ParseWav, ReadsTheHeaderAndNeverPastTheBytes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool valid;
        qint64 durationMs;
    };
    const QByteArray stereo = riff(fmtChunk(2, 8000, 16) + chunk("data", QByteArray(8000 * 4 / 2, '\0')));
    const QByteArray full = wav(300);
    const Case cases[] = {
        {"mono 16-bit", wav(300), true, 300},
        {"stereo", stereo, true, 500},
        // An odd-sized chunk before the samples is padded to an even size.
        {"odd chunk first", riff(chunk("LIST", "abc") + fmtChunk(1, 1000, 8) + chunk("data", QByteArray(250, 'x'))), true,
         250},
        {"samples cut short", full.first(full.size() - 22050 / 10 * 2), true, 200},
        {"empty", QByteArray(), false, 0},
        {"not RIFF", "RIFX" + full.mid(4), false, 0},
        {"not WAVE", full.first(8) + "AVI " + full.mid(12), false, 0},
        {"no format before data", riff(chunk("data", QByteArray(100, 'x'))), false, 0},
        {"format cut short", riff(fmtChunk(1, 22050, 16).first(14)), false, 0},
        {"no data chunk", riff(fmtChunk(1, 22050, 16)), false, 0},
        {"zero channels", riff(fmtChunk(0, 22050, 16) + chunk("data", "xx")), false, 0},
        {"huge declared chunk", riff(QByteArray("JUNK") + le32(0xFFFFFFF0u) + "x"), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::WavInfo info = platform::parseWav(c.bytes);
        EXPECT_EQ(info.valid, c.valid);
        EXPECT_EQ(info.durationMs(), c.durationMs);
    }
    // Only the head of a big file read: the file's size counts the samples.
    const QByteArray head = full.first(100);
    EXPECT_EQ(platform::parseWav(head, full.size()).durationMs(), 300);
}

class SoundFiles : public testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(SoundFiles, LoadsWavFilesOnly)
{
    EXPECT_EQ(platform::Sound::fromFile(QDir(dir_.path()).filePath(QStringLiteral("missing.wav"))), nullptr);
    EXPECT_EQ(platform::Sound::fromFile(write(QStringLiteral("text.wav"), "just some text")), nullptr);
    EXPECT_EQ(platform::Sound::fromFile(dir_.path()), nullptr) << "a folder";

    const auto sound = platform::Sound::fromFile(write(QStringLiteral("long.wav"), wav(3000)));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->durationMs(), 3000) << "counted from the file's size beyond the header read";
}

TEST_F(SoundFiles, VolumeIsClampedAndCopied)
{
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("s.wav"), wav(200)));
    ASSERT_NE(sound, nullptr);
    const std::pair<int, int> volumes[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {150, 100}};
    for (const auto &[asked, kept] : volumes) {
        sound->setVolume(asked);
        EXPECT_EQ(sound->volume(), kept) << asked;
    }
    sound->setVolume(37);
    const auto twin = sound->copy();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin.get(), sound.get());
    EXPECT_EQ(twin->volume(), 37);
    EXPECT_EQ(twin->path(), sound->path());
    EXPECT_EQ(twin->durationMs(), sound->durationMs());
}

TEST_F(SoundFiles, PlayingNeverOutlastsTheSound)
{
    // With or without an audio output (CI has none), a wait on isPlaying()
    // that dispatches no event ends within the sound's length plus a second.
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("s.wav"), wav(150)));
    ASSERT_NE(sound, nullptr);
    const auto twin = sound->copy();
    ASSERT_NE(twin, nullptr);
    const bool started = sound->play();
    const bool twinStarted = twin->play();
    EXPECT_EQ(started, twinStarted);
    if (started) {
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_TRUE(twin->isPlaying()) << "the copy plays alongside";
    } else {
        EXPECT_FALSE(sound->isPlaying()) << "a sound that could not start is not playing";
    }
    QElapsedTimer timer;
    timer.start();
    while ((sound->isPlaying() || twin->isPlaying()) && timer.elapsed() < 5000) {
    }
    EXPECT_LT(timer.elapsed(), 150 + 1000);
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundFiles, BeepHandlerPlaysWithoutBlocking)
{
    EXPECT_FALSE(platform::soundBeepHandler(nullptr)) << "no sound, no handler";
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("beep.wav"), wav(120)));
    ASSERT_NE(sound, nullptr);
    const platform::BeepHandler beep = platform::soundBeepHandler(sound);
    ASSERT_TRUE(beep);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 5; ++i)
        beep();
    EXPECT_LT(timer.elapsed(), 500);
}

} // namespace
