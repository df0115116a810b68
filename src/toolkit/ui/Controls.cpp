/*
 * Helpers over Qt widgets that keep grouping and layout data as dynamic properties: set name and
 * index, edge locks, and the margins those locks hold. setLocks records the right and bottom
 * margins and installs one EdgeLockFilter per container, which places the locked children again on
 * every resize. WindowOrder, one event filter on the whole application, learns the front-to-back
 * order of top-level windows from activation, z-order and show events; applicationWindows reads
 * that order and showToFront updates it. FloatAbove watches a tool window, its owner and its
 * native handle, and shows the window again after its owner has been hidden and shown.
 */
#include "toolkit/ui/Controls.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace controls {
namespace {

constexpr char RightMarginProperty[] = "lockRightMargin";
constexpr char BottomMarginProperty[] = "lockBottomMargin";
constexpr char EdgeWatchProperty[] = "edgeLocksWatched";

void collect(const QWidget *parent, QList<QWidget *> &out)
{
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        // Qt's internal children, whose names start with qt_, are left out of the result but still
        // searched, so controls nested inside them are found. Windows are skipped together with
        // their children.
        if (!w->objectName().startsWith(QLatin1String("qt_")))
            out.append(w);
        collect(w, out);
    }
}

// Keeps the controls locked to the right or bottom edge of their container
// at their distance from that edge when the container is resized.
class EdgeLockFilter final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Resize)
            return false;
        auto *container = qobject_cast<QWidget *>(watched);
        if (!container)
            return false;
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        for (QObject *o : container->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow() || !(lockedRight(w) || lockedBottom(w)))
                continue;
            QRect g = w->geometry();
            if (lockedRight(w)) {
                // Example: a margin of 10 in a container now 400 wide gives a right edge at 389. A
                // control locked on both sides stretches to it; one locked on the right only moves
                // there and keeps its width.
                const int right = size.width() - w->property(RightMarginProperty).toInt();
                if (lockedLeft(w))
                    g.setRight(right - 1);
                else
                    g.moveRight(right - 1);
            }
            if (lockedBottom(w)) {
                const int bottom = size.height() - w->property(BottomMarginProperty).toInt();
                if (lockedTop(w))
                    g.setBottom(bottom - 1);
                else
                    g.moveBottom(bottom - 1);
            }
            w->setGeometry(g);
        }
        // Never consumes the resize; the container still handles it.
        return false;
    }
};

void watchEdges(QWidget *container)
{
    // The property marks a container that is already watched, so repeated setLocks calls install
    // only one filter.
    if (!container || container->property(EdgeWatchProperty).toBool())
        return;
    container->setProperty(EdgeWatchProperty, true);
    container->installEventFilter(new EdgeLockFilter(container));
}

bool isProgramWindow(const QWidget *w)
{
    // Popups, tooltips, the desktop and splash screens are not counted as program windows.
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
        return false;
    default:
        return true;
    }
}

// The front-to-back order of the windows, learnt from the events that bring
// a window to the front.
class WindowOrder final : public QObject {
public:
    static WindowOrder &instance()
    {
        // Made once, parented to the application object and installed on it, so it sees the events
        // of every object.
        static WindowOrder *order = [] {
            auto *o = new WindowOrder(qApp);
            qApp->installEventFilter(o);
            return o;
        }();
        return *order;
    }

    void toFront(QWidget *w)
    {
        prune();
        // Removing before prepending keeps each window in the list only once.
        order_.removeAll(QPointer<QWidget>(w));
        order_.prepend(w);
    }

