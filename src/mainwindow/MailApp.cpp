/*
 * Handles the mail application: converts its path between the stored and the absolute form, builds
 * the chooser's filter, and decides how a chosen file is started. launchFor classifies a file
 * item, and openWithSystem acts on that result either through startDetached or through the
 * desktop's URL opener. startDetached uses a replaceable DetachedStarter held in a function-local
 * static, which setDetachedStarter swaps.
 */
#include "mainwindow/MailApp.h"

#include "mainwindow/Options.h"
#include "platform/MailtoHandler.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Resources.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace mainwindow {

namespace {

const QString kDesktopEntry = QStringLiteral(".desktop");

DetachedStarter &starterSlot()
{
    // Empty until setDetachedStarter fills it, and shared by every call.
    static DetachedStarter starter;
    return starter;
}

bool startDetached(const QString &program, const QStringList &arguments)
{
    // An empty std::function tests false, so QProcess::startDetached runs unless a starter has
    // been set.
    if (const DetachedStarter &s = starterSlot())
        return s(program, arguments);
    return QProcess::startDetached(program, arguments);
}

} // namespace

bool isDesktopMailApp(const QString &MailAppPath)
{
    return MailAppPath == QLatin1String(":Mail.app");
}

QString FaireMailAppPath(const QString &path, const QString &MailAppPath, const QString &applicationsFolder)
{
    if (!path.isEmpty())
        return mailAppStoredPath(path, applicationsFolder);
    // The stored default is mapped to the desktop's handler entry before any ':' handling, so
    // ":Mail.app" is never looked up in the applications folder.
    if (isDesktopMailApp(MailAppPath))
        return platform::mailtoHandlerEntry();
    if (applicationsFolder.isEmpty() && MailAppPath.startsWith(QLatin1Char(':')))
        return MailAppPath.mid(1);
    return mailAppAbsolutePath(MailAppPath, applicationsFolder);
}

namespace {

// What the field shows for the desktop's mail application entry.
QString fieldTextOfEntry(const QString &entry)
{
    if (entry.isEmpty())
        return {};
    const QString name = platform::desktopEntryName(entry);
    // An entry without a name is still the desktop's choice: its file name.
    return name.isEmpty() ? platform::FileItem(entry).name() : name;
}

} // namespace

QString mailAppFieldText(const QString &MailAppPath)
{
    if (!isDesktopMailApp(MailAppPath))
        return MailAppPath;
    return fieldTextOfEntry(platform::mailtoHandlerEntry());
}

void askMailAppFieldText(const QString &MailAppPath, QObject *context, std::function<void(const QString &)> show)
{
    if (!isDesktopMailApp(MailAppPath)) {
        show(MailAppPath);
        return;
    }
    platform::askMailtoHandlerEntry(context, [show](const QString &entry) { show(fieldTextOfEntry(entry)); });
}

QString mailAppDialogFilter()
{
    const FileTypes::FileType &apps = FileTypes::QueApp();
    QString filter = apps.filter();
    // The desktop-entry type is added only when QueApp lacks it, so it shows once in the filter.
    if (!apps.extensionList().contains(kDesktopEntry))
        filter += QStringLiteral(";;") + apps.name + QStringLiteral(" (*") + kDesktopEntry + QLatin1Char(')');
    return filter + QStringLiteral(";;") + FileTypes::Any().filter();
}

Launch launchFor(const platform::FileItem &item)
{
    Launch l;
    if (item.isNull())
        return l;
    const platform::FileItem target = item.resolved();
    // Both the item and what it resolves to must exist; otherwise the Launch stays None.
    if (target.isNull() || !target.exists())
        return l;
    const QFileInfo info(target.path());
    if (target.name().endsWith(kDesktopEntry) && info.isFile()) {
        l.kind = Launch::DesktopEntry;
        // findExecutable searches PATH for gio; without it the kind falls back to None and nothing
        // starts.
        l.program = QStandardPaths::findExecutable(QStringLiteral("gio"));
        l.arguments = {QStringLiteral("launch"), target.path()};
        if (l.program.isEmpty())
            l.kind = Launch::None;
        return l;
    }
    if (info.isFile() && info.isExecutable()) {
        l.kind = Launch::Program;
        l.program = target.path();
        return l;
    }
    // Any other existing item, a folder included, is opened by the desktop through its URL.
    l.kind = Launch::Document;
    return l;
}

bool openWithSystem(const platform::FileItem &item)
{
    const Launch l = launchFor(item);
    switch (l.kind) {
    case Launch::Program:
    case Launch::DesktopEntry:
        return startDetached(l.program, l.arguments);
    case Launch::Document:
        // The URL comes from the item as given, not from its resolved target.
        return Fncts::desktop().openUrl(item.url());
    case Launch::None:
        break;
    }
    return false;
}

DetachedStarter setDetachedStarter(DetachedStarter starter)
{
    // The old starter is moved out before the new one is stored, so a caller can put it back
    // later.
    DetachedStarter previous = std::move(starterSlot());
    starterSlot() = std::move(starter);
    return previous;
}

} // namespace mainwindow
