#pragma once
// The main window's two reply buttons answered: a reply to the selected
// message through the user's mail application (a "mailto:" link), or in
// the program's composer, shown modally. The reply queue and the
// composer's attachments are the application object's, handed in here.
#include "reply/ui/ComposerWindows.h"

#include <QMetaObject>

struct AppSettings;

namespace mainwindow {
class MainController;
}

class Replies {
public:
    // Wires the main window's reply buttons and lets them follow the
    // enabling. Everything given must outlive this object.
    Replies(mainwindow::MainController &main, AppSettings &settings, reply::ReplyState &state);
    ~Replies();
    Replies(const Replies &) = delete;
    Replies &operator=(const Replies &) = delete;

    reply::ComposerWindows &windows() { return windows_; }

private:
    reply::ComposerWindows windows_;
    QMetaObject::Connection connection_;
};
