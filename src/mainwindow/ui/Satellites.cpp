/*
 * Owns the details window and the session windows that stand beside the main window, and serves
 * them as their SatelliteHost. The session windows are made in the constructor; the details window
 * is made only when details() is first called. The constructor wires the satellite state's signals
 * to showing, recreating and placing these windows, and wires the two bottom-bar toggles to
 * showing or hiding them. Host queries about quitting read the shared LifeState, and a change of
 * the front window is written to it. quitTimer and frontChanged reach the main window only once
 * they have been installed.
 */
#include "mainwindow/ui/Satellites.h"

#include "mainwindow/Lifecycle.h"
#include "mainwindow/MainState.h"
#include "mainwindow/ui/WinMain.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Placement.h"

#include <QAbstractButton>

namespace mainwindow {

Satellites::Satellites(MainState &state, LifeState &life, WinMain &main)
    : state_(state), life_(life), main_(main),
      sessions_(std::make_unique<pop3ui::SessionWindows>(state.engine.state(), *this))
{
    const SatelliteState &s = state.views.satellites;
    connect(&s, &SatelliteState::sessionOpenedSignal, this, [this] { sessions_->showSessionWindow(); });
    connect(&s, &SatelliteState::sessionEndedSignal, this, [this] { sessions_->recreateSessionWindow(); });
    // Placing the details window goes through details(), so a placement can be what first builds
    // the window.
    connect(&s, &SatelliteState::detailsPlaceSet, this, [this](int left, int top) { details().setPlace(left, top); });
    connect(&s, &SatelliteState::socketPlaceSet, this, [this](int left, int top) { socket().setPlace(left, top); });
    connect(&s, &SatelliteState::detailsPlacement, this, [this](bool below) { details().RePosFenetr(false, below); });
    connect(&s, &SatelliteState::socketPlacement, this, [this](bool below) { socket().RePosFenetr(false, below); });
    connect(&s, &SatelliteState::mainWindowMovedSignal, this, [this] { followMainWindow(); });
    // The toggles act on clicked, not toggled, so setting a toggle's state from code does not show
    // or hide a window.
    connect(main.control<QAbstractButton>("SegButtDetails"), &QAbstractButton::clicked, this,
            [this](bool on) { SegButtDetails_Pressed(on); });
    connect(main.control<QAbstractButton>("SegButtConnect"), &QAbstractButton::clicked, this,
            [this](bool on) { SegButtConnect_Pressed(on); });
}

Satellites::~Satellites() = default;

pop3ui::WinDetails &Satellites::details()
{
    // Built on first use and kept until the Satellites object is destroyed; later calls return the
    // same window.
    if (!details_) {
        details_ = std::make_unique<pop3ui::WinDetails>(state_.settings, state_.engine.state(), *this,
                                                        state_.views.details);
    }
    return *details_;
}

pop3ui::WinSocket &Satellites::socket()
{
    return sessions_->window();
}

void Satellites::SegButtDetails_Pressed(bool on)
{
    if (on)
        details().show();
    else
        details().hide();
    Fncts::WrkArrSegButBugF(&main_);
}

void Satellites::SegButtConnect_Pressed(bool on)
{
    sessions_->toggleChanged(on);
    Fncts::WrkArrSegButBugF(&main_);
}

void Satellites::followMainWindow()
{
    // Both satellites are repositioned, and the details window is built here if it does not exist
    // yet.
    details().RePosFenetr(true, false);
    socket().RePosFenetr(true, false);
}

QRect Satellites::mainWindowGeometry() const
{
    return main_.geometry();
}

QWidget *Satellites::mainWindow() const
{
    return &main_;
}

bool Satellites::altKeyDown() const
{
    return Fncts::KbAsyncAltKey();
}

bool Satellites::appQuitting() const
{
    return life_.appQuitting;
}

bool Satellites::DrapOkQuit() const
{
    return life_.DrapOkQuit;
}

void Satellites::startTimerQuit()
{
    // Stays empty until the window's life installs it; until then the request is dropped.
    if (quitTimer)
        quitTimer();
}

void Satellites::switchToggleOff(pop3ui::Satellite which)
{
    const bool isDetails = which == pop3ui::Satellite::Details;
    // The model's toggle is cleared first, then the same action as a press switching it off runs,
    // so a satellite that closes itself also turns off its button.
    state_.wm.setToggle(isDetails ? WinMainModel::Toggle::Details : WinMainModel::Toggle::Connect, false);
    if (isDetails)
        SegButtDetails_Pressed(false);
    else
        SegButtConnect_Pressed(false);
}

void Satellites::TraitArretUrg()
{
    state_.engine.TraitArretUrg();
}

void Satellites::setNomFenetrFront(const QString &name)
{
    life_.NomFenetrFront = name;
    // The front window name is stored even when no listener is installed yet.
    if (frontChanged)
        frontChanged();
}

} // namespace mainwindow
