#pragma once
// The rate-limited sound player: at most 50 plays in a burst (a leaky
// bucket drained by one every whole 12 ticks since the last accepted play),
// optionally waiting for the sound's end. A wait never dispatches events and
// never lasts longer than the sound's length plus one second; a sound that
// cannot play is skipped quietly.
#include "platform/Sound.h"

#include <QList>
#include <QtGlobal>

#include <memory>

namespace Fncts {

// What the player needs of a sound.
class PlayableSound {
public:
    virtual ~PlayableSound() = default;
    virtual bool isPlaying() const = 0;
    // Starts playing from the beginning; false when it cannot start. The
    // caller may then block its thread until isPlaying() turns false: the
    // sound must play somewhere that block does not hold up.
    virtual bool play() = 0;
    // An independent instance that can play alongside this one; null when
    // none can be made.
    virtual std::shared_ptr<PlayableSound> copy() const = 0;
    virtual qint64 durationMs() const = 0;
};

// The player's state, kept for the whole run by PlayT.
class SoundPlayer {
public:
    static constexpr qint64 kDrainTicks = 12;
    static constexpr int kBurstLimit = 50;
    static constexpr qint64 kFailureDelayTicks = 120;

    // Plays sound (null still counts against the limit), unless the burst
    // limit is reached. With wait, returns once the sound has ended.
    void play(PlayableSound *sound, bool wait);

    // Plays still counted against the limit.
    int burstCount() const { return iNbrSon_; }
    // Tick of the last accepted play, pushed ahead after a failed one.
    qint64 lastPlayTicks() const { return TpDerTicks_; }

private:
    void waitForEnd(const PlayableSound &sound) const;

    int iNbrSon_ = 0;
    qint64 TpDerTicks_ = 0;
    // Copies playing alongside are kept alive until they end.
    QList<std::shared_ptr<PlayableSound>> copies_;
};

// The program's player (main thread only).
SoundPlayer &soundPlayer();

void PlayT(PlayableSound *sound, bool wait);
// A sound loaded by the resources or from the user's sound folder (it plays
// on the audio thread).
void PlayT(const std::shared_ptr<platform::Sound> &sound, bool wait);

// The adapter PlayT uses for a platform sound.
std::shared_ptr<PlayableSound> playable(std::shared_ptr<platform::Sound> sound);

} // namespace Fncts
