#pragma once
// The WAV files the program plays (its built-in sounds and the user's):
// what their header says, and their samples in the form an audio output
// takes. Pure functions over bytes; they never read outside them.
#include <QAudioFormat>
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// What the header of a RIFF/WAVE file says.
struct WavInfo {
    bool valid = false;       // a "fmt " chunk and a "data" chunk were found
    int formatTag = 0;        // 1 = integer PCM, 3 = IEEE float; an extensible
                              // header gives the tag of its sub-format
    int channels = 0;
    int sampleRate = 0;       // frames per second
    int bitsPerSample = 0;
    qint64 dataOffset = 0;    // where the samples start
    qint64 declaredBytes = 0; // sample bytes the "data" chunk declares
    qint64 dataBytes = 0;     // sample bytes present (a cut file counts what is there)

    // Length of the sound in milliseconds (0 for an invalid header).
    qint64 durationMs() const;
};

// Reads the header of a WAV file whose first bytes are bytes and whose whole
// size is fileSize (-1: bytes is the whole file).
WavInfo parseWav(QByteArrayView bytes, qint64 fileSize = -1);

// The samples of a WAV file, ready for an audio output.
struct PcmSound {
    QAudioFormat format; // invalid when the file holds no sound that can be played
    QByteArray samples;  // whole frames in the format's native byte order
    bool isNull() const { return !format.isValid(); }
    qint64 durationMs() const;
};

// Decodes a whole WAV file: integer PCM of 8, 16, 24 or 32 bits and IEEE
// float of 32 or 64 bits, any number of channels. 24-bit samples are
// widened to 32 bits and 64-bit floats narrowed to 32 bits, the formats an
// output plays. Anything else (compressed formats, a file that is no WAV)
// gives a null sound; a cut file gives the whole frames it holds.
PcmSound decodeWav(QByteArrayView file);

} // namespace platform
