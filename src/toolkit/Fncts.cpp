#include "toolkit/Fncts.h"

#include "platform/Beep.h"
#include "platform/InternalError.h"
#include "platform/TickClock.h"

#include <QGuiApplication>

namespace Fncts {

void BeepNbT(int count)
{
    if (count <= 0)
        return;
    platform::beep();
    for (int n = 2; n <= count; ++n) {
        Pause(10, false);
        platform::beep();
    }
}

void Pause(int ticks, bool dispatchEvents)
{
    auto &clock = platform::tickClock();
    const qint64 end = clock.ticks() + qint64(ticks);
    while (clock.ticks() < end) {
        // A wait that dispatches events is no longer allowed: asking for one
        // is reported at each turn, and the wait blocks all the same and
        // still ends at the same tick.
        if (dispatchEvents) {
            platform::reportToAuthors(QStringLiteral("Fncts - Pause should no longer use App.DoEvents !"), {},
                                      platform::ReportForm::Comma);
        }
        const qint64 left = end - clock.ticks();
        if (left > 0)
            clock.blockFor(left);
    }
}

bool KbAsyncShCutKey()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool AltKey(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::MetaModifier);
}

bool KbAsyncAltKey()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return AltKey(QGuiApplication::queryKeyboardModifiers());
}

} // namespace Fncts
