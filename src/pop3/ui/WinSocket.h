#pragma once
// The session window: a small floating window that stands for the POP3
// session of the account being fetched or purged. It shows the connection
// picture; the session itself (the socket, its timers and its properties)
// is run by the session logic, which renews it together with the window at
// the end of every session.
//
// The window is hidden unless a session is open and the main window's
// toggle asks for it. At the end of every session it is closed and a fresh
// hidden one takes its place (SessionWindows::recreateSessionWindow).
#include "pop3/ui/SatelliteWindow.h"

#include <QWidget>
#include <memory>

class QLabel;

namespace engine {
struct EngineState;
}

namespace pop3ui {

class SatelliteHost;

// Draws the connection picture at its own size from the top-left corner.
class ConnectCanvas final : public QWidget {
public:
    explicit ConnectCanvas(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class WinSocket final : public SatelliteWindow {
    Q_OBJECT
public:
    // memo is the remembered offset of the session windows, shared by every
    // instance; it must outlive the window.
    WinSocket(PlaceMemo &memo, engine::EngineState &st, SatelliteHost &host);

    // Every key is consumed; Esc stops a running job.
    bool Event_KeyDown(const QString &key) override;
    // Accepted while the window is being replaced; otherwise as for every
    // satellite (satelliteCloseRefused).
    bool Event_CancelClosing() override;

    ConnectCanvas *CanvasConnect = nullptr;
    QLabel *LabBlockUI = nullptr;

private:
    engine::EngineState &st_;
};

// The session window as the session logic sees it: one current instance,
// created hidden on first use and replaced by a fresh one at the same place
// after every session. It owns the session windows' remembered offset.
class SessionWindows final {
public:
    SessionWindows(engine::EngineState &st, SatelliteHost &host);
    ~SessionWindows();

    // The current instance (created hidden at the first call).
    WinSocket &window();

    // The start of a session, with the main window's toggle on: shows the
    // window.
    void showSessionWindow();
    // The end of a session: closes the window and puts a new hidden one at
    // its left and top, placed again from there.
    void recreateSessionWindow();
    // The main window's toggle was switched: shows or hides the window, but
    // only while a session is connected.
    void toggleChanged(bool on);

    const PlaceMemo &memo() const { return memo_; }

private:
    engine::EngineState &st_;
    SatelliteHost &host_;
    PlaceMemo memo_;
    std::unique_ptr<WinSocket> win_;
};

} // namespace pop3ui
