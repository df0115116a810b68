#pragma once
// A short sound read from a WAV file, played through Qt Multimedia.
//
// A Sound belongs to the thread that made it (its player is a QObject):
// play, query and copy it there. copy() makes an independent instance on
// the calling thread, which is how a sound is handed to another thread.
// Nothing here blocks: with no audio output a play fails at once, and
// isPlaying() never stays true for longer than the sound's own length.
#include "platform/Beep.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QSoundEffect;

namespace platform {

// What the header of a RIFF/WAVE file says.
struct WavInfo {
    bool valid = false;       // a "fmt " chunk and a "data" chunk were found
    int formatTag = 0;        // 1 = integer PCM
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
// size is fileSize (-1: bytes is the whole file). Never reads outside bytes.
WavInfo parseWav(QByteArrayView bytes, qint64 fileSize = -1);

class Sound {
public:
    // The sound of a WAV file; nullptr when the file cannot be read or is
    // not a WAV file.
    static std::shared_ptr<Sound> fromFile(const QString &path);

    ~Sound();
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    QString path() const { return path_; }
    qint64 durationMs() const { return info_.durationMs(); }
    const WavInfo &info() const { return info_; }

    // 0 (silent) to 100 (full); values outside are clamped.
    int volume() const { return volume_; }
    void setVolume(int volume);

    // Starts playing from the beginning. False, and nothing plays, when there
    // is no audio output or the player cannot read the file.
    bool play();
    // True from a successful play() until the sound has stopped, and never
    // longer than its length plus a short output latency.
    bool isPlaying() const;
    void stop();

    // An independent instance of the same sound at the same volume, made on
    // the calling thread, that can play while this one plays; nullptr when
    // none can be made.
    std::shared_ptr<Sound> copy() const;

private:
    Sound(QString path, WavInfo info);
    void makePlayer();

    QString path_;
    WavInfo info_;
    int volume_ = 100;
    QSoundEffect *player_ = nullptr; // owned; deleted on its own thread
    bool started_ = false;
    QElapsedTimer sinceStart_;
};

// A beep handler that plays sound at its volume; while the sound is still
// playing, a further beep plays a copy alongside.
BeepHandler soundBeepHandler(std::shared_ptr<Sound> sound);

} // namespace platform
