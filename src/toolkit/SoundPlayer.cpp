/*
 * Plays sounds through one program-wide SoundPlayer that limits bursts with a leaky bucket.
 * PlatformSound adapts a platform::Sound to the PlayableSound interface. When a sound is still
 * playing, a copy plays instead, and the copy is kept in copies_ until it ends.
 */
#include "toolkit/SoundPlayer.h"

#include "platform/TickClock.h"

#include <algorithm>

namespace Fncts {

namespace {

class PlatformSound final : public PlayableSound {
public:
    // sound_ must not be null, because every method uses it unchecked; playable() only builds this
    // adapter for a non-null sound.
    explicit PlatformSound(std::shared_ptr<platform::Sound> sound)
        : sound_(std::move(sound))
    {
    }

    bool isPlaying() const override { return sound_->isPlaying(); }
    bool play() override { return sound_->play(); }

    std::shared_ptr<PlayableSound> copy() const override
    {
        std::shared_ptr<platform::Sound> twin = sound_->copy();
        return twin ? std::make_shared<PlatformSound>(std::move(twin)) : nullptr;
    }

    qint64 durationMs() const override { return sound_->durationMs(); }

private:
    std::shared_ptr<platform::Sound> sound_;
};

} // namespace

void SoundPlayer::play(PlayableSound *sound, bool wait)
{
    auto &clock = platform::tickClock();
    // With 10 counted plays, the last at tick 100, and now at tick 137: since is 37, drained is 3,
    // and 7 remain. The remainder of the division is lost once an accepted play resets
    // TpDerTicks_.
    const qint64 since = clock.ticks() - TpDerTicks_;
    const qint64 drained = since > 0 ? since / kDrainTicks : 0;
    iNbrSon_ = int(std::max<qint64>(0, qint64(iNbrSon_) - drained));
    // A rejected play leaves TpDerTicks_ alone, so draining goes on from the last accepted play.
    if (iNbrSon_ >= kBurstLimit)
        return;
    TpDerTicks_ = clock.ticks();
    ++iNbrSon_;

    // Ended copies are pruned before the null check, so even a null call frees them.
    copies_.removeIf([](const std::shared_ptr<PlayableSound> &c) { return !c->isPlaying(); });
    if (!sound)
        return;
    try {
        PlayableSound *target = sound;
        if (sound->isPlaying()) {
            // A sound still playing is never restarted: a copy plays alongside.
            std::shared_ptr<PlayableSound> twin = sound->copy();
            if (!twin) {
                // Pushing the last tick ahead by 120 ticks holds off draining for 10 drain
                // periods.
                TpDerTicks_ += kFailureDelayTicks;
                return;
            }
            // The copy is stored before it plays, so it stays alive after this call returns.
            copies_.append(twin);
            target = twin.get();
        }
        if (!target->play()) {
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
    // A 500 ms sound gets a bound of 1500 ms; a negative duration counts as 0, which gives one
    // second.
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
    // The adapter lives in s until play returns, including the wait.
    const std::shared_ptr<PlayableSound> s = playable(sound);
    soundPlayer().play(s.get(), wait);
}

} // namespace Fncts
