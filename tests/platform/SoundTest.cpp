/*
 * Builds WAV byte images in memory from little-endian helpers and checks three layers against
 * them. decodeWav turns a file into samples plus a QAudioFormat, or a null sound. parseWav reads
 * the header into a validity flag and a duration. Sound is loaded from files that the SoundFiles
 * fixture writes into a temporary folder. The chunk, fmtChunk and riff helpers nest in that order,
 * so each case reads as the file layout it describes. Playback tests accept either outcome of
 * play(), and check only timing bounds and that a sound and its copy agree.
 */
#include "platform/Sound.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray le32(quint32 v)
{
    // Writes v least significant byte first, whatever the host's order, as every RIFF number is
    // stored; 0x12345678 becomes 78 56 34 12.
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
    // The size field counts only the body. An odd body gets one zero pad byte that the size leaves
    // out, so the 3-byte body "abc" makes a 12-byte chunk whose size reads 3.
    QByteArray c = QByteArray(id, 4) + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmtChunk(int channels, int rate, int bits, int tag = 1)
{
    // Bytes per frame: 2 channels of 16 bits give 4, so the byte-rate field at 8000 Hz is 32000.
    // The 16-byte body holds tag, channels, rate, byte rate, frame size and bits; the cases use
    // tag 1 for integer PCM, 3 for float and 2 for ADPCM.
    const int frame = channels * bits / 8;
    return chunk("fmt ", le16(quint16(tag)) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * frame))
                             + le16(quint16(frame)) + le16(quint16(bits)));
}

