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
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Runs flush on a descriptor of folder (a link to one followed).
bool flushFolder(const QString &folder, int (*flush)(int))
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = flush(fd) == 0;
    return ::close(fd) == 0 && flushed;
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

bool SyncFolder(const FileItem &folder)
{
    return !folder.isNull() && flushFolder(folder.path(), ::fsync);
}

bool SyncFileSystemOf(const FileItem &folder)
{
    return !folder.isNull() && flushFolder(folder.path(), ::syncfs);
}

int CreateNewFile(const QByteArray &path, std::optional<mode_t> mode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0666));
    if (fd < 0 || !mode)
        return fd;
    // The umask may have taken bits away, never added any: the file is at
    // no moment more open than asked. What it took is given back.
    struct stat made {};
    if (::fstat(fd, &made) != 0 || ((made.st_mode & 07777) != *mode && ::fchmod(fd, *mode) != 0)) {
        const int error = errno;
        ::close(fd);
        ::unlink(path.constData());
        errno = error;
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= n;
    }
    return true;
}

namespace {

// The file a replace writes: the last target of a chain of links (the links
// stay as they are), or the path itself.
QString replacedPath(const QString &file)
{
    QFileInfo item(file);
    for (int depth = 0; depth < 40 && item.isSymLink(); ++depth)
        item.setFile(item.symLinkTarget());
    return item.isSymLink() ? file : item.filePath();
}

mode_t modeOf(QFileDevice::Permissions p)
{
    mode_t m = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[q, bit] : bits) {
        if (p.testFlag(q))
            m |= bit;
    }
    return m;
}

// The hidden name, in target's folder, under which writeBeside writes:
// ".<target's name>.<8 hex digits>.new".
QByteArray besideName(const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return target.left(slash + 1) + '.' + target.mid(slash + 1) + '.'
        + QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') + ".new";
}

// Writes bytes into a new file beside target (same folder, a hidden name
// of its own, so that what a crash leaves there is no file of the user's
// and goes at the next start) and makes sure every step reached the disk:
// each write, the flush to the disk and the close are checked, since a
// full disk may only show at any of them. The new file's path, or empty
// after any failure (the new file is then gone). mode: its permissions,
// from its creation on; none keeps those of target, or gives a new file
// the user's default ones.
QString writeBeside(const QString &target, QByteArrayView bytes, std::optional<mode_t> mode)
{
    const QByteArray base = QFile::encodeName(target);
    struct stat old {};
    if (!mode && ::stat(base.constData(), &old) == 0)
        mode = old.st_mode & 07777;
    int fd = -1;
    QByteArray temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = besideName(base);
        fd = CreateNewFile(temp, mode);
        if (fd < 0 && errno != EEXIST)
            return {};
    }
    if (fd < 0)
        return {};
    auto fail = [&temp](int openFd) {
        if (openFd >= 0)
            ::close(openFd);
        ::unlink(temp.constData());
        return QString();
    };
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        return fail(fd);
    // A close can still report a write the disk refused (network file
    // systems): the file is not used then either.
    if (::close(fd) != 0)
        return fail(-1);
    return QFile::decodeName(temp);
}

// Whether name is one that besideName gives: a hidden name made of a
// visible one, a dot, 8 hex digits and ".new".
bool isBesideName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.[^.].*\\.[0-9a-f]{8}\\.new$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(name).hasMatch();
}

} // namespace

bool ReplaceFileWith(const QString &file, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    const QString target = replacedPath(file);
    std::optional<mode_t> mode;
    if (permissions != QFileDevice::Permissions())
        mode = modeOf(permissions);
    const QString written = writeBeside(target, bytes, mode);
    if (written.isEmpty())
        return false;
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(written);
        return false;
    }
    // The rename into place reaches the disk with the folder's entry.
    SyncFolder(FileItem(QFileInfo(target).absolutePath()));
    return true;
}

bool CanReplaceFileWith(const QString &file, const QByteArray &bytes)
{
    const QString written = writeBeside(replacedPath(file), bytes, std::nullopt);
    return !written.isEmpty() && QFile::remove(written);
}

void RemoveReplaceLeftovers(const FileItem &folder)
{
    if (folder.isNull())
        return;
    for (const FileItem &item : folder.children().value_or(QList<FileItem>())) {
        // Only a plain file can be one: a link or a folder of that name is
        // someone else's.
        struct stat st {};
        if (!isBesideName(item.name()) || ::lstat(QFile::encodeName(item.path()).constData(), &st) != 0
            || !S_ISREG(st.st_mode))
            continue;
        if (!item.remove())
            qWarning("Quillamorant: could not remove %s", qPrintable(item.path()));
    }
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
