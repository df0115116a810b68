#pragma once
// What the details and session windows have in common: a small window
// without title-bar buttons that floats above the main window (a tool
// window transient for it), keeps its place beside it, follows the user's
// moves, runs the shared activation handler and answers keys and close
// requests through its own handlers.
#include "pop3/ui/SatellitePlacement.h"

#include <QWidget>

class QLabel;

namespace pop3ui {

class SatelliteHost;

class SatelliteWindow : public QWidget {
    Q_OBJECT
public:
    // memo is the remembered offset of the window's class: it must outlive
    // the window (it is not used while the window is being made).
    SatelliteWindow(PlaceMemo &memo, SatelliteHost &host, DefaultEdge edge);

    // The placement beside the main window: follow it, or (not follow) go to
    // the default place or remember the current one; then kept on screen.
    void RePosFenetr(bool follow, bool defaultPlace);
    const PlaceMemo &memo() const { return memo_; }

    // Puts the window's left and top there (a saved place), as it is, before
    // its placement.
    void setPlace(int left, int top);
    // The window's place for the preferences file: left, top, width and
    // height in decimal, separated by commas.
    QString placeText() const;

    // The key handler: answers whether the key was consumed.
    virtual bool Event_KeyDown(const QString &key) = 0;
    // The close protocol: answers whether the close is refused.
    virtual bool Event_CancelClosing() = 0;

protected:
    // Adds the window's blocking labels (red "UI" at the top-left corner);
    // made after the other controls.
    QLabel *addBlockLabels();

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The first time the window is on screen, its frame is known: a window
    // placed before (at start-up, none of the program's windows was framed
    // yet) is pulled back when its frame sticks out of the screen.
    bool eventFilter(QObject *watched, QEvent *event) override;

    SatelliteHost &host_;

private:
    PlaceMemo &memo_;
    DefaultEdge edge_;
    // Where our own last placement left the window: the move events that it
    // raises (at once, or when a hidden window is shown) are not the user's.
    QPoint placed_;
    bool placing_ = false;
    bool framed_ = false;
};

} // namespace pop3ui
