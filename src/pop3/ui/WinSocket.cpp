/*
 * Holds the session window, which only paints the connection picture and consumes keys, and
 * SessionWindows, which owns the single current instance. window() creates that instance on demand
 * with the PlaceMemo held by SessionWindows, so every instance remembers the same offset.
 * recreateSessionWindow raises EngineState::ResetSocket so that Event_CancelClosing accepts the
 * close. It closes and destroys the current instance, restores the flag, then builds the
 * replacement and sets it at the old top-left.
 */
#include "pop3/ui/WinSocket.h"

#include "pop3/EngineState.h"
#include "pop3/ui/SatelliteHost.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/Controls.h"
#include "toolkit/ui/Placement.h"

#include <QLabel>
#include <QPainter>
#include <QScopeGuard>

namespace pop3ui {

namespace {

constexpr int kSide = 64;
const QRect kCanvasRect(7, 9, 50, 50);

} // namespace

ConnectCanvas::ConnectCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CanvasConnect"));
    // Transparent: it paints nothing but the picture.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void ConnectCanvas::paintEvent(QPaintEvent *)
{
    const QIcon picture = Resources::ImgConnect();
    // With no picture nothing is painted and the canvas stays transparent.
    if (picture.isNull())
        return;
    QPainter painter(this);
    const QSize size = Resources::pictureSize(picture);
    // Drawn at the picture's own size from the corner, not scaled to the canvas rectangle.
    picture.paint(&painter, QRect(QPoint(0, 0), size));
}

WinSocket::WinSocket(PlaceMemo &memo, engine::EngineState &st, SatelliteHost &host)
    : SatelliteWindow(memo, host, DefaultEdge::Right), st_(st)
{
    setObjectName(QStringLiteral("WinSocket"));
    setWindowTitle(QStringLiteral("\u2706"));
    setFixedSize(kSide, kSide);

    CanvasConnect = new ConnectCanvas(this);
    CanvasConnect->setGeometry(kCanvasRect);
    controls::setLocks(CanvasConnect, true, false, false, true);

    LabBlockUI = addBlockLabels();

    // Opening.
    Fncts::DecPosCtrl(this);
}

bool WinSocket::Event_KeyDown(const QString &key)
{
    // Esc as in the details window, but Tab is consumed too.
    DetailsKeyDown(key, st_, host_);
    return true;
}

bool WinSocket::Event_CancelClosing()
{
    if (st_.ResetSocket)
        return false;
    return satelliteCloseRefused(host_, Satellite::Session, *this);
}

// ---- The current instance ------------------------------------------------------------

SessionWindows::SessionWindows(engine::EngineState &st, SatelliteHost &host) : st_(st), host_(host)
{
}

SessionWindows::~SessionWindows() = default;

WinSocket &SessionWindows::window()
{
    if (!win_)
        win_ = std::make_unique<WinSocket>(memo_, st_, host_);
    return *win_;
}

void SessionWindows::showSessionWindow()
{
    window().show();
}

void SessionWindows::recreateSessionWindow()
{
    // Calling window() first makes sure an instance exists before it is closed below.
    const QPoint place = window().geometry().topLeft();
    {
        // The replacement's own close is always accepted.
        const bool before = st_.ResetSocket;
        st_.ResetSocket = true;
        // Restores the caller's value on every way out of this block, including an exception from
        // close.
        auto restore = qScopeGuard([this, before] { st_.ResetSocket = before; });
        win_->close();
        win_.reset();
    }
    WinSocket &fresh = window();
    fresh.setPlace(place.x(), place.y());
    fresh.RePosFenetr(false, false);
}

void SessionWindows::toggleChanged(bool on)
{
    // Without a connected session the toggle changes nothing and no instance is created.
    if (!st_.Connecte)
        return;
    if (on)
        window().show();
    else
        window().hide();
}

} // namespace pop3ui
