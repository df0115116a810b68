/*
 * Reads a RIFF/WAVE header by walking its chunks, and turns the samples into a QAudioFormat an
 * output plays. parseWav() finds the format and where the samples lie; decodeWav() runs it on the
 * whole file, picks an output sample format from the tag and bit depth, and converts little-endian
 * samples into native order, widening 24-bit integers and narrowing 64-bit floats.
 */
#include "platform/Wav.h"

#include <QtAlgorithms>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

constexpr int kTagPcm = 1;
constexpr int kTagFloat = 3;
constexpr int kTagExtensible = 0xFFFE;

// No bounds check: callers read only where the chunk loop or a present length has shown the bytes
// exist.
quint32 le32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}

quint16 le16(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}

} // namespace

qint64 WavInfo::durationMs() const
{
    // Partial bytes round up, so 12-bit stereo gives 2 × 2 = 4 bytes a frame; 176400 data bytes of
    // 16-bit stereo at 44100 Hz are 44100 frames, 1000 ms.
    const qint64 frameBytes = qint64(channels) * ((bitsPerSample + 7) / 8);
    if (!valid || frameBytes <= 0 || sampleRate <= 0)
        return 0;
    return dataBytes / frameBytes * 1000 / sampleRate;
}

WavInfo parseWav(QByteArrayView bytes, qint64 fileSize)
{
    // A fileSize smaller than the bytes given, the default -1 among them, means bytes holds the
    // whole file.
    if (fileSize < bytes.size())
        fileSize = bytes.size();
    WavInfo info;
    if (bytes.size() < 12 || bytes.first(4) != QByteArrayView("RIFF") || bytes.sliced(8, 4) != QByteArrayView("WAVE"))
        return info;
    bool haveFormat = false;
    qsizetype at = 12;
    while (bytes.size() - at >= 8) {
        const QByteArrayView id = bytes.sliced(at, 4);
        const qint64 size = le32(bytes, at + 4);
        const qsizetype body = at + 8;
        // A chunk declared longer than the bytes held is measured by what is there.
        const qint64 present = std::min<qint64>(size, bytes.size() - body);
        if (id == QByteArrayView("fmt ")) {
            if (present < 16)
                return info;
            info.formatTag = le16(bytes, body);
            info.channels = le16(bytes, body + 2);
            // The top bit is dropped so the rate stays non-negative as an int.
            info.sampleRate = int(le32(bytes, body + 4) & 0x7FFFFFFF);
            info.bitsPerSample = le16(bytes, body + 14);
            // An extensible header names its real format in the first two
            // bytes of its sub-format's GUID.
            if (info.formatTag == kTagExtensible && present >= 40)
                info.formatTag = le16(bytes, body + 24);
            haveFormat = true;
        } else if (id == QByteArrayView("data")) {
            info.dataOffset = body;
            info.declaredBytes = size;
            // A cut file counts only the bytes up to its end; the loop stops at the first data
            // chunk, so chunks after it are never read.
            info.dataBytes = std::min<qint64>(size, fileSize - body);
            info.valid = haveFormat && info.channels > 0 && info.sampleRate > 0 && info.bitsPerSample > 0;
            return info;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return info;
}

qint64 PcmSound::durationMs() const
{
    const int frameBytes = format.bytesPerFrame();
    if (isNull() || frameBytes <= 0)
        return 0;
    return samples.size() / frameBytes * 1000 / format.sampleRate();
}

PcmSound decodeWav(QByteArrayView file)
{
    const WavInfo info = parseWav(file);
    if (!info.valid)
        return {};
    QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
    if (info.formatTag == kTagPcm) {
        switch (info.bitsPerSample) {
        case 8: sampleFormat = QAudioFormat::UInt8; break;
        case 16: sampleFormat = QAudioFormat::Int16; break;
        case 24:
        case 32: sampleFormat = QAudioFormat::Int32; break;
        default: break;
        }
    } else if (info.formatTag == kTagFloat && (info.bitsPerSample == 32 || info.bitsPerSample == 64)) {
        sampleFormat = QAudioFormat::Float;
    }
    if (sampleFormat == QAudioFormat::Unknown)
        return {};

    const int inBytes = info.bitsPerSample / 8;
    // Whole frames only: 10 data bytes of 16-bit stereo give 2 frames and a count of 4 samples,
    // and the last 2 bytes are dropped.
    const qsizetype count = qsizetype(info.dataBytes / (qint64(info.channels) * inBytes)) * info.channels;
    const char *in = file.data() + info.dataOffset;

    PcmSound pcm;
    pcm.format.setSampleFormat(sampleFormat);
    pcm.format.setChannelCount(info.channels);
    pcm.format.setSampleRate(info.sampleRate);
    // The usual speaker layout of that many channels, when there is one
    // (setting a layout also sets the count).
    const QAudioFormat::ChannelConfig layout = QAudioFormat::defaultChannelConfigForChannelCount(info.channels);
    // The layout's bits count its speakers, so it is set only when it has exactly as many as the
    // file has channels.
    if (qPopulationCount(quint32(layout)) == uint(info.channels))
        pcm.format.setChannelConfig(layout);
    // More channels than a format holds.
    if (pcm.format.channelCount() != info.channels)
        return {};
    // Output samples may be wider than input: 24-bit and 64-bit input both become 4 bytes per
    // sample.
    pcm.samples.resize(count * pcm.format.bytesPerSample());
    char *out = pcm.samples.data();
    switch (info.bitsPerSample) {
    case 8:
        // 8-bit samples are single unsigned bytes, with no byte order to turn.
        std::memcpy(out, in, size_t(count));
        break;
    case 16:
        qFromLittleEndian<qint16>(in, count, out);
        break;
    case 24:
        // The three bytes become the top of a 32-bit sample.
        for (qsizetype i = 0; i < count; ++i) {
            const auto *b = reinterpret_cast<const uchar *>(in + 3 * i);
            // Bytes 01 02 03 give 0x03020100: the top byte keeps the sign, and the value is scaled
            // by 256.
            const quint32 v = quint32(b[0]) << 8 | quint32(b[1]) << 16 | quint32(b[2]) << 24;
            qToUnaligned(qint32(v), out + 4 * i);
        }
        break;
    case 32:
        // Integers and floats alike: the bytes are turned around, not the value.
        qFromLittleEndian<quint32>(in, count, out);
        break;
    case 64:
        for (qsizetype i = 0; i < count; ++i) {
            const quint64 bits = qFromLittleEndian<quint64>(in + 8 * i);
            double v;
            std::memcpy(&v, &bits, sizeof v);
            // Beyond full scale a sample clips; a float could not hold it.
            v = v > 1.0 ? 1.0 : v < -1.0 ? -1.0 : v;
            qToUnaligned(float(v), out + 4 * i);
        }
        break;
    default:
        return {};
    }
    return pcm;
}

} // namespace platform
