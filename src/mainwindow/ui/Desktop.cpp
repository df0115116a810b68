/*
 * Answers the logic's desktop questions for the running program. readKeyboard stores the modifier
 * keys, which altKeyDown and ctrlKeyDown then read, so it must run before them. The front state is
 * read from the LifeState the controller shares. The window calls act only after setMainWindow.
 */
#include "mainwindow/ui/Desktop.h"

#include "mainwindow/Lifecycle.h"
#include "mainwindow/MailApp.h"
#include "mainwindow/Options.h"
#include "mainwindow/ui/WinMain.h"
#include "model/AppSettings.h"
#include "toolkit/Fncts.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/Placement.h"

#include <QGuiApplication>

namespace mainwindow {

bool Desktop::altKeyDown() const
{
    return Fncts::AltKey(keys_);
}

bool Desktop::ctrlKeyDown() const
{
    return keys_.testFlag(Qt::ControlModifier);
}

void Desktop::readKeyboard()
{
    // The keys as they are, also while another application is in front.
    keys_ = QGuiApplication::queryKeyboardModifiers();
}

bool Desktop::appIsFront() const
{
    return life_.AppIsFront;
}

void Desktop::showMainWindow()
{
    // Before setMainWindow there is no window, and the call does nothing.
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

QString Desktop::mailAppAbsolutePath() const
{
    return FaireMailAppPath(QString(), settings_.MailAppPath, applicationsFolderPath());
}

void Desktop::openWithSystem(const platform::FileItem &item)
{
    // A failed open gives a single beep and no message.
    if (!mainwindow::openWithSystem(item))
        Fncts::BeepNbT(1);
}

void Desktop::CtrlFenetrOuv()
{
    Fncts::CtrlFenetrOuv({window_});
}

QRect Desktop::mainScreenArea() const
{
    return Fncts::mainScreenArea();
}

} // namespace mainwindow
