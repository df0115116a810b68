#include "platform/Sound.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <limits>
#include <mutex>
#include <vector>

namespace platform {

// One play of a sound, shared by the thread that asked for it and the
// audio thread.
struct AudioPlay {
    std::shared_ptr<const PcmSound> pcm;
    qreal volume = 1.0;
    QAudioDevice device;
    std::promise<bool> started;     // answered once, by the audio thread
    std::atomic<bool> ended{false}; // over, stopped, failed or given up
    QElapsedTimer sinceStart;       // read by the asking thread only
};

namespace {

// How long after its nominal end a started sound still counts as playing:
// the output's buffering delays the real end a little.
constexpr qint64 kOutputLatencyMs = 250;
// The output itself is kept a little longer, so that its end is not cut.
constexpr qint64 kOutputKeptMs = 500;
// How long the asking thread waits for the audio thread to start a play.
constexpr std::chrono::milliseconds kStartAnswer{1000};
// How long the application's end waits for the audio thread to end.
constexpr qint64 kJoinMs = 2000;

// Qt 6.4 ends its connection to the sound server in a destructor run at
// the process's exit, without holding the lock of the thread that handles
// the server's messages: when the server answers just then (it answers the
// outputs closed a moment before, late on a busy machine), that thread
// works on the connection while it is taken apart, and the process crashes
// or hangs at its very end. A process that has used the audio output ends
// before that teardown instead, once everything registered to run at exit
// since its first output has run: the outputs and the audio thread are
// gone by then (shutDownAudio, as the application object is destroyed), and
// the server lets go of the connection as it closes.
void endBeforeAudioTeardown(int status, void *)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

// Called once the first output was made: Qt sets its connection up, and
// its teardown at exit, as it opens the first output.
void skipAudioTeardown()
{
    static std::once_flag once;
    std::call_once(once, [] { on_exit(endBeforeAudioTeardown, nullptr); });
}

// The thread every sound plays on, with its own event loop: the outputs
// are made, fed and deleted there, so that they keep playing while the
// thread that asked blocks, and none of them belongs to that thread.
class AudioThread final : public QThread {
public:
    AudioThread()
    {
        setObjectName(QStringLiteral("audio"));
        context_ = new QObject;
        context_->moveToThread(this);
    }

    // Has the audio thread start play; false when it could not, or did not
    // answer within kStartAnswer (the play then never starts).
    bool submit(const std::shared_ptr<AudioPlay> &play)
    {
        // An earlier start is still unanswered: the output hangs in its
        // start, and this one would only wait as long.
        if (unanswered_ > 0)
            return false;
        std::future<bool> answer = play->started.get_future();
        ++unanswered_;
        QMetaObject::invokeMethod(context_, [this, play] { begin(play); }, Qt::QueuedConnection);
        if (answer.wait_for(kStartAnswer) != std::future_status::ready) {
            play->ended = true;
            return false;
        }
        return answer.get();
    }

    void stopPlay(const std::shared_ptr<AudioPlay> &play)
    {
        if (play->ended.exchange(true))
            return; // already over
        QMetaObject::invokeMethod(context_, [this, play] { finish(play.get()); }, Qt::QueuedConnection);
    }

    // Ends every play, then the thread. False when the thread did not end
    // in time (an output that hangs): it cannot be joined then.
    bool shutDown()
    {
        quit();
        return wait(QDeadlineTimer(kJoinMs));
    }

protected:
    void run() override
    {
        exec();
        // Outputs are deleted on the thread that made them, while the
        // application still exists. Deleting one may dispatch this
        // thread's events: a start still queued is refused.
        closing_ = true;
        while (!outputs_.empty()) {
            std::unique_ptr<Output> out = std::move(outputs_.back());
            outputs_.pop_back();
            out->play->ended = true;
            out.reset();
        }
        delete context_; // with the requests still queued for it
        context_ = nullptr;
    }

private:
    // The samples of one play as its output reads them, a source that never
    // says it is at its end. When the server tells Qt 6.4's PulseAudio
    // output that its stream ran dry while its source is at its end, the
    // output asks the server to drain the stream with a pointer to itself,
    // which nothing withdraws, not even deleting the output: the server's
    // answer comes later on the connection's own thread and is delivered to
    // an output that may be gone (a crash, a few ends in a thousand on a
    // busy machine). Never at its end, the source has the output go idle
    // once it has read every sample, and that drain is never asked for; the
    // server plays what it was given all the same.
    class Samples final : public QBuffer {
    public:
        bool atEnd() const override { return false; }
    };

    // A play under way (audio thread only).
    struct Output {
        // Stopped before it is deleted: the output's destructor dispatches
        // this thread's events, and a feed still queued for an output that
        // is closed but not stopped ends the process (libpulse asserts).
        ~Output()
        {
            if (sink)
                sink->stop();
        }
        std::shared_ptr<AudioPlay> play;
        Samples buffer; // declared before the sink, which reads it until deleted
        std::unique_ptr<QAudioSink> sink;
    };