QByteArray riff(const QByteArray &chunks)
{
    // The RIFF size counts the "WAVE" tag plus all chunks but not the 8-byte RIFF header itself.
    // For wav(300) that is 4 + 24 + 13238 = 13266, inside a 13274-byte file.
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A WAV of ms milliseconds of quiet 16-bit mono samples.
QByteArray wav(int ms, int rate = 22050)
{
    // The byte count is rate * ms / 1000 * 2, multiplied in qsizetype before the division: 300 ms
    // at 22050 Hz gives 6615 frames, which is 13230 bytes. Every byte is 0x01.
    return riff(fmtChunk(1, rate, 16) + chunk("data", QByteArray(qsizetype(rate) * ms / 1000 * 2, '\x01')));
}

// A "fmt " chunk of the extensible kind, whose sub-format names the format.
QByteArray extensibleFmtChunk(int channels, int rate, int bits, int subTag)
{
    // After the usual 16 bytes come an extension size of 22, the valid bits, a channel mask of 0,
    // and then a 16-byte sub-format. subTag fills its first two bytes and guidTail the fixed rest.
    // The 0xFFFE tag in front sends the reader to subTag.
    const int frame = channels * bits / 8;
    const QByteArray guidTail("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 14);
    return chunk("fmt ", le16(0xFFFE) + le16(quint16(channels)) + le32(quint32(rate)) + le32(quint32(rate * frame))
                             + le16(quint16(frame)) + le16(quint16(bits)) + le16(22) + le16(quint16(bits)) + le32(0)
                             + le16(quint16(subTag)) + guidTail);
}

template <typename T>
QByteArray samplesOf(std::initializer_list<T> values)
{
    // Copies each value's bytes as they lie in memory, so the result is in host order, which is
    // the order decodeWav is expected to hand back samples in.
    QByteArray b;
    for (const T v : values)
        b.append(reinterpret_cast<const char *>(&v), sizeof v);
    return b;
}

QByteArray floats64(std::initializer_list<double> values)
{
    QByteArray b;
    for (const double v : values) {
        // memcpy reads the double's bit pattern without pointer punning. Each 32-bit half is then
        // written little-endian, low half first, which gives the 8-byte little-endian form on any
        // host.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        b += le32(quint32(bits)) + le32(quint32(bits >> 32));
    }
    return b;
}

TEST(DecodeWav, GivesSamplesAnOutputPlaysOrNothing)
{
    struct Case {
        const char *name;
        QByteArray file;
        QAudioFormat::SampleFormat format; // Unknown: nothing to play
        int channels;
        QByteArray samples; // in the host's byte order
    };
    // Cases with format Unknown must decode to a null sound; the rest must give the listed format,
    // channels and samples. 24-bit samples move into the top three bytes of 32 (01 02 03 becomes
    // 0x03020100). 64-bit floats narrow and clamp to ±1 (3.0 to 1.0, -7.0 to -1.0). A data chunk
    // cut to 4 of its declared 6 bytes keeps one whole stereo frame.
    const Case cases[] = {
        {"8-bit", riff(fmtChunk(1, 8000, 8) + chunk("data", QByteArray("\x00\x80\xff", 3))), QAudioFormat::UInt8, 1,
         QByteArray("\x00\x80\xff", 3)},
        {"16-bit stereo", riff(fmtChunk(2, 8000, 16) + chunk("data", le16(1) + le16(0xFFFF) + le16(0x7FFF) + le16(0x8000))),
         QAudioFormat::Int16, 2, samplesOf<qint16>({1, -1, 32767, -32768})},
        {"24-bit widened", riff(fmtChunk(1, 8000, 24) + chunk("data", QByteArray("\x01\x02\x03\x00\x00\x80", 6))),
         QAudioFormat::Int32, 1, samplesOf<qint32>({0x03020100, qint32(0x80000000)})},
        {"32-bit", riff(fmtChunk(1, 8000, 32) + chunk("data", le32(7) + le32(0xFFFFFFFF))), QAudioFormat::Int32, 1,
         samplesOf<qint32>({7, -1})},
        {"32-bit float", riff(fmtChunk(1, 8000, 32, 3) + chunk("data", samplesOf<float>({0.25f, -1.0f}))),
         QAudioFormat::Float, 1, samplesOf<float>({0.25f, -1.0f})},
        {"64-bit float narrowed, clipped at full scale",
         riff(fmtChunk(1, 8000, 64, 3) + chunk("data", floats64({0.5, 3.0, -7.0}))), QAudioFormat::Float, 1,
         samplesOf<float>({0.5f, 1.0f, -1.0f})},
        {"extensible 16-bit", riff(extensibleFmtChunk(1, 8000, 16, 1) + chunk("data", le16(5))), QAudioFormat::Int16, 1,
         samplesOf<qint16>({5})},
        {"extensible float", riff(extensibleFmtChunk(1, 8000, 32, 3) + chunk("data", samplesOf<float>({0.5f}))),
         QAudioFormat::Float, 1, samplesOf<float>({0.5f})},
        {"cut inside a frame: whole frames only",
         riff(fmtChunk(2, 8000, 16) + chunk("data", le16(1) + le16(2) + le16(3))).chopped(2), QAudioFormat::Int16, 2,
         samplesOf<qint16>({1, 2})},
        {"ADPCM", riff(fmtChunk(1, 8000, 4, 2) + chunk("data", "xxxx")), QAudioFormat::Unknown, 0, {}},
        {"12-bit", riff(fmtChunk(1, 8000, 12) + chunk("data", "xxxx")), QAudioFormat::Unknown, 0, {}},
        {"16-bit float", riff(fmtChunk(1, 8000, 16, 3) + chunk("data", "xxxx")), QAudioFormat::Unknown, 0, {}},
        {"extensible of another kind", riff(extensibleFmtChunk(1, 8000, 16, 0x55) + chunk("data", "xx")),
         QAudioFormat::Unknown, 0, {}},
        {"many channels keep their count", riff(fmtChunk(16386, 8000, 8) + chunk("data", QByteArray(16386, 'x'))),
         QAudioFormat::UInt8, 16386, QByteArray(16386, 'x')},
        {"more channels than a format holds", riff(fmtChunk(0xFFFF, 8000, 8) + chunk("data", "xx")),
         QAudioFormat::Unknown, 0, {}},
        {"no WAV", "just some text", QAudioFormat::Unknown, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::PcmSound pcm = platform::decodeWav(c.file);
        // A null result is tied both ways to an Unknown expectation, so a playable file rejected
        // and an unplayable file decoded both fail. The remaining checks run only on real results.
        EXPECT_EQ(pcm.isNull(), c.format == QAudioFormat::Unknown);
        if (pcm.isNull())
            continue;
        EXPECT_EQ(pcm.format.sampleFormat(), c.format);
        EXPECT_EQ(pcm.format.channelCount(), c.channels);
        EXPECT_EQ(pcm.format.sampleRate(), 8000);
        // Comparing hex strings makes a failure message show the differing bytes rather than raw
        // binary.
        EXPECT_EQ(pcm.samples.toHex(' '), c.samples.toHex(' '));
    }
}

TEST(ParseWav, ReadsTheHeaderAndNeverPastTheBytes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool valid;
        qint64 durationMs;
    };
    // 16000 bytes of 4-byte stereo frames at 8000 Hz make 4000 frames, which is 500 ms.
    const QByteArray stereo = riff(fmtChunk(2, 8000, 16) + chunk("data", QByteArray(8000 * 4 / 2, '\0')));
    const QByteArray full = wav(300);
    // Duration is sample bytes over bytes per second. The cut case drops 22050 / 10 * 2 = 4410
    // bytes, 100 ms of mono 16-bit audio. The extensible case has 3200 bytes at 32000 per second,
    // also 100 ms. Every invalid case must report 0 ms. The huge chunk declares nearly 4 GiB but
    // one byte follows. The cut format chunk keeps 6 of its 16 body bytes.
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
        {"extensible", riff(extensibleFmtChunk(2, 8000, 16, 1) + chunk("data", QByteArray(3200, 'x'))), true, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::WavInfo info = platform::parseWav(c.bytes);
        EXPECT_EQ(info.valid, c.valid);
        EXPECT_EQ(info.durationMs(), c.durationMs);
    }
    // Only the head of a big file read: the file's size counts the samples.
    const QByteArray head = full.first(100);
    // The 100 bytes hold the whole 44-byte header (12 + 24 + 8), so only the sample count comes
    // from the size passed in: 13230 bytes at 44100 per second is 300 ms.
    EXPECT_EQ(platform::parseWav(head, full.size()).durationMs(), 300);
}

class SoundFiles : public testing::Test {
protected:
    // Writes bytes under name in the fixture's temporary folder and returns the path. The QFile
    // closes as the method returns, so the bytes are on disk before any fromFile call. A failed
    // open is recorded but does not stop the test.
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
    // A missing file, a file that is not a WAV, a folder and an unplayable format must each give
    // nullptr instead of a sound.
    EXPECT_EQ(platform::Sound::fromFile(QDir(dir_.path()).filePath(QStringLiteral("missing.wav"))), nullptr);
    EXPECT_EQ(platform::Sound::fromFile(write(QStringLiteral("text.wav"), "just some text")), nullptr);
    EXPECT_EQ(platform::Sound::fromFile(dir_.path()), nullptr) << "a folder";
    EXPECT_EQ(platform::Sound::fromFile(write(QStringLiteral("adpcm.wav"),
                                              riff(fmtChunk(1, 8000, 4, 2) + chunk("data", QByteArray(400, 'x'))))),
              nullptr)
        << "a format that cannot be played";

    // 3000 ms at 22050 Hz is 132300 bytes of samples.
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("long.wav"), wav(3000)));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->durationMs(), 3000) << "counted from the file's size beyond the header read";
}

