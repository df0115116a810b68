#pragma once
// What the tests and benchmarks of the program's life share: a preferences
// file written the way the program writes it.
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "store/Prefs.h"
#include "toolkit/Fncts.h"

#include <QString>

namespace lifetest {

// What the preferences store asks of the windows while a test writes the
// file itself: nothing is shown.
struct NoPrefsWindows : store::PrefsWindows {
    void CtrlFenetrOuv() override {}
    QSize mainWindowMinimumSize() const override { return {500, 300}; }
    QSize mainScreenSize() const override { return {1920, 1080}; }
    void placeMainWindow(const QRect &) override {}
    void restoreMainWindow() override {}
    void SeparFenetres(int) override {}
    void setDetailsPlace(int, int) override {}
    void setSocketPlace(int, int) override {}
    void DetailsRePosFenetr(bool) override {}
    void SocketRePosFenetr(bool) override {}
    void applySoundVolume(int) override {}
    void AffCpteMess(bool) override {}
};

// Writes the preferences file of folder from settings and model (the
// accounts and their passwords included); the data folder is left unset.
inline void savePreferences(const QString &folder, AppSettings &settings, WinMainModel &model, const AppText &app)
{
    NoPrefsWindows windows;
    Fncts::DossierPref = platform::FileItem(folder);
    store::PrefsStore(settings, model, app, windows).PrefsSauver(false);
    Fncts::DossierPref = platform::FileItem();
}

} // namespace lifetest
