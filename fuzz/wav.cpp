// The WAV files of the user's sound folder, whatever they hold. Properties:
// a file that decodes has a header that says so, and its samples are whole
// frames of a format an output plays, exactly as many as the header's
// samples present in the file, so that the sound lasts what the header
// says; samples decode the same way whatever follows them in the file.
#include "FuzzSupport.h"

#include "platform/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView file = fuzz::bytesOf(bytes, size);
    const platform::WavInfo info = platform::parseWav(file);
    const platform::PcmSound pcm = platform::decodeWav(file);
    if (pcm.isNull())
        return 0;
    FUZZ_CHECK(info.valid, QStringLiteral("decoded without a valid header"));
    const QAudioFormat &format = pcm.format;
    FUZZ_CHECK(format.channelCount() == info.channels && format.sampleRate() == info.sampleRate,
               QStringLiteral("%1 channels at %2 Hz").arg(format.channelCount()).arg(format.sampleRate()));
    const qint64 inFrame = qint64(info.channels) * (info.bitsPerSample / 8);
    const qint64 frames = info.dataBytes / inFrame;
    FUZZ_CHECK(info.dataOffset + frames * inFrame <= file.size(), QStringLiteral("samples past the file's end"));
    FUZZ_CHECK(pcm.samples.size() == frames * format.bytesPerFrame(),
               QStringLiteral("%1 bytes for %2 frames").arg(pcm.samples.size()).arg(frames));
    FUZZ_CHECK(pcm.durationMs() == info.durationMs(),
               QStringLiteral("%1 ms decoded, %2 ms in the header").arg(pcm.durationMs()).arg(info.durationMs()));
    // A file cut after its last whole frame decodes to the same samples.
    const qsizetype cut = qsizetype(info.dataOffset + frames * inFrame);
    if (cut < file.size()) {
        const platform::PcmSound shorter = platform::decodeWav(file.first(cut));
        FUZZ_CHECK(shorter.samples == pcm.samples, QStringLiteral("the bytes after the samples changed them"));
    }
    return 0;
}
