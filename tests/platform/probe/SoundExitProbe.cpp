// A program that plays the built-in sounds, for the sound tests, which run
// it in processes of their own: a process picks its audio output once, at
// its first sound, and its end is what they look at.
//
//   sound_exit_probe
//       starts every built-in sound and ends at once, while the sounds are
//       still starting or playing;
//   sound_exit_probe NAME VOLUME ALONGSIDE
//       plays the built-in sound NAME at VOLUME, and a copy of it alongside
//       when ALONGSIDE is 1, waits for the end as the program does (without
//       dispatching any event) and prints one line:
//       "STARTED COPY_STARTED COPY_AFTER_MS WAITED_MS LENGTH_MS", where
//       COPY_AFTER_MS is how long after the sound's start the copy's came
//       and WAITED_MS how long the wait lasted from the last start (the
//       time a start takes is left out: it grows with the machine's load).
#include "platform/Sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<platform::Sound> builtIn(const QString &name)
{
    return platform::Sound::fromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Resources/") + name
                                     + QStringLiteral(".wav"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::vector<std::shared_ptr<platform::Sound>> sounds;
        for (const char *name : {"Bop", "Msg", "Glass_t", "TuutTuut", "Whit", "Zoum", "Mail_Sent_t", "ErreurDG", "Beep"}) {
            auto sound = builtIn(QLatin1String(name));
            if (!sound)
                return 2;
            sound->play();
            sounds.push_back(std::move(sound));
        }
        return 0;
    }
    if (args.size() != 3)
        return 2;
    const auto sound = builtIn(args.at(0));
    if (!sound)
        return 2;
    sound->setVolume(args.at(1).toInt());
    const auto twin = sound->copy();
    const bool started = sound->play();
    QElapsedTimer timer;
    timer.start();
    const bool twinStarted = args.at(2) == QLatin1String("1") && twin->play();
    const qint64 copyAfter = twinStarted ? timer.restart() : 0;
    while (sound->isPlaying() || twin->isPlaying()) {
    }
    std::printf("%d %d %lld %lld %lld\n", int(started), int(twinStarted), static_cast<long long>(copyAfter),
                static_cast<long long>(timer.elapsed()), static_cast<long long>(sound->durationMs()));
    return 0;
}
