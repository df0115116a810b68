#include "toolkit/SoundPlayer.h"

#include "platform/TickClock.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>

namespace Fncts {

namespace {

// A play on the audio thread, as the waiting thread sees it.
struct AudioPlayState {
    std::atomic<bool> playing{false};
};

// A small thread with its own event loop, so that a sound keeps playing
// while the main thread waits for its end without dispatching events.
class AudioThread {
public:
    AudioThread()
    {
        thread_.setObjectName(QStringLiteral("audio"));
        context_ = new QObject;
        context_->moveToThread(&thread_);
        QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
        thread_.start();
    }
    ~AudioThread()
    {
        thread_.quit();
        thread_.wait();
    }
    AudioThread(const AudioThread &) = delete;
    AudioThread &operator=(const AudioThread &) = delete;

    // Plays the sound of the file at path on the audio thread. False when it
    // did not start (no audio output, unreadable file, or no answer within a
    // second); state->playing follows the play until it ends.
    bool start(const QString &path, int volume, std::shared_ptr<AudioPlayState> state)
    {
        auto started = std::make_shared<std::promise<bool>>();
        std::future<bool> answer = started->get_future();
        QObject *context = context_;
        QMetaObject::invokeMethod(
            context_,
            [context, path, volume, state, started] {
                // Made here, so the player belongs to this thread.
                std::shared_ptr<platform::Sound> sound = platform::Sound::fromFile(path);
                if (sound)
                    sound->setVolume(volume);
                const bool ok = sound && sound->play();
                state->playing = ok;
                started->set_value(ok);
                if (!ok)
                    return;
                auto *poll = new QTimer(context);
                poll->setInterval(10);
                QObject::connect(poll, &QTimer::timeout, poll, [poll, sound, state] {
                    if (sound->isPlaying())
                        return;
                    state->playing = false;
                    poll->stop();
                    poll->deleteLater();
                });
                poll->start();
            },
            Qt::QueuedConnection);
        if (answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready)
            return false;
        return answer.get();
    }

private:
    QThread thread_;
    QObject *context_ = nullptr;
};

std::unique_ptr<AudioThread> &audioThreadSlot()
{
    static std::unique_ptr<AudioThread> slot;
    return slot;
}

void stopAudioThread()
{
    audioThreadSlot().reset();
}

// The audio thread, started on first use; it ends with the application.
AudioThread *audioThread()
{
    auto &slot = audioThreadSlot();
    if (!slot) {
        if (!QCoreApplication::instance())
            return nullptr;
        slot = std::make_unique<AudioThread>();
        qAddPostRoutine(stopAudioThread);
    }
    return slot.get();
}

class PlatformSound final : public PlayableSound {
public:
    explicit PlatformSound(std::shared_ptr<platform::Sound> sound)
        : sound_(std::move(sound))
    {
    }

    bool isPlaying() const override { return (audio_ && audio_->playing) || sound_->isPlaying(); }

    bool play(bool waitedFor) override
    {
        if (!waitedFor)
            return sound_->play();
        audio_ = std::make_shared<AudioPlayState>();
        AudioThread *thread = audioThread();
        return thread && thread->start(sound_->path(), sound_->volume(), audio_);
    }

    std::shared_ptr<PlayableSound> copy() const override
    {
        std::shared_ptr<platform::Sound> twin = sound_->copy();
        return twin ? std::make_shared<PlatformSound>(std::move(twin)) : nullptr;
    }

    qint64 durationMs() const override { return sound_->durationMs(); }

private:
    std::shared_ptr<platform::Sound> sound_;
    std::shared_ptr<AudioPlayState> audio_;
};

} // namespace

void SoundPlayer::play(PlayableSound *sound, bool wait)
{
    auto &clock = platform::tickClock();
    const qint64 since = clock.ticks() - TpDerTicks_;
    const qint64 drained = since > 0 ? since / kDrainTicks : 0;
    iNbrSon_ = int(std::max<qint64>(0, qint64(iNbrSon_) - drained));
    if (iNbrSon_ >= kBurstLimit)
        return;
    TpDerTicks_ = clock.ticks();
    ++iNbrSon_;

    copies_.removeIf([](const std::shared_ptr<PlayableSound> &c) { return !c->isPlaying(); });
    if (!sound)
        return;
    try {
        PlayableSound *target = sound;
        if (sound->isPlaying()) {
            // A sound still playing is never restarted: a copy plays alongside.
            std::shared_ptr<PlayableSound> twin = sound->copy();
            if (!twin) {
                TpDerTicks_ += kFailureDelayTicks;
                return;
            }
            copies_.append(twin);
            target = twin.get();
        }
        if (!target->play(wait)) {
            TpDerTicks_ += kFailureDelayTicks;
            return;
        }
        if (wait)
            waitForEnd(*target);
    } catch (...) {
        TpDerTicks_ += kFailureDelayTicks;
    }
}

void SoundPlayer::waitForEnd(const PlayableSound &sound) const
{
    auto &clock = platform::tickClock();
    const qint64 bound = clock.ticks() + platform::msToTicks(std::max<qint64>(0, sound.durationMs()) + 1000);
    while (sound.isPlaying() && clock.ticks() < bound)
        clock.blockFor(1);
}

SoundPlayer &soundPlayer()
{
    static SoundPlayer player;
    return player;
}

void PlayT(PlayableSound *sound, bool wait)
{
    soundPlayer().play(sound, wait);
}

std::shared_ptr<PlayableSound> playable(std::shared_ptr<platform::Sound> sound)
{
    return sound ? std::make_shared<PlatformSound>(std::move(sound)) : nullptr;
}

void PlayT(const std::shared_ptr<platform::Sound> &sound, bool wait)
{
    const std::shared_ptr<PlayableSound> s = playable(sound);
    soundPlayer().play(s.get(), wait);
}

} // namespace Fncts
