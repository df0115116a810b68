#pragma once
// The details window and the session window beside the main window: made
// when first needed, shown and hidden by their toggles on the bottom bar,
// placed from the preferences and following the main window, and showing
// what the state objects say. It answers what these windows (and the
// counter windows) ask of the main window and the application.
#include "pop3/ui/SatelliteHost.h"

#include <QObject>

#include <functional>
#include <memory>

namespace pop3ui {
class SessionWindows;
class WinDetails;
class WinSocket;
}

namespace mainwindow {

struct LifeState;
class MainState;
class WinMain;

class Satellites final : public QObject, public pop3ui::SatelliteHost {
public:
    Satellites(MainState &state, LifeState &life, WinMain &main);
    ~Satellites() override;

    // The main window's quit timer (its close protocol), and a change of the
    // front window (the menus follow): the window's life installs them.
    std::function<void()> quitTimer;
    std::function<void()> frontChanged;

    // The details window, made hidden at its first use.
    pop3ui::WinDetails &details();
    pop3ui::SessionWindows &sessions() { return *sessions_; }
    pop3ui::WinSocket &socket();

    // The toggles' actions, after a press (or the logic) switched them.
    void SegButtDetails_Pressed(bool on);
    void SegButtConnect_Pressed(bool on);
    // The details and session windows follow the main window.
    void followMainWindow();

    // ---- pop3ui::SatelliteHost -------------------------------------------------------
    QRect mainWindowGeometry() const override;
    QWidget *mainWindow() const override;
    bool altKeyDown() const override;
    bool appQuitting() const override;
    bool DrapOkQuit() const override;
    void startTimerQuit() override;
    void switchToggleOff(pop3ui::Satellite which) override;
    void TraitArretUrg() override;
    void setNomFenetrFront(const QString &name) override;

private:
    MainState &state_;
    LifeState &life_;
    WinMain &main_;
    std::unique_ptr<pop3ui::SessionWindows> sessions_;
    std::unique_ptr<pop3ui::WinDetails> details_;
};

} // namespace mainwindow
