/*
 * Maps each role to a folder: the data and documents folders come from Qt's writable standard
 * locations (an empty answer gives an empty FileItem), home and the program folder come from Qt,
 * and resources sit inside the program folder.
 */
#include "platform/SpecialFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform::SpecialFolders {

FileItem applicationData()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (path.isEmpty())
        return {};
    QDir().mkpath(path);
    return FileItem(path);
}

FileItem preferences()
{
    return applicationData();
}

FileItem documents()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return path.isEmpty() ? FileItem() : FileItem(path);
}

FileItem home()
{
    return FileItem(QDir::homePath());
}

FileItem applications()
{
    return FileItem(QStringLiteral("/usr/share/applications"));
}

FileItem programFolder()
{
    return FileItem(QCoreApplication::applicationDirPath());
}

FileItem resources()
{
    // Built from the program folder, so it follows wherever the running binary is.
    return programFolder().child(QStringLiteral("Resources"));
}

} // namespace platform::SpecialFolders
