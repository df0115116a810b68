#include "toolkit/FileHelpers.h"

#include "platform/SpecialFolders.h"
#include "toolkit/Fncts.h"

#include "platform/InternalError.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace Fncts {

using platform::FileItem;

namespace {

const QString kOlderFolderName = QStringLiteral("Quillamorant");

// name in folder; with follow a link gives its final target, none when it
// leads nowhere.
FileItem lookUp(const FileItem &folder, const QString &name, bool follow)
{
    const FileItem item = folder.child(name);
    if (follow && item.isSymLink())
        return item.resolved();
    return item;
}

bool isCleanComponent(const QString &c)
{
    return !c.isEmpty() && c != QLatin1String(".") && c != QLatin1String("..");
}

class RealDesktop final : public Desktop {
public:
    void showInFileManager(const QUrl &item, std::function<void()> failed) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            failed();
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{item.toString(QUrl::FullyEncoded)} << QString();
        // Asynchronous: the main thread never waits for the file manager.
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [failed = std::move(failed)](QDBusPendingCallWatcher *w) {
                             if (w->isError())
                                 failed();
                             w->deleteLater();
                         });
    }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

Desktop *g_desktop = nullptr;

} // namespace

Desktop &desktop()
{
    static RealDesktop real;
    return g_desktop ? *g_desktop : static_cast<Desktop &>(real);
}

Desktop *setDesktop(Desktop *d)
{
    Desktop *old = g_desktop;
    g_desktop = d;
    return old;
}

bool IsPackage_f(const FileItem &)
{
    return false;
}

bool DossPasPack_f(const FileItem &item)
{
    return item.isDir() && !IsPackage_f(item);
}

FileItem RetDossCetApp()
{
    return platform::SpecialFolders::programFolder();
}

FileItem GetItemMoT_f(const FileItem &item, bool follow)
{
    if (item.isNull())
        return {};
    if (item.isRoot())
        return item.exists() ? FileItem(item.url().toLocalFile()) : FileItem();
    const FileItem found = lookUp(item.parent(), item.name(), follow);
    if (follow && item.isSymLink()) {
        // Paths are case-sensitive here: only the very same path is "itself".
        if (found.isNull() || !found.exists() || found.url() == item.url())
            return {};
    }
    return found;
}

bool PasNil_Existe_Alias(const FileItem &item, bool follow)
{
    if (item.isNull() || !item.exists())
        return false;
    if (follow && item.isSymLink())
        return !GetItemMoT_f(item, true).isNull();
    return true;
}

QString AbsPath_f(const FileItem &item, bool folderEnd)
{
    if (item.isNull())
        return {};
    QString text = item.path();
    if (folderEnd && !item.isRoot() && DossPasPack_f(item))
        text += QLatin1Char('/');
    return text;
}

FileItem GetFitemAbsPath(const QString &pathText, bool follow)
{
    if (!pathText.startsWith(QLatin1Char('/')))
        return {};
    QString rest = pathText.mid(1);
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    FileItem folder(QStringLiteral("/"));
    if (!folder.exists())
        return {};
    if (rest.isEmpty())
        return folder;

    const QStringList parts = rest.split(QLatin1Char('/'));
    for (const QString &c : parts) {
        if (!isCleanComponent(c))
            return {};
    }
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder = folder.child(parts[i]);
        if (!folder.exists())
            return {};
    }
    // The last item may be gone: the item that would be made there is given.
    return lookUp(folder, parts.last(), follow);
}

bool RemoveFileOrFolder(const FileItem &item, bool stopMode)
{
    if (stopMode && ArretUrg)
        return true;
    auto fail = [stopMode] {
        if (stopMode)
            ArretUrg = true;
        return true;
    };
    if (item.isNull())
        return fail();

    bool failed = false;
    if (item.isDir()) {
        const auto entries = item.children();
        if (!entries)
            return fail();
        QList<FileItem> folders;
        QList<FileItem> others;
        for (const FileItem &e : *entries)
            (e.isDir() ? folders : others).append(e);
        for (const FileItem &e : std::as_const(others)) {
            e.remove();
            if (e.exists())
                failed = true;
        }
        for (const FileItem &f : std::as_const(folders)) {
            if (RemoveFileOrFolder(f, stopMode))
                failed = true;
        }
    }
    item.remove();
    if (item.exists())
        failed = true;
    return failed;
}

void RevealEltFinder(const FileItem &item)
{
    if (item.isNull())
        return;
    if (!item.isRoot()) {
        const QUrl folder = item.parent().url();
        desktop().showInFileManager(item.url(), [folder] { desktop().openUrl(folder); });
    } else if (DossPasPack_f(item)) {
        desktop().openUrl(item.url());
    }
}

qint64 CountVis_fSH(const FileItem &folder)
{
    namespace fs = std::filesystem;
    if (!folder.isDirOrLinkToDir())
        return 0;
    const fs::path root(QFile::encodeName(folder.path()).toStdString());
    std::error_code ec;
    // Directory links below the folder are listed, never entered.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec)
        return 0;
    qint64 count = 1;
    const fs::recursive_directory_iterator end;
    while (it != end) {
        const std::string name = it->path().filename().native();
        if (name.empty() || name.front() != '.')
            ++count;
        it.increment(ec);
        if (ec)
            return 0;
    }
    return count;
}

bool DefDossAppDataPref()
{
    auto failure = [] {
        BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("DefDossAppDataPref, problem while creating Preferences folder!"));
        return false;
    };

    const FileItem appData = platform::SpecialFolders::applicationData();
    if (!PasNil_Existe_Alias(appData, true)) {
        DossierPref = FileItem();
        return false;
    }
    DossierPref = lookUp(appData, QString::fromUtf16(kDataFolderName), true);
    if (PasNil_Existe_Alias(DossierPref, true))
        return true;

    // An older data folder in the preferences folder takes the new name
    // where it stands; an item already holding that name is never replaced.
    const FileItem prefs = platform::SpecialFolders::preferences();
    if (PasNil_Existe_Alias(prefs, true)) {
        const FileItem older = lookUp(prefs, kOlderFolderName, true);
        if (older.exists() && !older.parent().child(QString::fromUtf16(kDataFolderName)).exists()) {
            if (!older.rename(QString::fromUtf16(kDataFolderName)))
                return failure();
        }
    }

    if (!PasNil_Existe_Alias(DossierPref, true)) {
        if (DossierPref.isNull())
            return false;
        if (!DossierPref.createFolder(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return failure();
        if (!PasNil_Existe_Alias(DossierPref, true))
            DossierPref = FileItem();
    }
    return PasNil_Existe_Alias(DossierPref, true);
}

bool ReplaceFileWith(const QString &file, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // Set on the new file before anything is written into it.
    if (permissions != QFileDevice::Permissions() && !out.setPermissions(permissions))
        return false;
    return out.write(bytes) == bytes.size() && out.commit();
}

bool KeepUnreadFileAsBackup(const QString &file, const QString &backup, bool mayMove)
{
    if (!QFile::exists(file) && !QFileInfo(file).isSymLink())
        return true;
    QFile::remove(backup);
    if (!QFile::copy(file, backup) && !(mayMove && QFile::rename(file, backup)))
        return false;
    if (!QFileInfo(backup).isDir())
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

} // namespace Fncts
