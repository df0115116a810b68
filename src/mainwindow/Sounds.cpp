#include "mainwindow/Sounds.h"

#include "platform/InternalError.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/SoundPlayer.h"

#include <algorithm>

namespace mainwindow {

namespace {

// In the order the names are compared and the volume is set; each is read
// from the resource file of its name followed by ".wav".
const char *const kBuiltIn[] = {"Bop", "Msg", "Glass_t", "TuutTuut", "Whit", "Zoum", "Mail_Sent_t", "ErreurDG"};

constexpr int kDefaultVolume = 80;

} // namespace

const QStringList &SonExt()
{
    static const QStringList ext{QStringLiteral(".aif"), QStringLiteral(".aiff"), QStringLiteral(".sfil"),
                                 QStringLiteral(".wav"), QStringLiteral(".mp3"),  QStringLiteral(".aac")};
    return ext;
}

SoundBox::SoundBox(SoundPtr beep)
    : player([](const SoundPtr &sound, bool wait) { Fncts::PlayT(sound, wait); })
    , beep_(std::move(beep))
{
}

int SoundBox::DefVolSon(int volume, bool set)
{
    if (!set)
        return VolSon;
    VolSon = volume >= 0 && volume <= 100 ? volume : kDefaultVolume;
    for (const char *name : kBuiltIn) {
        if (const SoundPtr s = builtIn(QLatin1String(name)))
            s->setVolume(VolSon);
    }
    // The beep is one of the program's sounds too.
    if (beep_)
        beep_->setVolume(VolSon);
    return VolSon;
}

bool SoundBox::isBuiltInName(const QString &name)
{
    return std::any_of(std::begin(kBuiltIn), std::end(kBuiltIn),
                       [&name](const char *b) { return name == QLatin1String(b); });
}

SoundBox::SoundPtr SoundBox::builtIn(const QString &name)
{
    for (size_t i = 0; i < sounds_.size(); ++i) {
        if (name != QLatin1String(kBuiltIn[i]))
            continue;
        if (!read_[i]) {
            read_[i] = true;
            sounds_[i] = Resources::readSound(Resources::filePath(name + QStringLiteral(".wav")));
        }
        return sounds_[i];
    }
    return nullptr;
}

platform::FileItem SoundBox::userSoundFile(const platform::FileItem &folder, const QString &name)
{
    if (folder.isNull() || name.isEmpty())
        return {};
    QStringList candidates{name};
    for (const QString &ext : SonExt())
        candidates.append(name + ext);
    for (const QString &candidate : std::as_const(candidates)) {
        const platform::FileItem found = folder.child(candidate);
        if (found.isNull() || !found.exists())
            continue;
        if (!found.isSymLink())
            return found;
        // A link counts only when it leads to an item that is no link.
        const platform::FileItem target = Fncts::GetItemMoT_f(found, true);
        if (target.isNull() || target.isSymLink())
            return {};
        return target;
    }
    return {};
}

void SoundBox::JouerSon(const QString &name, bool wait)
{
    if (!folderKnown_) {
        // Worked out once for the whole run, whether or not it exists now.
        folderKnown_ = true;
        const platform::FileItem base = Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true)
            ? Fncts::GetItemMoT_f(Fncts::DossierPref, true)
            : platform::FileItem(Resources::folder());
        DossierSons_ = base.isNull() ? platform::FileItem() : base.child(QString::fromUtf16(kUserSoundFolderName));
    }
    if (Fncts::PasNil_Existe_Alias(DossierSons_, true)) {
        const platform::FileItem folder = Fncts::GetItemMoT_f(DossierSons_, true);
        const platform::FileItem file = userSoundFile(folder, name);
        if (!file.isNull()) {
            // A file that is no readable sound gives way to the built-in one.
            if (const SoundPtr sound = platform::Sound::fromFile(file.path())) {
                sound->setVolume(DefVolSon(-1, false));
                player(sound, wait);
                return;
            }
        }
    }
    if (!isBuiltInName(name)) {
        platform::reportToAuthors(QStringLiteral("JouerSon"),
                                  QStringLiteral("The sound '") + name + QStringLiteral("' can't be founded !"),
                                  platform::ReportForm::Comma);
        return;
    }
    player(builtIn(name), wait);
}

} // namespace mainwindow
