#include "toolkit/ui/Placement.h"

#include "platform/InternalError.h"
#include "toolkit/ui/Controls.h"

#include <QAbstractSpinBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QScreen>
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

QPoint placeFromMainWindow(const QRect &mainWindow, int width, int screenWidth)
{
    double x = mainWindow.left() + (mainWindow.width() - width) / 2.0;
    x = std::max(0.0, x);
    x = std::min(x, double(screenWidth - width));
    return {int(x), mainWindow.top() + 30};
}

int firstScreenWidth(int fallback)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? fallback : screens.first()->geometry().width();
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
