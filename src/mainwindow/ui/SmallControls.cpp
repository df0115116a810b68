/*
 * Two widgets that paint themselves. DotCanvas asks its state callback for a dot number at each
 * paint and draws the matching resource picture at its top-left corner; it skips painting when its
 * paintable callback says no, and it takes no mouse input or focus. ProgressWheel draws twelve
 * spokes whose opacity rises around the circle; a timer that runs only while the wheel is shown
 * moves the pattern on every 80 ms.
 */
#include "mainwindow/ui/SmallControls.h"

#include "toolkit/Resources.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

namespace mainwindow {

DotCanvas::DotCanvas(std::function<int()> state, std::function<bool()> paintable, QWidget *parent)
    : QWidget(parent)
    , state_(std::move(state))
    , paintable_(std::move(paintable))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DotCanvas::paintEvent(QPaintEvent *)
{
    // A missing paintable callback means the canvas always paints.
    if (paintable_ && !paintable_())
        return;
    // Without a state callback the grey dot is painted.
    const int state = state_ ? state_() : 1;
    QIcon picture;
    switch (state) {
    case 0:
        picture = Resources::PtitPointRouge();
        break;
    case 1:
        picture = Resources::PtitPointGris();
        break;
    case 2:
        picture = Resources::PtitPointVert();
        break;
    default:
        // Reported once per bad value, after this paint: a report from
        // inside the paint would be painted over and asked again forever.
        if (state != reported_ && badState) {
            reported_ = state;
            QTimer::singleShot(0, this, [this, state] { badState(state); });
        }
        return;
    }
    // A good state clears the memory, so a bad value that comes back later is reported again.
    reported_ = 0;
    const QSize size = Resources::pictureSize(picture);
    if (size.isEmpty())
        return;
    QPainter p(this);
    // The pixmap is asked for at the device pixel ratio, so the picture stays sharp on
    // high-density screens while keeping its logical size.
    p.drawPixmap(QPoint(0, 0), picture.pixmap(size, devicePixelRatioF()));
}

ProgressWheel::ProgressWheel(QWidget *parent)
    : QWidget(parent)
    , turn_(new QTimer(this))
{
    turn_->setInterval(80);
    connect(turn_, &QTimer::timeout, this, [this] {
        // Steps 0 to 11 repeat, one spoke further on each tick, and each tick asks for a repaint.
        step_ = (step_ + 1) % 12;
        update();
    });
}

void ProgressWheel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The outer radius fits the smaller side, less half a pixel; the spokes run from half that
    // radius out to the full radius.
    const double outer = std::min(width(), height()) / 2.0 - 0.5;
    const double inner = outer / 2.0;
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < 12; ++i) {
        QColor c = ink;
        // The spoke at step_ is the faintest (alpha 0.15) and the one just before it the
        // strongest: with step_ 3, spoke 2 gives (2 - 3 + 12) % 12 = 11, so alpha 1.0.
        c.setAlphaF(float(0.15 + 0.85 * ((i - step_ + 12) % 12) / 11.0));
        // Spoke i points at i times 30 degrees, in radians.
        const double a = i * M_PI / 6.0;
        p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * inner, centre + QPointF(std::cos(a), std::sin(a)) * outer);
    }
}

void ProgressWheel::showEvent(QShowEvent *)
{
    // The wheel turns only while shown, so a hidden wheel costs no timer ticks.
    turn_->start();
}

void ProgressWheel::hideEvent(QHideEvent *)
{
    turn_->stop();
}

} // namespace mainwindow