    QList<QWidget *> windows()
    {
        prune();
        // Windows seen in events come first, most recent first, as long as they are still
        // top-level program windows. Any other top-level program window follows in Qt's order, so
        // a window never brought forward is still listed.
        const QWidgetList all = QApplication::topLevelWidgets();
        QList<QWidget *> out;
        for (const QPointer<QWidget> &w : order_) {
            if (all.contains(w.data()) && isProgramWindow(w))
                out.append(w);
        }
        for (QWidget *w : all) {
            if (isProgramWindow(w) && !out.contains(w))
                out.append(w);
        }
        return out;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        // Each of these events counts as coming to the front; the event itself still goes on.
        case QEvent::WindowActivate:
        case QEvent::ZOrderChange:
        case QEvent::Show:
            if (watched->isWidgetType()) {
                auto *w = static_cast<QWidget *>(watched);
                if (isProgramWindow(w))
                    toFront(w);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    // The QPointers of destroyed windows become null and are dropped here.
    void prune() { order_.removeAll(QPointer<QWidget>()); }

    QList<QPointer<QWidget>> order_;
};

// Start tracking as soon as the application object exists, so the order of
// windows shown before the first query is known.
void startWindowOrder()
{
    // Only a widget application gets the tracker.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        WindowOrder::instance();
}
Q_COREAPP_STARTUP_FUNCTION(startWindowOrder)

// Keeps a tool window above its owner (see floatAbove). The window is shown
// again only once the window manager has put it on screen: hiding it while
// its first showing is still pending would lose that showing. While it is
// shown again, the window manager reports passing places (its corner, say)
// before the one it stood at: those moves are the window manager's, not the
// user's, and the window does not hear of them.
class FloatAbove final : public QObject {
public:
    FloatAbove(QWidget *window, QWidget *owner) : QObject(window), window_(window), owner_(owner)
    {
        window->installEventFilter(this);
        owner->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!owner_)
            return false;
        const QEvent::Type type = event->type();
        // While reshowing, every move of the window is swallowed. The move that reaches the
        // remembered top-left ends the reshowing.
        if (watched == window_ && type == QEvent::Move && reshowing_) {
            if (window_->geometry().topLeft() == reshowPlace_)
                reshowing_ = false;
            return true;
        }
        if (watched == window_ && type == QEvent::Show) {
            // A window shown while its owner is hidden starts untied.
            untied_ = !owner_->isVisible();
            onScreen_ = false;
            // The native handle can change between showings; the filter goes on each new handle so
            // that its exposures are heard.
            if (QWindow *w = window_->windowHandle(); w && w != handle_) {
                handle_ = w;
                w->installEventFilter(this);
            }
        } else if (watched == handle_ && type == QEvent::Expose && handle_->isExposed()) {
            onScreen_ = true;
            if (retiePending_)
                retieSoon();
        } else if (watched == owner_ && type == QEvent::Hide) {
            // Hiding the owner unties a window that is visible.
            untied_ = untied_ || window_->isVisible();
        } else if (watched == owner_ && type == QEvent::Show && untied_) {
            untied_ = false;
            retiePending_ = true;
            if (onScreen_)
                retieSoon();
        }
        return false;
    }

private:
    // Once the owner's own showing has gone to the window manager.
    void retieSoon()
    {
        retiePending_ = false;
        // Deferred to the event loop, and skipped if the window has been hidden in the meantime.
        QTimer::singleShot(0, window_, [this, w = window_] {
            if (!w->isVisible())
                return;
            // Where it stands: the window manager's letting go of it must
            // not move it.
            const QRect place = w->geometry();
            reshowing_ = true;
            reshowPlace_ = place.topLeft();
            w->hide();
            if (QWindow *h = w->windowHandle())
                h->setGeometry(place);
            w->show();
            // A window manager that puts it elsewhere: the moves are the
            // window's own again soon after.
            QTimer::singleShot(kReshowSettleMs, this, [this] { reshowing_ = false; });
        });
    }

    // Upper bound on how long moves stay swallowed if the window never reaches its old place.
    static constexpr int kReshowSettleMs = 2000;

    QWidget *window_;
    QPointer<QWidget> owner_;
    QPointer<QWindow> handle_;
    QPoint reshowPlace_;
    bool reshowing_ = false;
    bool untied_ = false;
    bool onScreen_ = false;
    bool retiePending_ = false;
};

} // namespace

QList<QWidget *> windowControls(const QWidget *window)
{
    QList<QWidget *> out;
    if (window)
        collect(window, out);
    return out;
}

int setIndex(const QWidget *control)
{
    const QVariant v = control->property(SetIndexProperty);
    bool ok = false;
    const int i = v.toInt(&ok);
    // -1 for a missing, non-integer or negative index, so -1 means the control is in no set.
    return v.isValid() && ok && i >= 0 ? i : -1;
}

QString setName(const QWidget *control)
{
    if (setIndex(control) < 0)
        return {};
    const QString name = control->property(SetNameProperty).toString();
    // A set member without its own set-name property takes its object name as the set name.
    return name.isEmpty() ? control->objectName() : name;
}

void setSetMember(QWidget *control, const QString &name, int index)
{
    control->setProperty(SetNameProperty, name);
    control->setProperty(SetIndexProperty, index);
}

QString controlKey(const QWidget *control)
{
    const int i = setIndex(control);
    // Example: object name "Opt" with index 2 gives "Opt2"; a control in no set gives its object
    // name alone.
    return i < 0 ? control->objectName() : control->objectName() + QString::number(i);
}

bool isSegmentedButton(const QWidget *control)
{
    return control->property(SegmentedProperty).toBool();
}

void setLocks(QWidget *control, bool left, bool top, bool right, bool bottom)
{
    control->setProperty(LockLeftProperty, left);
    control->setProperty(LockTopProperty, top);
    control->setProperty(LockRightProperty, right);
    control->setProperty(LockBottomProperty, bottom);
    QWidget *container = control->parentWidget();
    // Only right and bottom locks need margins and the filter.
    if (!container || !(right || bottom))
        return;
    const QRect g = control->geometry();
    // Margins are measured from the current geometry: a control whose right edge is at 389 in a
    // container 400 wide gets 10. The geometry therefore has to be set before this call.
    control->setProperty(RightMarginProperty, container->width() - (g.right() + 1));
    control->setProperty(BottomMarginProperty, container->height() - (g.bottom() + 1));
    watchEdges(container);
}

bool lockedLeft(const QWidget *control) { return control->property(LockLeftProperty).toBool(); }
bool lockedTop(const QWidget *control) { return control->property(LockTopProperty).toBool(); }
bool lockedRight(const QWidget *control) { return control->property(LockRightProperty).toBool(); }
bool lockedBottom(const QWidget *control) { return control->property(LockBottomProperty).toBool(); }

QList<QWidget *> applicationWindows()
{
    // Empty without a widget application.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return {};
    return WindowOrder::instance().windows();
}

void closeOtherWindows(const QWidget *kept)
{
    for (QWidget *other : QApplication::topLevelWidgets()) {
        // Popups and tooltips are left open.
        if (other != kept && other->isVisible() && other->isWindow() && other->windowType() != Qt::Popup
            && other->windowType() != Qt::ToolTip)
            other->close();
    }
}

void floatAbove(QWidget *window)
{
    // Only a window with a parent widget floats; its owner is that parent's top-level window. The
    // FloatAbove is a child of window and lives as long as the window does.
    if (QWidget *owner = window->parentWidget())
        new FloatAbove(window, owner->window());
}

void showToFront(QWidget *window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
    // Recorded as the front window at once rather than waiting for an event.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        WindowOrder::instance().toFront(window);
}

} // namespace controls
