/*
 * Every override either hands back one of the public fields or, for an action, appends a fixed
 * text to `calls`, so a test compares all side effects, in order, with one QStringList. DefVolSon
 * always returns `volume`, and records and stores the new value only when `set` is true.
 * DeplDossPref keeps the move it receives in `moved`, which stays empty until it is called.
 */
#pragma once
// What the preferences window reaches outside itself, in tests: settings
// and a model of their own, and a record of every call.
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "prefswindow/PrefsLogic.h"

#include <QStringList>

#include <optional>

namespace prefstest {

struct FakePrefsHost : prefswindow::PrefsHost {
    AppSettings app;
    WinMainModel wm;
    QRect mainPlace{100, 80, 800, 600};
    bool mainVisible = true;
    int volume = 60;
    // Fixed folders that the tests use as parents for data-folder paths and compare against the
    // destination of a move.
    platform::FileItem program{QStringLiteral("/opt/quill")};
    platform::FileItem appData{QStringLiteral("/home/u/.local/share")};
    QStringList calls;
    std::optional<store::FolderMove> moved;

    AppSettings &settings() override { return app; }
    WinMainModel &model() override { return wm; }
    QRect mainWindowPlace() const override { return mainPlace; }
    bool mainWindowVisible() const override { return mainVisible; }
    void showMainWindow() override { calls << QStringLiteral("showMain"); }
    void refreshTooltips() override { calls << QStringLiteral("tooltips"); }
    int DefVolSon(int v, bool set) override
    {
        if (set) {
            calls << QStringLiteral("volume %1").arg(v);
            volume = v;
        }
        return volume;
    }
    void AffCpteMess(bool global, bool shown, bool wanted, bool rebuild) override
    {
        calls << QStringLiteral("counters %1 %2 %3 %4").arg(global).arg(shown).arg(wanted).arg(rebuild);
    }
    // Fixed place strings, which the closing copies into the saved parameters.
    QString detailsPlace() override { return QStringLiteral("1,2,3,4"); }
    QString socketPlace() override { return QStringLiteral("5,6,7,8"); }
    void PrefsSauver() override { calls << QStringLiteral("save"); }
    platform::FileItem programFolder() const override { return program; }
    platform::FileItem applicationData() const override { return appData; }
    void DeplDossPref(const store::FolderMove &m) override
    {
        calls << QStringLiteral("move");
        moved = m;
    }
};

// A complete account of its own name and user.
inline ParamCpte account(const QString &name, const QString &user)
{
    // The password and email derive from `user`, so each account's fields differ; user "a" gives
    // "pw-a".
    ParamCpte a;
    a.UserCpte = name;
    a.UserNameIn = user;
    a.UserPassIn = QStringLiteral("pw-") + user;
    a.ServerPOP = QStringLiteral("pop.example.com");
    a.UserEmail = user + QStringLiteral("@example.com");
    return a;
}

} // namespace prefstest
