#include "pop3/ui/SatelliteHost.h"

#include "pop3/EngineState.h"
#include "toolkit/ui/BlockLabels.h"

#include <QKeyEvent>
#include <QWidget>

namespace pop3ui {

namespace {

constexpr char16_t kEsc = 27;
constexpr char16_t kTab = 9;

} // namespace

QString keyText(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return QString(QChar(kEsc));
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QString(QChar(kTab));
    default:
        return event->text().left(1);
    }
}

bool DetailsKeyDown(const QString &key, const engine::EngineState &st, SatelliteHost &host)
{
    if ((st.BtnReleverMessOn || st.BtnSupprMessOn) && key == QChar(kEsc))
        host.TraitArretUrg();
    return key != QChar(kTab);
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
    if (host.appQuitting()) {
        host.startTimerQuit();
        return true;
    }
    host.switchToggleOff(which);
    window.hide();
    return true;
}

} // namespace pop3ui
