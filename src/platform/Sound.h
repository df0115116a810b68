#pragma once
// A short sound read from a WAV file and played through Qt Multimedia's
// audio output.
//
// A Sound holds its samples in memory and owns no audio object: every play
// happens on the program's audio thread, which makes, feeds and deletes
// the outputs there. So a caller may block its own thread while a sound
// plays, and nothing of Qt Multimedia's sound cache or loading thread is
// ever used (a sample still loading when the process ended could hang its
// exit). The audio thread starts with the first play and is stopped and
// joined when the application object is destroyed: no play, output or
// thread outlives it. A process that started the audio thread ends at its
// exit before Qt Multimedia's own teardown of the sound server connection,
// which can crash (see Sound.cpp).
//
// Use a Sound on one thread (the main thread). Nothing here blocks for
// long: with no audio output a play fails at once, a play's start is
// awaited for at most a second, and isPlaying() never stays true for
// longer than the sound's own length plus a short output latency.
#include "platform/Beep.h"
#include "platform/Wav.h"

#include <QString>
#include <memory>

namespace platform {

struct AudioPlay;

class Sound {
public:
    // The sound of a WAV file; nullptr when the file cannot be read or
    // holds no sound that can be played (see decodeWav).
    static std::shared_ptr<Sound> fromFile(const QString &path);

    ~Sound();
    Sound(const Sound &) = delete;
    Sound &operator=(const Sound &) = delete;

    QString path() const { return path_; }
    qint64 durationMs() const { return info_.durationMs(); }
    const WavInfo &info() const { return info_; }

    // 0 (silent) to 100 (full); values outside are clamped. A play takes
    // the volume in force when it starts.
    int volume() const { return volume_; }
    void setVolume(int volume);

    // Starts playing from the beginning. False, and nothing plays, when
    // there is no application object or no audio output, or the output
    // could not start within a second.
    bool play();
    // True from a successful play() until the sound has stopped, and never
    // longer than its length plus a short output latency.
    bool isPlaying() const;
    void stop();

    // An independent instance of the same sound at the same volume (the
    // samples are shared), that can play while this one plays.
    std::shared_ptr<Sound> copy() const;

private:
    Sound(QString path, WavInfo info, std::shared_ptr<const PcmSound> pcm);

    QString path_;
    WavInfo info_;
    std::shared_ptr<const PcmSound> pcm_;
    int volume_ = 100;
    std::shared_ptr<AudioPlay> play_; // the last play, shared with the audio thread
};

// A beep handler that plays sound at its volume; while the sound is still
// playing, a further beep plays a copy alongside.
BeepHandler soundBeepHandler(std::shared_ptr<Sound> sound);

} // namespace platform
