#pragma once
// The program's sounds. Eight events are marked by a short sound, each
// played by name: "Bop", "Msg", "Glass_t", "TuutTuut", "Whit", "Zoum",
// "Mail_Sent_t" and "ErreurDG". Each has a built-in version beside the
// program; the user may replace any of them by a file of the same name
// (bare, or with one of the extensions of SonExt) in the folder
// "QuillamorantSounds" of the data folder. Every sound goes through the
// rate-limited player, and the program's one volume applies to all of them
// and to the beep.
//
// The user's file is read as a WAV sound; a file that cannot be read so
// (another format, a damaged file) gives way to the built-in sound.
#include "platform/FileItem.h"
#include "platform/Sound.h"
#include "toolkit/SoundPort.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace mainwindow {

inline constexpr char16_t kUserSoundFolderName[] = u"QuillamorantSounds";

// The extensions tried after a sound's bare name, in their order.
const QStringList &SonExt();

// The built-in sounds are read from the resources folder at their first
// use and kept by the box for the rest of the run, so that a volume set on
// one holds for every later play of it. The box, not a static, owns them:
// they go with the main window, while the application still exists.
class SoundBox : public SoundPort {
public:
    using SoundPtr = std::shared_ptr<platform::Sound>;
    // Hands a sound to the player (Fncts::PlayT unless a test installs
    // another one); with wait the call returns once it has played.
    using Player = std::function<void(const SoundPtr &sound, bool wait)>;

    // beep: the sound the program beeps with, which takes the volume too
    // (none: the beep is not the box's).
    explicit SoundBox(SoundPtr beep = nullptr);

    Player player;

    // The program's volume (App.DefVolSon): with set, it becomes volume, or
    // 80 when volume lies outside 0..100, and the built-in sounds and the
    // beep take it. Returns the volume in force: 0 until the first set.
    int DefVolSon(int volume, bool set);

    // Plays the named sound (WinMain.JouerSon): the user's file when there
    // is one, else the built-in sound. A name that is none of the eight and
    // has no user file is reported as a program error; nothing plays.
    void JouerSon(const QString &name, bool wait) override;

    // The user sound folder as the first sound worked it out (the item
    // itself, a link kept as a link); none before the first sound.
    const platform::FileItem &DossierSons() const { return DossierSons_; }

    // Whether name is one of the eight sounds.
    static bool isBuiltInName(const QString &name);
    // The built-in sound of one of the eight names (read at its first use);
    // nullptr for another name or a file that cannot be read.
    SoundPtr builtIn(const QString &name);
    const SoundPtr &beepSound() const { return beep_; }
    // The user's file for name in folder: the first of the bare name and
    // the name with each extension of SonExt that is there (taken without
    // following a link; a link is then followed, and one that leads nowhere
    // or to another link gives none). None when there is no such file.
    static platform::FileItem userSoundFile(const platform::FileItem &folder, const QString &name);

private:
    bool folderKnown_ = false;
    platform::FileItem DossierSons_;
    int VolSon = 0;
    SoundPtr beep_;
    // The eight sounds in their order, each read once (a failure included).
    std::array<SoundPtr, 8> sounds_;
    std::array<bool, 8> read_{};
};

} // namespace mainwindow
