#pragma once
// What the preferences window reaches outside itself in the running
// program: the settings and the main window's model, the main, details and
// session windows, the counter window, the sound volume and the preferences
// file.
#include "prefswindow/PrefsLogic.h"

class App;

class PrefsLinks final : public prefswindow::PrefsHost {
public:
    // app must have opened its main window, and outlive the links.
    explicit PrefsLinks(App &app) : app_(app) {}

    AppSettings &settings() override;
    WinMainModel &model() override;
    QRect mainWindowPlace() const override;
    bool mainWindowVisible() const override;
    void showMainWindow() override;
    void refreshTooltips() override;
    int DefVolSon(int volume, bool set) override;
    void AffCpteMess(bool global, bool shown, bool wanted, bool rebuild) override;
    QString detailsPlace() override;
    QString socketPlace() override;
    void PrefsSauver() override;

private:
    App &app_;
};
