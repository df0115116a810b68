#pragma once
// What the tests and benchmarks of the program's life share: a preferences
// file written the way the program writes it, and a home of their own.
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "store/Prefs.h"
#include "toolkit/Fncts.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <utility>

namespace lifetest {

// What the preferences store asks of the desktop while a test writes the
// file itself.
struct NoPrefsDesktop : store::PrefsDesktop {
    void CtrlFenetrOuv() override {}
    QRect mainScreenArea() const override { return {0, 0, 1920, 1080}; }
};

// Writes the preferences file of folder from settings and model (the
// accounts and their passwords included); the data folder is left unset.
inline void savePreferences(const QString &folder, AppSettings &settings, WinMainModel &model, const AppText &app)
{
    NoPrefsDesktop desktop;
    ViewStates views;
    Fncts::DossierPref = platform::FileItem(folder);
    store::PrefsStore(settings, model, app, views, desktop, QSize(500, 300)).PrefsSauver(false);
    Fncts::DossierPref = platform::FileItem();
}

// While it lives, the program's data and settings folders lie in a
// temporary folder of their own; at its end they, and the program-wide
// flags, are put back as they were.
class TemporaryHome {
public:
    TemporaryHome()
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            saved_.append({name, qgetenv(name)});
            qputenv(name, (dir_.path() + u'/' + QLatin1String(name)).toUtf8());
        }
    }
    ~TemporaryHome()
    {
        for (const auto &[name, value] : saved_)
            qputenv(name, value);
        Fncts::DrapMenu = drapMenu_;
        Fncts::AinitProg = ainit_;
        Fncts::ArretUrg = false;
        Fncts::DossierPref = dossierPref_;
    }
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    // The program's data folder in this home.
    QString dataFolder() const
    {
        return dir_.path() + QStringLiteral("/XDG_DATA_HOME/fr.Samvik.Quillamorant Datas");
    }
    QString dataFile(const char *name) const { return dataFolder() + u'/' + QLatin1String(name); }

private:
    bool drapMenu_ = Fncts::DrapMenu;
    bool ainit_ = Fncts::AinitProg;
    platform::FileItem dossierPref_ = Fncts::DossierPref;
    QTemporaryDir dir_;
    QList<std::pair<const char *, QByteArray>> saved_;
};

} // namespace lifetest
