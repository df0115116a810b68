/*
 * Builds each item's path once, made absolute and cleaned, then answers queries through QFileInfo,
 * while listing, removal and renaming call POSIX directly so that links are never followed and a
 * failure is never hidden. Each method checks isNull() first, so a default item answers false or
 * none. parent() and child() make new items from path_, and children() and rename() are built on
 * child().
 */
#include "platform/FileItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileItem::FileItem(const QString &path)
{
    // A relative path is resolved against the working directory at construction, so a later change
    // of directory does not move the item; in /home, "a/../b" becomes "/home/b".
    if (!path.isEmpty())
        path_ = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString FileItem::name() const
{
    return QFileInfo(path_).fileName();
}

QUrl FileItem::url() const
{
    return isNull() ? QUrl() : QUrl::fromLocalFile(path_);
}

bool FileItem::exists() const
{
    if (isNull())
        return false;
    QFileInfo fi(path_);
    // QFileInfo::exists() follows a link and is false for a dangling one, so isSymLink() adds that
    // case.
    return fi.exists() || fi.isSymLink();
}

bool FileItem::isSymLink() const
{
    return !isNull() && QFileInfo(path_).isSymLink();
}

bool FileItem::isDir() const
{
    if (isNull())
        return false;
    QFileInfo fi(path_);
    return !fi.isSymLink() && fi.isDir();
}

bool FileItem::isDirOrLinkToDir() const
{
    return !isNull() && QFileInfo(path_).isDir();
}

FileItem FileItem::parent() const
{
    if (isNull() || isRoot())
        return {};
    return FileItem(QFileInfo(path_).absolutePath());
}

FileItem FileItem::child(const QString &name) const
{
    if (isNull() || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return {};
    // The root already ends in "/", so "etc" gives "/etc" rather than "//etc".
    return FileItem(isRoot() ? path_ + name : path_ + QLatin1Char('/') + name);
}

std::optional<QList<FileItem>> FileItem::children() const
{
    if (isNull())
        return std::nullopt;
    // opendir() rather than QDir: QDir hides a folder it cannot read behind
    // an empty listing, and callers must tell the two apart.
    DIR *dir = ::opendir(QFile::encodeName(path_).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    for (;;) {
        // readdir() returns null both at the end and on error; only a nonzero errno, reset before
        // each call, tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QString n = QFile::decodeName(entry->d_name);
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            names.append(n);
    }
    // Taken before closedir(), which may set errno itself.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    QList<FileItem> items;
    items.reserve(names.size());
    for (const QString &n : std::as_const(names))
        items.append(child(n));
    return items;
}

FileItem FileItem::resolved() const
{
    if (!isSymLink())
        return *this;
    // Empty when the target is missing or the links loop.
    const QString target = QFileInfo(path_).canonicalFilePath();
    if (target.isEmpty())
        return {};
    return FileItem(target);
}

bool FileItem::createFolder(QFileDevice::Permissions permissions) const
{
    return !isNull() && QDir().mkdir(path_, permissions);
}

bool FileItem::remove() const
{
    if (isNull())
        return false;
    const QByteArray p = QFile::encodeName(path_);
    // isDir() is false for a link, so a link to a folder is unlinked, never
    // entered.
    return isDir() ? ::rmdir(p.constData()) == 0 : ::unlink(p.constData()) == 0;
}

bool FileItem::rename(const QString &newName) const
{
    // A null item or the root has no parent, so target is none and the rename is refused, as it is
    // for names child() rejects.
    const FileItem target = parent().child(newName);
    if (isNull() || target.isNull())
        return false;
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(target.path());
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS mean the flag or the call is unsupported; any other error, EEXIST included,
    // is a real refusal.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace flag: check, then rename.
    struct stat st;
    // lstat() so that a dangling link under the new name still counts as taken; any error other
    // than ENOENT refuses as well.
    if (::lstat(to.constData(), &st) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace platform
