#pragma once
// The user's mail application: its path between the stored and the
// absolute form, the file dialog's filter that chooses it, and its start
// after a purge. It starts as a program of its own, never through a shell:
// a desktop entry (".desktop") through GIO, an executable directly, and any
// other file with the desktop's handler for it.
#include "platform/FileItem.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace mainwindow {

// The stored default, ":Mail.app", names another platform's mail
// application: here it reads as the desktop's own mail application (the
// handler of "mailto:" links), whatever that is at the time.
bool isDesktopMailApp(const QString &MailAppPath);

// App.FaireMailAppPath. With a path (an absolute one, just chosen): its
// stored form, ":" and the rest when it lies in the applications folder,
// else unchanged. With the empty text: the absolute path of the stored
// MailAppPath (the applications folder, which may be "", in place of a
// leading ":"); for the stored default, the desktop's mail application's
// entry (empty when the desktop has none).
QString FaireMailAppPath(const QString &path, const QString &MailAppPath, const QString &applicationsFolder);

// What the mail-application field shows for the stored MailAppPath: for the
// stored default, the name of the desktop's mail application (empty when it
// has none); else the stored path itself.
QString mailAppFieldText(const QString &MailAppPath);
// The same without waiting for the desktop's tools: show(text) is called at
// once for a stored path, and later for the stored default, unless context
// is destroyed first.
void askMailAppFieldText(const QString &MailAppPath, QObject *context, std::function<void(const QString &)> show);

// The open dialog's filter for choosing the mail application: the program
// types (FileTypes::QueApp), desktop entries, then any file (executables
// have no extension of their own).
QString mailAppDialogFilter();

// How an item is started.
struct Launch {
    enum Kind { None, Program, DesktopEntry, Document } kind = None;
    QString program;     // the program to start
    QStringList arguments;
};

// What starting item means: "gio launch <entry>" for a desktop entry, the
// item itself for an executable file, the desktop's handler for anything
// else.
Launch launchFor(const platform::FileItem &item);

// Starts item (detached), or opens it with the desktop. False when nothing
// could be started.
bool openWithSystem(const platform::FileItem &item);

// Replaces how a program is started (tests); an empty function restores
// QProcess::startDetached. Returns the previous one.
using DetachedStarter = std::function<bool(const QString &program, const QStringList &arguments)>;
DetachedStarter setDetachedStarter(DetachedStarter starter);

} // namespace mainwindow
