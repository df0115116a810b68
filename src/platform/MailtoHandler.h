#pragma once
// The desktop's own mail application: the desktop entry that handles
// "mailto:" links, as GIO (or, without it, xdg-utils) names it. Both are
// run as programs with their arguments, never through a shell, and briefly:
// a tool that does not answer within a few seconds counts as none.
#include <QString>

#include <functional>

class QObject;

namespace platform {

// The absolute path of the desktop entry that handles "mailto:" links; empty
// when the desktop names none, names one that is not installed, or neither
// tool is there.
QString mailtoHandlerEntry();

// The same question without waiting for the tools: done(entry) is called
// once, later, unless context is destroyed first.
void askMailtoHandlerEntry(QObject *context, std::function<void(const QString &)> done);

// The Name= of a desktop entry's [Desktop Entry] group (the name the desktop
// shows for it); empty when the file cannot be read or has none.
QString desktopEntryName(const QString &path);

} // namespace platform
