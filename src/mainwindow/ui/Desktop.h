#pragma once
// What the logic asks of the desktop, answered for the running program: the
// keyboard's state, the main window's place among the applications and on
// the screen, and opening things with the system.
#include "pop3/EnginePorts.h"
#include "store/Prefs.h"

#include <qnamespace.h>

#include <functional>

struct AppSettings;

namespace mainwindow {

struct LifeState;
class WinMain;

class Desktop final : public engine::DesktopPort, public store::PrefsDesktop {
public:
    Desktop(const LifeState &life, const AppSettings &settings) : life_(life), settings_(settings) {}

    // The main window, once it exists.
    void setMainWindow(WinMain *window) { window_ = window; }

    // As readKeyboard() found them.
    bool altKeyDown() const override;
    bool ctrlKeyDown() const override;
    // Asks the display server (a round trip on X11).
    void readKeyboard() override;
    bool appIsFront() const override;
    void showMainWindow() override;
    QString mailAppAbsolutePath() const override;
    void openWithSystem(const platform::FileItem &item) override;
    void CtrlFenetrOuv() override;
    QRect mainScreenArea() const override;

private:
    const LifeState &life_;
    const AppSettings &settings_;
    WinMain *window_ = nullptr;
    Qt::KeyboardModifiers keys_;
};

} // namespace mainwindow
