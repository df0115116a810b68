#pragma once
// The main window and the application object as the satellite windows see
// them, recorded for the tests.
#include "pop3/ui/SatelliteHost.h"

#include <QList>
#include <QStringList>

namespace testsupport {

class FakeSatelliteHost final : public pop3ui::SatelliteHost {
public:
    QRect mainWindowGeometry() const override { return main; }
    bool altKeyDown() const override { return alt; }
    bool appQuitting() const override { return quitting; }
    bool DrapOkQuit() const override { return okQuit; }
    void startTimerQuit() override { ++quitTimers; }
    void switchToggleOff(pop3ui::Satellite which) override { togglesOff.append(which); }
    void TraitArretUrg() override { ++stops; }
    void setNomFenetrFront(const QString &name) override { fronts.append(name); }

    QRect main{40, 40, 400, 300};
    bool alt = false;
    bool quitting = false;
    bool okQuit = false;
    int quitTimers = 0;
    QList<pop3ui::Satellite> togglesOff;
    int stops = 0;
    QStringList fronts;
};

} // namespace testsupport
