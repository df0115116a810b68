#include "platform/FileItem.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

FileItem::FileItem(const QString &path)
{
    if (!path.isEmpty())
        path_ = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

QString FileItem::name() const
{
    return QFileInfo(path_).fileName();
}

bool FileItem::exists() const
{
    if (isNull())
        return false;
    QFileInfo fi(path_);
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
    if (isNull() || path_ == QLatin1String("/"))
        return {};
    return FileItem(QFileInfo(path_).absolutePath());
}

FileItem FileItem::child(const QString &name) const
{
    if (isNull() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return FileItem(path_ + QLatin1Char('/') + name);
}

FileItem FileItem::resolved() const
{
    if (!isSymLink())
        return *this;
    const QString target = QFileInfo(path_).canonicalFilePath();
    if (target.isEmpty())
        return {};
    return FileItem(target);
}

} // namespace platform
