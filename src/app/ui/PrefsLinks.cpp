/*
 * Implements the preferences window's host by forwarding each request to the application object:
 * settings directly, everything else through its main controller, which reaches the main, details
 * and socket windows and the saved state. Each call looks its target up anew, so nothing is cached
 * here.
 */
#include "app/ui/PrefsLinks.h"

#include "app/ui/App.h"
#include "history/ui/WinLog.h"
#include "mainwindow/ui/Satellites.h"
#include "mainwindow/ui/WinMain.h"
#include "pop3/ui/WinDetails.h"
#include "pop3/ui/WinSocket.h"

AppSettings &PrefsLinks::settings()
{
    return app_.settings;
}

WinMainModel &PrefsLinks::model()
{
    return app_.controller().model();
}

QRect PrefsLinks::mainWindowPlace() const
{
    return app_.controller().window().geometry();
}

bool PrefsLinks::mainWindowVisible() const
{
    return app_.controller().window().isVisible();
}

void PrefsLinks::showMainWindow()
{
    app_.controller().showMainWindow();
}

void PrefsLinks::refreshTooltips()
{
    app_.controller().window().AffMasqHelpTag(QString(), QString());
    app_.controller().details().AffMasqHelpTag(QString(), QString());
    // The history window may not exist; only an open one is refreshed, while the main and details
    // windows are refreshed on every call.
    if (historyui::WinLog *log = app_.historyWindow().window())
        log->AffMasqHelpTag(QString(), QString());
}

int PrefsLinks::DefVolSon(int volume, bool set)
{
    return app_.DefVolSon(volume, set);
}

void PrefsLinks::AffCpteMess(bool global, bool shown, bool wanted, bool rebuild)
{
    app_.AffCpteMess(global, shown, wanted, rebuild);
}

QString PrefsLinks::detailsPlace()
{
    return app_.controller().details().placeText();
}

QString PrefsLinks::socketPlace()
{
    return app_.controller().satellites().socket().placeText();
}

void PrefsLinks::PrefsSauver()
{
    app_.controller().state().prefs.PrefsSauver(false);
}
