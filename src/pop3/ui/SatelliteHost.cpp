/*
 * The key, activation and close handlers that the satellites share, each reading the main window's
 * and application's state through the SatelliteHost it is given.
 */
#include "pop3/ui/SatelliteHost.h"

#include "pop3/EngineState.h"
#include "toolkit/ui/BlockLabels.h"

#include <QWidget>

namespace pop3ui {

bool DetailsKeyDown(const QString &key, const engine::EngineState &st, SatelliteHost &host)
{
    if ((st.BtnReleverMessOn || st.BtnSupprMessOn) && key == QChar(controls::kEscKey))
        host.TraitArretUrg();
    return key != QChar(controls::kTabKey);
}

void SatelliteActivated(QWidget *window, SatelliteHost &host)
{
    if (host.DrapOkQuit())
        return;
    if (Fncts::CmLabBlockUI(Fncts::BlockActivation, window))
        host.setNomFenetrFront(QString());
}

bool satelliteCloseRefused(SatelliteHost &host, Satellite which, QWidget &window)
{
    if (host.DrapOkQuit())
        return false;
    // DrapOkQuit is checked first, so a quit only gets here while the main window's close is still
    // pending, and the window stays open for the timer's gate.
    if (host.appQuitting()) {
        host.startTimerQuit();
        return true;
    }
    host.switchToggleOff(which);
    window.hide();
    return true;
}

} // namespace pop3ui
