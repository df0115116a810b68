#pragma once
// The program-wide flags and the small routines shared by every subsystem.
#include "platform/FileItem.h"
#include "platform/TextEncoding.h"

#include <QLocale>
#include <QString>
#include <Qt>
#include <optional>

namespace Fncts {

// The interface is free: the user may act and the automatic fetch may start.
inline bool DrapMenu = false;
// One of the program's own dialogs is open (a plain flag, not a count).
inline bool DrapDiagBox = false;
// Start-up has finished and the quit has not begun.
inline bool AinitProg = false;
// A stop of the running fetch or purge has been requested.
inline bool ArretUrg = false;
// The data folder (may be a symbolic link to it).
inline platform::FileItem DossierPref;
// Encoding of the program's own files: UTF-8 once the application opened.
inline platform::TextEncoding DefAppEncod;
// Locale of text comparisons: stays none, so they are locale-independent.
inline std::optional<QLocale> AlocaleProg;
// Tooltips are shown.
inline bool AffHelpTag = false;
// Report the update check's answer even when it announces no new version.
inline bool AlertVerAjour = false;
// The last answer of the update check.
inline QString TexteVerMaJ;

// count beeps, 10 ticks apart; nothing for count <= 0.
void BeepNbT(int count);
// Waits ticks without dispatching any event. Asking for event dispatch is a
// program error, reported at every turn of the wait.
void Pause(int ticks, bool dispatchEvents = false);
// Whether the Control key is held down now.
bool KbAsyncShCutKey();

// Whether modifiers hold the alternate key of the click gestures (reply to
// all, duplicate an account, show a file in the file manager...): Alt, or
// Super in its place. Desktops keep one of the two with a click and a drag
// for moving windows (openbox, Xfce and KDE 5 take Alt; GNOME and KDE 6
// take Super), so the other one always reaches the program.
bool AltKey(Qt::KeyboardModifiers modifiers);
// Whether the alternate key is held down now.
bool KbAsyncAltKey();

} // namespace Fncts
