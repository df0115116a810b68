/*
 * Links the main window's reply requests to the reply sender for this object's lifetime, and makes
 * the composer's interface changes update the main window's enabling.
 */
#include "app/ui/Replies.h"

#include "mainwindow/ui/MainController.h"
#include "mainwindow/ui/WinMain.h"

Replies::Replies(mainwindow::MainController &main, AppSettings &settings, reply::ReplyState &state)
    : windows_(main.sounds(), main.model().accounts, settings, state)
{
    // The composer holds the interface while it is open: the buttons and
    // the menus follow.
    windows_.interfaceChanged = [&main] { main.state().updateEnabling(); };
    mainwindow::WinMain &win = main.window();
    // The lambda captures this, so the destructor disconnects it; the main window as context also
    // ends the connection if that window goes first.
    connection_ = QObject::connect(&win, &mainwindow::WinMain::replyRequested, &win,
                                   [this, &main, &state](const reply::ReplyRequest &request) {
                                       reply::RepEnvEmail(request, main.model(), state, windows_);
                                   });
    win.setReplyActionsAvailable(true);
}

Replies::~Replies()
{
    QObject::disconnect(connection_);
}
