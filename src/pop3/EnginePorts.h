#pragma once
// What the sessions and the jobs ask of the desktop: the keyboard's state,
// the main window's place among the applications and opening things with
// the system (their sounds go through SoundPort). Everything they show goes through the program's
// state objects (model/ViewState.h) instead. Every call comes from the main
// thread; tests use a fake.
#include "model/ViewState.h"
#include "platform/FileItem.h"
#include "toolkit/SoundPort.h"

#include <QString>

#include <array>

namespace engine {

class DesktopPort {
public:
    virtual ~DesktopPort() = default;

    // Whether the alternate key (Alt or Super), resp. Control, is held
    // down: now, or as readKeyboard() last found them where asking costs a
    // round trip to the display server.
    virtual bool altKeyDown() const = 0;
    virtual bool ctrlKeyDown() const = 0;
    // Reads the modifier keys for the next altKeyDown() and ctrlKeyDown().
    // A fetch reads them while its worker sleeps before the next message, so
    // that judging a message never waits for the display server; nothing
    // to do where the keys are known at any time.
    virtual void readKeyboard() {}
    // The program is the active application.
    virtual bool appIsFront() const = 0;
    // Shows the main window and brings it to the front.
    virtual void showMainWindow() = 0;
    // The absolute path of the mail application opened after a purge.
    virtual QString mailAppAbsolutePath() const = 0;
    // Opens an item with the system (the mail application is launched).
    virtual void openWithSystem(const platform::FileItem &item) = 0;
};

// A copy of cells 0 to 10 of a list row.
using RowCopy = std::array<QString, 11>;

// Shows the asked and the returned number; when both are given the sign
// tells whether they are the same number (compared as numbers).
void AffIDs(DetailsState &details, const QString &sent, const QString &received);

} // namespace engine
