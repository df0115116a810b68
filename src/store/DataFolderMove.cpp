#include "store/DataFolderMove.h"

#include "platform/InternalError.h"
#include "platform/SpecialFolders.h"
#include "store/DataFolder.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <exception>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

using platform::FileItem;

enum Answer { Move = 1, Cancel = 2, Copy = 3 };

std::filesystem::path fsPath(const FileItem &item)
{
    return std::filesystem::path(QFile::encodeName(item.path()).toStdString());
}

// Two items are one place when their paths, each ending in "/", are equal.
bool samePlace(const FileItem &a, const FileItem &b)
{
    auto withSlash = [](QString p) { return p.endsWith(u'/') ? p : p + u'/'; };
    return !a.isNull() && !b.isNull() && withSlash(a.path()) == withSlash(b.path());
}

QString shown(const FileItem &item)
{
    return Fncts::AbsPath_f(item, true);
}

// The tags of the hidden names a move gives its items for a moment.
constexpr QLatin1String kCopyTag("copy");
constexpr QLatin1String kGoneTag("gone");
constexpr int kTagDigits = 8;

// A free hidden name of the program's own in folder for an item of the
// move: ".<base>.<tag>-<8 hex digits>".
FileItem hiddenName(const FileItem &folder, const QString &base, QLatin1String tag)
{
    for (;;) {
        const FileItem item = folder.child(QStringLiteral(".%1.%2-%3")
                                               .arg(base, tag)
                                               .arg(QRandomGenerator::global()->generate(), kTagDigits, 16,
                                                    QLatin1Char('0')));
        if (!item.exists())
            return item;
    }
}

// Whether name is one that hiddenName gives, for one of the data folder's
// three fixed names.
bool isMoveLeftover(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(%1|%2|%3)\\.(%4|%5)-[0-9a-f]{%6}$")
            .arg(QRegularExpression::escape(QString::fromUtf16(kPortableFolderName)),
                 QRegularExpression::escape(QString::fromUtf16(kPortableLinkName)),
                 QRegularExpression::escape(QString::fromUtf16(Fncts::kDataFolderName)), kCopyTag, kGoneTag)
            .arg(kTagDigits));
    return pattern.match(name).hasMatch();
}

// The free name under which an item found where the data folder goes is
// kept: "<name> (ancien)", else "<name> (ancien 2)", and so on. None of
// them is a name the start-up takes.
FileItem keptName(const FileItem &folder, const QString &name)
{
    for (int n = 1;; ++n) {
        const FileItem item = folder.child(n == 1 ? QStringLiteral("%1 (ancien)").arg(name)
                                                  : QStringLiteral("%1 (ancien %2)").arg(name).arg(n));
        if (!item.exists())
            return item;
    }
}

// Whether the folder holding item lets it be renamed (and so removed).
bool mayTakeAway(const FileItem &item)
{
    return ::access(QFile::encodeName(item.parent().path()).constData(), W_OK | X_OK) == 0;
}

// Copies the plain file from to to, which does not exist, with mode.
CopyEnd copyFile(const std::filesystem::path &from, const std::filesystem::path &to, mode_t mode)
{
    // Not blocking: should a pipe take the file's place meanwhile.
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return CopyEnd::SourceUnread;
    const int out = Fncts::CreateNewFile(QByteArray::fromStdString(to.native()), mode);
    CopyEnd end = out < 0 ? CopyEnd::TargetUnwritten : CopyEnd::Copied;
    char buffer[64 * 1024];
    while (end == CopyEnd::Copied) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            break;
        if (n < 0)
            end = CopyEnd::SourceUnread;
        else if (!Fncts::WriteAll(out, QByteArrayView(buffer, n)))
            end = CopyEnd::TargetUnwritten;
    }
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && end == CopyEnd::Copied)
        end = CopyEnd::TargetUnwritten;
    return end;
}

// Copies the item from (a link not followed) to to, which does not exist,
// telling which side failed.
CopyEnd copyItem(const std::filesystem::path &from, const std::filesystem::path &to)
{
    namespace fs = std::filesystem;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0)
        return CopyEnd::SourceUnread;
    const mode_t mode = st.st_mode & 07777;
    std::error_code ec;
    if (S_ISREG(st.st_mode))
        return copyFile(from, to, mode);
    if (S_ISLNK(st.st_mode)) {
        const fs::path target = fs::read_symlink(from, ec);
        if (ec)
            return CopyEnd::SourceUnread;
        fs::create_symlink(target, to, ec);
        return ec ? CopyEnd::TargetUnwritten : CopyEnd::Copied;
    }
    // A pipe, a socket or a device holds nothing a copy could take.
    if (!S_ISDIR(st.st_mode))
        return CopyEnd::SourceUnread;
    // The folder is the user's alone while it fills, and gets its own
    // permissions after (a read-only one too).
    if (::mkdir(to.c_str(), S_IRWXU) != 0)
        return CopyEnd::TargetUnwritten;
    fs::directory_iterator it(from, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const CopyEnd made = copyItem(it->path(), to / it->path().filename());
        if (made != CopyEnd::Copied)
            return made;
    }
    if (ec)
        return CopyEnd::SourceUnread;
    return ::chmod(to.c_str(), mode) == 0 ? CopyEnd::Copied : CopyEnd::TargetUnwritten;
}

