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
    const qint64 start = clock.ticks();
    const qint64 end = start + qint64(ticks);
    if (dispatchEvents) {
        // Waits that dispatch events are no longer allowed; the wait still
        // ends at the same tick.
        platform::internalError(QStringLiteral(
            "Error ! Please contact the authors, Fncts - Pause should no longer use App.DoEvents !"));
    }
    const qint64 left = end - clock.ticks();
    if (left > 0)
        clock.blockFor(left);
}

bool KbAsyncShCutKey()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace Fncts
