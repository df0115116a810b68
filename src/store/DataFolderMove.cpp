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

bool copyFolderTree(const FileItem &from, const FileItem &to)
{
    namespace fs = std::filesystem;
    if (!from.isDir() || to.exists())
        return false;
    std::error_code ec;
    fs::copy(fsPath(from), fsPath(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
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

Outcome failedToPlace(const FolderMove &m)
{
    return {false, filled(Localisation::Txt_DeplPrefEchec(), {shown(m.DossPrefDest)})};
}

// The move or the copy, once the user chose it.
Outcome moveOrCopy(const FolderMove &m, int answer, const FolderSteps &steps)
{
    if (!Fncts::PasNil_Existe_Alias(m.DossPrefDest, true))
        return failedToPlace(m);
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
    if (answer == Move && !mayTakeAway(source))
        return {false, filled(Localisation::Txt_DeplPrefImposs(), {shown(m.DossPrefSrc)})};

    const qint64 sourceCount = steps.countVisible(real);
    const FileItem copy = hiddenName(m.DossPrefDest, m.NomPrefDest, kCopyTag);
    const FileItem target = m.DossPrefDest.child(m.NomPrefDest);
    FileItem kept;
    bool placed = steps.copyTree(real, copy) && copy.isDir() && sourceCount > 0
        && steps.countVisible(copy) == sourceCount;
    if (placed && target.exists()) {
        kept = keptName(m.DossPrefDest, m.NomPrefDest);
        if (!steps.rename(target, kept.name())) {
            kept = FileItem();
            placed = false;
        }
    }
    placed = placed && steps.rename(copy, m.NomPrefDest);
    FileItem gone;
    if (placed && answer == Move) {
        if (!source.exists()) {
            if (wasLink)
                report(QStringLiteral("DeplDossPref"), QStringLiteral("It should exist : ") + shown(source));
        } else {
            gone = hiddenName(m.DossPrefSrc, m.NomPrefSrc, kGoneTag);
            if (!steps.rename(source, gone.name())) {
                // The source stays where it is: the copy goes back out of
                // the way.
                steps.rename(target, copy.name());
                placed = false;
            }
        }
    }
    if (!placed) {
        if (!kept.isNull())
            steps.rename(kept, m.NomPrefDest);
        if (copy.exists())
            steps.removeTree(copy);
        return failedToPlace(m);
    }
    Fncts::DossierPref = target;
    if (!gone.isNull())
        removeLeftover(gone, steps);

    Outcome done{true, {}};
    if (!kept.isNull()) {
        done.told = filled(Localisation::Txt_DeplPrefConserve(),
                           {m.NomPrefDest, shown(m.DossPrefDest), kept.name()});
    }
    return done;
}

} // namespace

FolderSteps FolderSteps::real()
{
    return {copyFolderTree, [](const FileItem &f) { return Fncts::CountVis_fSH(f); },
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
