/*
 * Checks SoundPlayer's rate limit and playback rules with FakeSound, whose start and end are read
 * from the virtual tick clock, so no audio device or real waiting is needed. Each request, even
 * one without a sound or one that fails, adds one to the player's burst counter, which drains with
 * time. A sound that is already playing is copied, and the copy is started. Waits and the hold
 * after a failed start are read back through the clock and lastPlayTicks. The last test plays a
 * shipped file for real to check that a missing output fails fast.
 */
#include "toolkit/SoundPlayer.h"

#include "support/VirtualClock.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <gtest/gtest.h>

#include <vector>

namespace {

// A FakeSound and all of its copies share this log, so a test can count plays and copies through
// the one sound it holds.
struct SoundLog {
    int plays = 0;
    int copies = 0;
};

// A sound that plays in virtual time.
class FakeSound final : public Fncts::PlayableSound {
public:
    explicit FakeSound(std::shared_ptr<SoundLog> log, qint64 lengthTicks = 30)
        : log_(std::move(log)), lengthTicks_(lengthTicks)
    {
    }

    bool isPlaying() const override
    {
        // A sound counts as playing from its start tick until lengthTicks later. A start of -1
        // means it never started, and with endsOnTime false it plays forever once started.
        return startedAt_ >= 0 && (!endsOnTime || platform::tickClock().ticks() < startedAt_ + lengthTicks_);
    }
    bool play() override
    {
        if (!canPlay)
            return false;
        // Only the start tick is recorded, and a later play restarts it.
        startedAt_ = platform::tickClock().ticks();
        ++log_->plays;
        return true;
    }
    std::shared_ptr<PlayableSound> copy() const override
    {
        if (!canCopy)
            return nullptr;
        ++log_->copies;
        // The copy shares the log, the length and endsOnTime, but it starts unplayed with canPlay
        // and canCopy reset to true.
        auto twin = std::make_shared<FakeSound>(log_, lengthTicks_);
        twin->endsOnTime = endsOnTime;
        return twin;
    }
    qint64 durationMs() const override { return platform::ticksToMs(lengthTicks_); }

    qint64 startedAt() const { return startedAt_; }

