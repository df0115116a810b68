#include "toolkit/ui/Placement.h"

#include "platform/InternalError.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/ui/Controls.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

namespace Fncts {

namespace {

// The control kinds that are placed on opening, first match wins, with the
// offset (pixels, downwards) that lines them up with their neighbours.
struct KindOffset {
    const QMetaObject *kind;
    int offset;
};
const KindOffset placedKinds[] = {
    {&QLineEdit::staticMetaObject, 0},
    {&QTextEdit::staticMetaObject, 0},
    {&QPlainTextEdit::staticMetaObject, 0},
    {&QLabel::staticMetaObject, 0},
    {&QSlider::staticMetaObject, 2},
    {&QProgressBar::staticMetaObject, 3},
    {&QAbstractSpinBox::staticMetaObject, 0},
};

} // namespace

QPoint placeFromMainWindow(const QRect &mainWindow, const QSize &size, const QRect &area)
{
    // Half a pixel of an odd difference is dropped toward zero.
    const int x = int(mainWindow.left() + (mainWindow.width() - size.width()) / 2.0);
    return keptInside(QRect(QPoint(x, mainWindow.top() + 30), size), area).topLeft();
}

namespace {

// The frame around a window's content, none while it has no frame.
QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    return QMargins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                    frame.bottom() - content.bottom());
}

} // namespace

QRect contentArea(const QWidget *window)
{
    QMargins frame = window->isVisible() ? frameOf(window) : QMargins();
    if (frame.isNull()) {
        // Not framed yet: the frame the desktop gave the window it opens
        // over, or another of the program's windows.
        QList<const QWidget *> others;
        if (const QWidget *parent = window->parentWidget())
            others.append(parent->window());
        for (const QWidget *w : QApplication::topLevelWidgets())
            others.append(w);
        for (const QWidget *w : others) {
            if (w != window && w->isVisible() && !frameOf(w).isNull()) {
                frame = frameOf(w);
                break;
            }
        }
    }
    if (frame.isNull()) {
        // Nothing framed yet: at least a title bar of the usual height.
        frame.setTop(window->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    }
    const QRect area = mainScreenArea();
    return area.isEmpty() ? area : area.marginsRemoved(frame);
}

void placeContent(QWidget *window, const QPoint &topLeft)
{
    // A top-level widget's geometry is its content: the window manager puts
    // the frame around it. A move() would place the frame there instead.
    window->setGeometry(keptInside(QRect(topLeft, window->size()), contentArea(window)));
}

void placeCentredOver(QWidget *window, const QWidget *over)
{
    if (over)
        placeContent(window, over->geometry().center() - window->rect().center());
}

void placeOverMainWindow(QWidget *window, const QRect &mainWindow, const QRect &area)
{
    const QRect inside = area.isEmpty() ? contentArea(window) : area;
    window->setGeometry(QRect(placeFromMainWindow(mainWindow, window->size(), inside), window->size()));
}

void DecPosCtrl(QWidget *window)
{
    for (QWidget *c : controls::windowControls(window)) {
        for (const KindOffset &k : placedKinds) {
            if (k.kind->cast(c)) {
                if (k.offset != 0)
                    c->move(c->x(), c->y() + k.offset);
                break;
            }
        }
    }
}

void TteFenPplan()
{
    const QList<QWidget *> windows = controls::applicationWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->isVisible())
            controls::showToFront(*it);
    }
}

void CtrlFenetrOuv(const QList<const QWidget *> &allowed)
{
    const QList<QWidget *> windows = controls::applicationWindows();
    QString report;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (!allowed.contains(*it))
            report.prepend(QStringLiteral("\n • '") + (*it)->windowTitle() + QLatin1Char('\''));
    }
    if (!report.isEmpty()) {
        // The report lists the windows, each on a line of its own.
        platform::reportToAuthors(QStringLiteral("PrefsCharger, Windows launched before read AffHelpTag !"),
                                  report.mid(1), platform::ReportForm::Comma);
    }
}

void WrkArrSegButBugF(QWidget *window)
{
    if (!window)
        return;
    QWidget *focused = window->focusWidget();
    if (focused && focused != window && !controls::isSegmentedButton(focused)) {
        focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (focused)
        focused->clearFocus();
    window->setFocus(Qt::OtherFocusReason);
}

void AppliAuPplan()
{
    platform::reportToAuthors(QStringLiteral("AppliAuPplan is only for TargetMacOS !"));
}

} // namespace Fncts
