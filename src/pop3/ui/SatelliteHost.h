#pragma once
// The small windows that float beside the main window (the details window,
// the session window, and for their keys and activation the counter
// windows) and what they need of the main window and the application.
#include "toolkit/ui/Keys.h"

#include <QRect>
#include <QString>

class QWidget;

namespace engine {
struct EngineState;
}

namespace pop3ui {

// The two satellites that a toggle of the main window's bottom bar shows.
enum class Satellite { Details, Session };

// What the satellites ask of the main window and the application object.
// The main window implements it; tests use a fake. Main thread only.
class SatelliteHost {
public:
    virtual ~SatelliteHost() = default;

    // The main window's left, top, width and height (its geometry, frame
    // excluded), read at each call.
    virtual QRect mainWindowGeometry() const = 0;
    // The main window, which the satellites float above (none: they float
    // above nothing in particular).
    virtual QWidget *mainWindow() const { return nullptr; }
    // Whether the alternate key (Alt or Super, Fncts::AltKey) is held down
    // now (the keyboard's state, not an event's).
    virtual bool altKeyDown() const = 0;

    // A quit of the application (from the menu or the system) is under way.
    virtual bool appQuitting() const = 0;
    // The main window has accepted its own close: the state is stored and
    // the satellites may close (App.DrapOkQuit).
    virtual bool DrapOkQuit() const = 0;
    // Starts the main window's single-shot quit timer (WinMain.TimerQuit),
    // which runs the main window's close protocol.
    virtual void startTimerQuit() = 0;
    // Switches the satellite's toggle off, as a press on it does (which
    // hides the window).
    virtual void switchToggleOff(Satellite which) = 0;

    // The emergency stop of the running fetch or purge.
    virtual void TraitArretUrg() = 0;
    // App.NomFenetrFront: the name of the front window, "" for a satellite.
    virtual void setNomFenetrFront(const QString &name) = 0;
};

// A key press as the key handlers take it (controls::keyText).
using controls::keyText;

// The key handler of the details window, shared with the counter windows:
// Esc stops a running fetch or purge; every key but Tab is consumed (the
// answer), whether or not a job runs.
bool DetailsKeyDown(const QString &key, const engine::EngineState &st, SatelliteHost &host);

// The activation handler of the details window, shared with the session
// window and the counter windows: while the quit is under way nothing
// happens; otherwise the activation check runs and, when no dialog holds
// the windows, the front window is recorded as a satellite ("").
void SatelliteActivated(QWidget *window, SatelliteHost &host);

// The common tail of the satellites' close protocol, for a close that is
// not a replacement. Once the main window has accepted its own close, the
// close is accepted. A quit of the application that reaches the window
// before that is refused (no beep) and starts the quit timer, so that the
// main window's gate decides. Any other close is the user's (the window
// manager's close box): the window is hidden and its toggle switched off,
// as the toggle itself does. Answers whether the close is refused.
bool satelliteCloseRefused(SatelliteHost &host, Satellite which, QWidget &window);

} // namespace pop3ui