    void begin(const std::shared_ptr<AudioPlay> &play)
    {
        bool ok = false;
        if (!closing_ && !play->ended) {
            auto out = std::make_unique<Output>();
            out->play = play;
            out->buffer.setData(play->pcm->samples);
            out->buffer.open(QIODevice::ReadOnly);
            out->sink = std::make_unique<QAudioSink>(play->device, play->pcm->format);
            out->sink->setVolume(play->volume);
            out->sink->start(&out->buffer);
            skipAudioTeardown();
            // Given up by the asking thread while it started: not kept.
            ok = !out->sink->isNull() && out->sink->error() == QAudio::NoError
                && out->sink->state() != QAudio::StoppedState && !play->ended;
            if (ok) {
                // Weak: a later play may reuse the address of one gone.
                const std::weak_ptr<AudioPlay> weak = play;
                const auto end = [this, weak] {
                    if (const std::shared_ptr<AudioPlay> p = weak.lock())
                        finish(p.get());
                };
                // Stopped: the output failed or went away.
                QObject::connect(out->sink.get(), &QAudioSink::stateChanged, context_, [end](QAudio::State state) {
                    if (state == QAudio::StoppedState)
                        end();
                });
                const qint64 keptMs = std::min<qint64>(play->pcm->durationMs() + kOutputKeptMs,
                                                       std::numeric_limits<int>::max());
                QTimer::singleShot(int(keptMs), context_, end);
                outputs_.push_back(std::move(out));
            }
        }
        if (!ok)
            play->ended = true;
        --unanswered_;
        play->started.set_value(ok);
    }

    void finish(const AudioPlay *play)
    {
        const auto it = std::find_if(outputs_.begin(), outputs_.end(),
                                     [play](const std::unique_ptr<Output> &o) { return o->play.get() == play; });
        if (it == outputs_.end())
            return;
        std::unique_ptr<Output> out = std::move(*it);
        outputs_.erase(it);
        out->play->ended = true;
        out.reset(); // may dispatch this thread's events: no iterator is held
    }

    QObject *context_ = nullptr; // lives on the audio thread
    std::atomic<int> unanswered_{0};
    // Audio thread only:
    std::vector<std::unique_ptr<Output>> outputs_;
    bool closing_ = false;
};

std::mutex audioMutex;
AudioThread *audio = nullptr;
bool audioClosed = false;

// Called as the application object is destroyed.
void shutDownAudio()
{
    AudioThread *thread = nullptr;
    {
        const std::lock_guard lock(audioMutex);
        thread = std::exchange(audio, nullptr);
        audioClosed = true;
    }
    if (!thread)
        return;
    if (thread->shutDown()) {
        delete thread;
        return;
    }
    // Joining a thread held in the output would hang the end of the
    // program: it is left to the process's end instead.
    std::fputs("Quillamorant: the audio output did not end in time\n", stderr);
}

// The audio thread, started on first use while the application exists.
AudioThread *audioThread(bool start)
{
    const std::lock_guard lock(audioMutex);
    if (!audio && start && !audioClosed && QCoreApplication::instance()) {
        audio = new AudioThread;
        audio->start();
        qAddPostRoutine(shutDownAudio);
    }
    return audio;
}

} // namespace

Sound::Sound(QString path, WavInfo info, std::shared_ptr<const PcmSound> pcm)
    : path_(std::move(path)), info_(info), pcm_(std::move(pcm))
{
}

// A play under way goes on to its end: it belongs to the audio thread.
Sound::~Sound() = default;

std::shared_ptr<Sound> Sound::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    auto pcm = std::make_shared<const PcmSound>(decodeWav(bytes));
    if (pcm->isNull())
        return nullptr;
    return std::shared_ptr<Sound>(new Sound(path, parseWav(bytes), std::move(pcm)));
}

void Sound::setVolume(int volume)
{
    volume_ = std::clamp(volume, 0, 100);
}

bool Sound::play()
{
    stop();
    if (!QCoreApplication::instance())
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return false;
    AudioThread *thread = audioThread(true);
    if (!thread)
        return false;
    auto play = std::make_shared<AudioPlay>();
    play->pcm = pcm_;
    play->volume = qreal(volume_) / 100.0;
    play->device = device;
    if (!thread->submit(play))
        return false;
    play->sinceStart.start();
    play_ = std::move(play);
    return true;
}

bool Sound::isPlaying() const
{
    // The end is also judged by the length: a caller that waits without
    // dispatching events must not depend on the output's word.
    return play_ && !play_->ended && play_->sinceStart.elapsed() < durationMs() + kOutputLatencyMs;
}

void Sound::stop()
{
    if (!play_)
        return;
    if (AudioThread *thread = audioThread(false))
        thread->stopPlay(play_);
    play_->ended = true;
    play_.reset();
}

std::shared_ptr<Sound> Sound::copy() const
{
    std::shared_ptr<Sound> twin(new Sound(path_, info_, pcm_));
    twin->volume_ = volume_;
    return twin;
}

BeepHandler soundBeepHandler(std::shared_ptr<Sound> sound)
{
    if (!sound)
        return {};
    // Copies stay alive while they play; finished ones are dropped.
    auto copies = std::make_shared<std::vector<std::shared_ptr<Sound>>>();
    return [sound, copies] {
        std::erase_if(*copies, [](const std::shared_ptr<Sound> &s) { return !s->isPlaying(); });
        if (!sound->isPlaying()) {
            sound->play();
            return;
        }
        if (auto twin = sound->copy()) {
            if (twin->play())
                copies->push_back(std::move(twin));
        }
    };
}

} // namespace platform