    bool canPlay = true;
    bool canCopy = true;
    bool endsOnTime = true;

private:
    std::shared_ptr<SoundLog> log_;
    qint64 lengthTicks_;
    qint64 startedAt_ = -1;
};

class SoundPlayerTest : public ::testing::Test {
protected:
    // Tests move time only through clock.clock.advance, and FakeSound reads the same ticks through
    // platform::tickClock.
    testsupport::ScopedVirtualClock clock;
    Fncts::SoundPlayer player;
    std::shared_ptr<SoundLog> log = std::make_shared<SoundLog>();
};

struct Step {
    qint64 advance; // ticks before the request
    bool none;      // a request without a sound
    // Whether this request started the sound.
    bool played;
    int burst;      // the counter afterwards
};

// Returns n copies of s with burst counting up from firstBurst, so repeat(50, s, 1) expects
// counters 1 to 50.
std::vector<Step> repeat(int n, Step s, int firstBurst)
{
    std::vector<Step> steps;
    for (int i = 0; i < n; ++i) {
        s.burst = firstBurst + i;
        steps.push_back(s);
    }
    return steps;
}

std::vector<Step> concat(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(SoundPlayerTest, BucketInVirtualTime)
{
    const struct {
        const char *name;
        std::vector<Step> steps;
    } scenarios[] = {
        {"the 51st of a burst is skipped until a drain period has passed",
         concat({repeat(50, {1, false, true, 0}, 1),
                 {{0, false, false, 50}, {11, false, false, 50}, {1, false, true, 50}, {0, false, false, 50}}})},
        {"120 ticks drain 10",
         concat({repeat(50, {0, false, true, 0}, 1), {{120, false, true, 41}}, repeat(9, {0, false, true, 0}, 42),
                 {{0, false, false, 50}}})},
        {"a long silence empties the bucket",
         concat({repeat(50, {0, false, true, 0}, 1), {{6000, false, true, 1}}})},
        {"requests without a sound count",
         concat({repeat(50, {0, true, false, 0}, 1), {{11, false, false, 50}, {1, false, true, 50}}})},
    };
    // The tables encode these rules. 50 requests fill the counter. A 12-tick gap since the last
    // play frees one place, so 120 ticks drain 10 and give 50 - 10 + 1 = 41. Requests one tick
    // apart still count 1 to 50, because each gap is shorter than a period.
    for (const auto &sc : scenarios) {
        SCOPED_TRACE(sc.name);
        // A fresh player per scenario keeps the counters from carrying over between scenarios.
        Fncts::SoundPlayer p;
        int i = 0;
        for (const Step &s : sc.steps) {
            clock.clock.advance(s.advance);
            // A new, unplayed sound for each request, so startedAt alone shows whether this
            // request played it.
            FakeSound sound(log);
            p.play(s.none ? nullptr : &sound, false);
            EXPECT_EQ(sound.startedAt() >= 0, s.played) << "request " << i;
            EXPECT_EQ(p.burstCount(), s.burst) << "request " << i;
            ++i;
        }
    }
}

TEST_F(SoundPlayerTest, APlayingSoundGetsACopyAlongside)
{
    FakeSound sound(log);
    player.play(&sound, false);
    const qint64 firstStart = sound.startedAt();
    clock.clock.advance(5);
    player.play(&sound, false);
    // The second request copies the busy sound and plays the copy: one copy, two plays, and the
    // original keeps its first start while still within its 30 ticks.
    EXPECT_EQ(log->copies, 1);
    EXPECT_EQ(log->plays, 2);
    EXPECT_EQ(sound.startedAt(), firstStart);
    EXPECT_TRUE(sound.isPlaying());
}

TEST_F(SoundPlayerTest, AFailedPlayHoldsTheDrainFor120Ticks)
{
    const struct {
        const char *name;
        bool canPlay;
        bool canCopy;
        bool alreadyPlaying;
    } cases[] = {
        {"cannot play", false, true, false},
        {"no copy of a playing sound", true, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fncts::SoundPlayer p;
        FakeSound sound(log);
        // In the copy case, a first play makes the sound busy so the next request must copy, and
        // that copy then fails.
        if (c.alreadyPlaying)
            p.play(&sound, false);
        sound.canPlay = c.canPlay;
        sound.canCopy = c.canCopy;
        const int playsBefore = log->plays;
        const int burstBefore = p.burstCount();
        const qint64 at = clock.clock.ticks();
        p.play(&sound, true);
        EXPECT_EQ(log->plays, playsBefore);
        EXPECT_EQ(p.burstCount(), burstBefore + 1);
        // A failed start moves the last play 120 ticks ahead instead of waiting, and the request
        // still counts.
        EXPECT_EQ(p.lastPlayTicks(), at + Fncts::SoundPlayer::kFailureDelayTicks);
        EXPECT_EQ(clock.clock.ticks(), at) << "no wait for a sound that did not start";

        // Nothing drains before the delay is over and one drain period more.
        clock.clock.advance(Fncts::SoundPlayer::kFailureDelayTicks + 11);
        // Being 11 ticks past the held time is under a drain period, so the count rises by one.
        // Twelve more ticks drain one place and add one, leaving the count unchanged.
        p.play(nullptr, false);
        EXPECT_EQ(p.burstCount(), burstBefore + 2);
        clock.clock.advance(12);
        p.play(nullptr, false);
        EXPECT_EQ(p.burstCount(), burstBefore + 2);
    }
}

TEST_F(SoundPlayerTest, WaitLastsUntilTheEndButNoLongerThanTheLengthPlusOneSecond)
{
    const struct {
        const char *name;
        bool endsOnTime;
        bool alreadyPlaying;
        qint64 waited;
    } cases[] = {
        {"a sound that ends", true, false, 30},
        {"a copy that ends", true, true, 30},
        {"a sound that never reports its end", false, false, 30 + 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fncts::SoundPlayer p;
        // The sound lasts 30 ticks. The copy case started 10 ticks earlier yet still waits 30, so
        // the wait follows the fresh copy. A sound that never ends is cut off at 30 + 60 ticks,
        // its length plus one second.
        FakeSound sound(log, 30);
        sound.endsOnTime = c.endsOnTime;
        if (c.alreadyPlaying) {
            p.play(&sound, false);
            clock.clock.advance(10);
        }
        const qint64 at = clock.clock.ticks();
        p.play(&sound, true);
        EXPECT_EQ(clock.clock.ticks() - at, c.waited);
    }
}

TEST(SoundPlayerRealSound, WithoutAudioOutputAPlayFailsQuicklyAndQuietly)
{
    // The shipped Bop.wav, read from the real resources folder.
    auto sound = platform::Sound::fromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/Bop.wav"));
    ASSERT_TRUE(sound);
    const bool noOutput = QMediaDevices::defaultAudioOutput().isNull();
    Fncts::SoundPlayer p;
    const auto s = Fncts::playable(sound);
    // Both a plain play and a waiting one must return within the sound's length plus two seconds.
    for (const bool wait : {false, true}) {
        QElapsedTimer timer;
        timer.start();
        const qint64 at = platform::tickClock().ticks();
        p.play(s.get(), wait);
        EXPECT_LT(timer.elapsed(), sound->durationMs() + 2000) << "wait " << wait;
        // Only without a default output is failure certain, and then the failure hold must have
        // been applied.
        if (noOutput) {
            EXPECT_GE(p.lastPlayTicks(), at + Fncts::SoundPlayer::kFailureDelayTicks) << "wait " << wait;
        }
    }
}

} // namespace
