#include "store/DataFolderMove.h"

#include "platform/InternalError.h"
#include "store/DataFolder.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QFile>
#include <QRandomGenerator>

#include <exception>
#include <filesystem>
#include <system_error>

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

// A free hidden name of the program's own in folder, for a step of the move.
FileItem freeName(const FileItem &folder, const QString &base, const char *what)
{
    for (;;) {
        const FileItem item = folder.child(QStringLiteral(".%1.%2-%3")
                                               .arg(base, QLatin1String(what))
                                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        if (!item.exists())
            return item;
    }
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

// Puts the checked copy in place as name in folder. An item already bearing
// that name (only ever one of the program's own fixed names) is set aside
// first and removed once the copy stands there; should the copy not take
// the name, that item gets it back.
bool putInPlace(const FileItem &copy, const FileItem &folder, const QString &name, const FolderSteps &steps)
{
    const FileItem target = folder.child(name);
    FileItem aside;
    if (target.exists()) {
        aside = freeName(folder, name, "old");
        if (!steps.rename(target, aside.name()))
            return false;
    }
    if (!steps.rename(copy, name)) {
        if (!aside.isNull())
            steps.rename(aside, name);
        return false;
    }
    if (!aside.isNull())
        steps.removeTree(aside);
    return true;
}

void report(const QString &routine, const QString &details = {})
{
    platform::reportToAuthors(routine, details, platform::ReportForm::Blank);
}

// Steps 5 to 14 once the user chose to move or copy: true on success.
bool moveOrCopy(const FolderMove &m, int answer, const FolderSteps &steps)
{
    if (!Fncts::PasNil_Existe_Alias(m.DossPrefDest, true))
        return false;
    const bool wasLink = Fncts::DossierPref.isSymLink();
    const FileItem real = Fncts::GetItemMoT_f(Fncts::DossierPref, true);
    if (real.isNull())
        throw std::runtime_error("the data folder leads nowhere");
    if (real.isSymLink())
        report(QStringLiteral("DeplDossPref"), QStringLiteral("DossPrefReel shouldn't be an alias !"));
    if (answer != Move && answer != Copy) {
        Fncts::BeepNbT(1);
        report(QStringLiteral("DeplDossPref"), QStringLiteral("rep = %1").arg(answer));
        return false;
    }

    const qint64 sourceCount = steps.countVisible(real);
    const FileItem copy = freeName(m.DossPrefDest, m.NomPrefDest, "copy");
    const bool done = steps.copyTree(real, copy) && copy.isDir() && sourceCount > 0
        && steps.countVisible(copy) == sourceCount && putInPlace(copy, m.DossPrefDest, m.NomPrefDest, steps);
    if (!done) {
        if (copy.exists())
            steps.removeTree(copy);
        return false;
    }
    Fncts::DossierPref = m.DossPrefDest.child(m.NomPrefDest);

    if (answer == Move) {
        const FileItem source = m.DossPrefSrc.child(m.NomPrefSrc);
        if (!wasLink) {
            // The data folder itself, under its own fixed name (step 2
            // checked that it is this item).
            if (source.exists())
                steps.removeTree(source);
        } else {
            // The link goes; the folder it led to stays where it is.
            if (!source.exists())
                report(QStringLiteral("DeplDossPref"), QStringLiteral("It should exist : ") + shown(source));
            steps.removeTree(source);
        }
    }
    return true;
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
    bool failed = false;
    if (answer != Cancel) {
        try {
            failed = !moveOrCopy(m, answer, steps);
        } catch (const std::exception &) {
            Fncts::BeepNbT(3);
            report(QStringLiteral("DeplDossPref, Exception Error while moving Prefs folder!"));
            return;
        }
    }
    if (failed) {
        Fncts::BeepNbT(1);
    } else if (!Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true)) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("PrefsClose, problem with Prefs folder!"));
    }
}

} // namespace store