TEST_F(SoundFiles, VolumeIsClampedAndCopied)
{
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("s.wav"), wav(200)));
    ASSERT_NE(sound, nullptr);
    // Pairs of asked and kept volume: values below 0 read back as 0 and values above 100 as 100.
    const std::pair<int, int> volumes[] = {{-5, 0}, {0, 0}, {42, 42}, {100, 100}, {150, 100}};
    for (const auto &[asked, kept] : volumes) {
        sound->setVolume(asked);
        EXPECT_EQ(sound->volume(), kept) << asked;
    }
    // The copy must be a separate object that starts with the original's volume, path and
    // duration.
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
    // Both objects use the same file and output, so the test expects them to start or fail alike.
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
    // The 5000 ms cap only ends a hang; the expectation below fails if the loop needed 1150 ms or
    // more.
    while ((sound->isPlaying() || twin->isPlaying()) && timer.elapsed() < 5000) {
    }
    EXPECT_LT(timer.elapsed(), 150 + 1000);
    // stop() must leave the sound not playing even when it already ended or never started.
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SoundFiles, BeepHandlerPlaysWithoutBlocking)
{
    // A null sound gives an empty handler, which tests false.
    EXPECT_FALSE(platform::soundBeepHandler(nullptr)) << "no sound, no handler";
    const auto sound = platform::Sound::fromFile(write(QStringLiteral("beep.wav"), wav(120)));
    ASSERT_NE(sound, nullptr);
    const platform::BeepHandler beep = platform::soundBeepHandler(sound);
    ASSERT_TRUE(beep);
    QElapsedTimer timer;
    timer.start();
    // Five beeps of a 120 ms sound would take 600 ms if each call waited for its sound, so staying
    // under 500 ms shows that each call returns before playback ends.
    for (int i = 0; i < 5; ++i)
        beep();
    EXPECT_LT(timer.elapsed(), 500);
}

} // namespace
