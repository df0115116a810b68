#include "mainwindow/Enabling.h"

namespace mainwindow {

Enabling EnableMenuBoutons(const EnablingInputs &in)
{
    const bool d = in.interfaceFree;
    const bool n = in.NbTousMess > 0;
    const bool s = in.NbSpam > 0;
    Enabling e;
    // While a job runs, its own button stays usable: it stops the job.
    e.fetchButton = d || in.fetchRunning;
    e.fetchMenuArrow = d;
    e.purgeButton = (d && s) || in.purgeRunning;
    e.markerButtons = d && n;
    e.replyOutside = d && n;
    e.replyInside = d;
    e.wholeListButtons = d && n;
    e.fieldsAndOptions = d;
    e.autoPurge = d && in.autoFetch;
    return e;
}

} // namespace mainwindow