CopyEnd copyFolderTree(const FileItem &from, const FileItem &to)
{
    if (!from.isDir())
        return CopyEnd::SourceUnread;
    if (to.exists())
        return CopyEnd::TargetUnwritten;
    return copyItem(fsPath(from), fsPath(to));
}

// Removes an item the move no longer needs; what of it cannot be removed is
// named on stderr, and the next start tries again.
void removeLeftover(const FileItem &item, const FolderSteps &steps)
{
    if (!steps.removeTree(item))
        qWarning("Quillamorant: could not remove all of %s", qPrintable(item.path()));
}

// A text of the program with its value markers filled in, in order.
QString filled(const QString &text, const QStringList &values)
{
    QString out = Fncts::FracTexte(text, 1);
    for (int i = 0; i < values.size(); ++i)
        out += values[i] + Fncts::FracTexte(text, i + 2);
    return out;
}

// A box with the single button "Ok".
void tell(const QString &text, Fncts::DialogIcon icon)
{
    Fncts::AskDialogBox({text, QString(), Localisation::Btn_Ok(), QString(), QString(), icon});
}

void report(const QString &routine, const QString &details = {})
{
    platform::reportToAuthors(routine, details, platform::ReportForm::Blank);
}

// How a move or copy ended, and what the user is to be told.
struct Outcome {
    bool done = false;
    QString told;
};

// A failure, told with the folder where it happened.
Outcome failed(const QString &text, const FileItem &place)
{
    return {false, filled(text, {shown(place)})};
}

// The move or the copy, once the user chose it.
Outcome moveOrCopy(const FolderMove &m, int answer, const FolderSteps &steps)
{
    if (!Fncts::PasNil_Existe_Alias(m.DossPrefDest, true))
        return failed(Localisation::Txt_DeplPrefEchec(), m.DossPrefDest);
    const bool wasLink = Fncts::DossierPref.isSymLink();
    const FileItem real = Fncts::GetItemMoT_f(Fncts::DossierPref, true);
    if (real.isNull())
        throw std::runtime_error("the data folder leads nowhere");
    if (real.isSymLink())
        report(QStringLiteral("DeplDossPref"), QStringLiteral("DossPrefReel shouldn't be an alias !"));
    if (answer != Move && answer != Copy) {
        Fncts::BeepNbT(1);
        report(QStringLiteral("DeplDossPref"), QStringLiteral("rep = %1").arg(answer));
        return {};
    }
    // The data folder itself under its fixed name (checked before the
    // question), or the portable link, whose folder stays where it is.
    const FileItem source = m.DossPrefSrc.child(m.NomPrefSrc);
    // A source that could not leave its place would stay there, whole or
    // emptied, and be taken again at the next start.
    const Outcome cannotLeave = failed(Localisation::Txt_DeplPrefImposs(), m.DossPrefSrc);
    if (answer == Move && !mayTakeAway(source))
        return cannotLeave;
    const Outcome unread = failed(Localisation::Txt_DeplPrefIllisible(), real);
    const qint64 sourceCount = steps.countVisible(real);
    if (sourceCount <= 0)
        return unread;

    const FileItem copy = hiddenName(m.DossPrefDest, m.NomPrefDest, kCopyTag);
    const FileItem target = m.DossPrefDest.child(m.NomPrefDest);
    Outcome failure = failed(Localisation::Txt_DeplPrefEchec(), m.DossPrefDest);
    FileItem kept;
    bool inPlace = false; // the copy bears the destination's name
    FileItem gone;
    const bool done = [&] {
        const CopyEnd copied = steps.copyTree(real, copy);
        if (copied == CopyEnd::SourceUnread)
            failure = unread;
        // The copy's contents reach the disk before any name leads to it.
        if (copied != CopyEnd::Copied || !copy.isDir() || steps.countVisible(copy) != sourceCount
            || !steps.syncFileSystem(copy))
            return false;
        if (target.exists()) {
            kept = keptName(m.DossPrefDest, m.NomPrefDest);
            if (!steps.rename(target, kept.name())) {
                kept = FileItem();
                return false;
            }
        }
        inPlace = steps.rename(copy, m.NomPrefDest);
        // The copy stands under its name on the disk before the source
        // leaves its own.
        if (!inPlace || !steps.syncFolder(m.DossPrefDest))
            return false;
        if (answer != Move)
            return true;
        if (!source.exists()) {
            if (wasLink)
                report(QStringLiteral("DeplDossPref"), QStringLiteral("It should exist : ") + shown(source));
            return true;
        }
        gone = hiddenName(m.DossPrefSrc, m.NomPrefSrc, kGoneTag);
        if (!steps.rename(source, gone.name())) {
            gone = FileItem();
            failure = cannotLeave;
            return false;
        }
        return true;
    }();
    if (!done) {
        // The source stays where it is: the copy goes back out of the way,
        // and what stood in the way comes back.
        if (inPlace)
            steps.rename(target, copy.name());
        if (!kept.isNull())
            steps.rename(kept, m.NomPrefDest);
        if (copy.exists())
            steps.removeTree(copy);
        return failure;
    }
    Fncts::DossierPref = target;
    // The source is removed only once its leaving is on the disk: a removal
    // that got there first would leave it emptied under its fixed name.
    // Else the next start removes it.
    if (!gone.isNull()) {
        if (steps.syncFolder(m.DossPrefSrc))
            removeLeftover(gone, steps);
        else
            qWarning("Quillamorant: %s is left for the next start", qPrintable(gone.path()));
    }

    Outcome outcome{true, {}};
    if (!kept.isNull()) {
        outcome.told = filled(Localisation::Txt_DeplPrefConserve(),
                              {m.NomPrefDest, shown(m.DossPrefDest), kept.name()});
    }
    return outcome;
}

} // namespace

FolderSteps FolderSteps::real()
{
    return {copyFolderTree,
            [](const FileItem &f) { return Fncts::CountVis_fSH(f); },
            [](const FileItem &item) { return Fncts::SyncFileSystemOf(item); },
            [](const FileItem &folder) { return Fncts::SyncFolder(folder); },
            [](const FileItem &item, const QString &name) { return item.rename(name); },
            [](const FileItem &item) { return !Fncts::RemoveFileOrFolder(item); }};
}

DataPlace dataPlace(const FileItem &DossierPref, const FileItem &programFolder)
{
    if (DossierPref == programFolder.child(QString::fromUtf16(kPortableFolderName)))
        return DataPlace::PortableFolder;
    if (DossierPref == programFolder.child(QString::fromUtf16(kPortableLinkName)))
        return DataPlace::PortableLink;
    return DataPlace::Elsewhere;
}

std::optional<FolderMove> moveFor(bool portable, DataPlace place, const FileItem &programFolder,
                                  const FileItem &applicationData)
{
    const QString appDataName = QString::fromUtf16(Fncts::kDataFolderName);
    if (portable) {
        if (place != DataPlace::Elsewhere)
            return std::nullopt;
        return FolderMove{applicationData, appDataName, programFolder, QString::fromUtf16(kPortableFolderName)};
    }
    switch (place) {
    case DataPlace::PortableFolder:
        return FolderMove{programFolder, QString::fromUtf16(kPortableFolderName), applicationData, appDataName};
    case DataPlace::PortableLink:
        return FolderMove{programFolder, QString::fromUtf16(kPortableLinkName), applicationData, appDataName};
    case DataPlace::Elsewhere:
        break;
    }
    return std::nullopt;
}

void DeplDossPref(const FolderMove &m, const FolderSteps &steps)
{
    Fncts::BeepNbT(1);
    const FileItem named = m.DossPrefSrc.child(m.NomPrefSrc);
    if (!samePlace(Fncts::DossierPref, named)) {
        report(QStringLiteral("DeplDossPref B"), QStringLiteral("DossierPref : ") + shown(Fncts::DossierPref)
                                                     + QStringLiteral("\n DossPrefSrc+NomPrefSrc : ") + shown(named));
        return;
    }
    const int answer = Fncts::AskDialogBox({Localisation::Txt_CopierOuDeplPref(),
                                            Localisation::Txt_CopierOuDeplPref_HT(), Localisation::Btn_Deplacer(),
                                            Localisation::Btn_Annuler(), Localisation::Btn_Copier(),
                                            Fncts::DialogIcon::Information});
    Outcome outcome{true, {}};
    if (answer != Cancel) {
        try {
            outcome = moveOrCopy(m, answer, steps);
        } catch (const std::exception &) {
            Fncts::BeepNbT(3);
            report(QStringLiteral("DeplDossPref, Exception Error while moving Prefs folder!"));
            return;
        }
    }
    if (!outcome.done) {
        Fncts::BeepNbT(1);
        // The desktop may have no sound: a failure is also told in words.
        if (!outcome.told.isEmpty())
            tell(outcome.told, Fncts::DialogIcon::Caution);
        return;
    }
    if (!Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true)) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("PrefsClose, problem with Prefs folder!"));
    }
    if (!outcome.told.isEmpty())
        tell(outcome.told, Fncts::DialogIcon::Information);
}

void removeMoveLeftovers(const FileItem &programFolder, const FileItem &applicationData)
{
    const FolderSteps steps = FolderSteps::real();
    for (const FileItem &folder : {programFolder, applicationData}) {
        if (folder.isNull())
            continue;
        for (const FileItem &item : folder.children().value_or(QList<FileItem>())) {
            if (isMoveLeftover(item.name()))
                removeLeftover(item, steps);
        }
    }
}

void removeMoveLeftovers()
{
    removeMoveLeftovers(Fncts::RetDossCetApp(), platform::SpecialFolders::applicationData());
}

} // namespace store
