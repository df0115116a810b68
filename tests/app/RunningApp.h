#pragma once
// The whole program in this process, as main() makes it, on a temporary
// data folder, ending into a counter instead of the event loop's end.
#include "app/ui/App.h"
#include "jobs/RealEngine.h"
#include "mainwindow/LifeTestSupport.h"
#include "toolkit/Fncts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace apptest {

class RunningApp : public testing::Test {
protected:
    RunningApp() { resetFlags(); }

    static void resetFlags()
    {
        Fncts::DrapMenu = false;
        Fncts::AinitProg = false;
        Fncts::ArretUrg = false;
    }

    QString dataFolder() const { return home_.dataFolder(); }
    QString dataFile(const char *name) const { return home_.dataFile(name); }

    // A preferences file with one account, as the program writes it.
    void writePreferences(const QString &launchPassword = {}, bool mainVisible = true)
    {
        ParamCpte account;
        account.UserCpte = QStringLiteral("Account");
        account.ServerPOP = QStringLiteral("127.0.0.1");
        writePreferences({account}, launchPassword, mainVisible);
    }
    // The same with these accounts.
    void writePreferences(const QList<ParamCpte> &accounts, const QString &launchPassword = {}, bool mainVisible = true)
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        App writer;
        writer.Event_Opening();
        // The launch password counts with the launch date saved beside it.
        writer.settings.DateDuJour = QDateTime::currentDateTime();
        writer.settings.AppPassW = launchPassword;
        writer.settings.WMvisible = mainVisible;
        WinMainModel model;
        model.accounts = accounts;
        lifetest::savePreferences(dataFolder(), writer.settings, model, writer);
        ASSERT_TRUE(QFile::exists(dataFile("Quillamorant Prefs.txt")));
    }

    void start()
    {
        app_.reset();
        resetFlags();
        exits_ = 0;
        sounds_.clear();
        app_ = std::make_unique<App>();
        app_->Event_Opening();
        mainwindow::MainController::Options options;
        options.pacing = pacing;
        app_->openMainWindow(std::move(options));
        mainwindow::MainController &c = app_->controller();
        c.exitProgram = [this] { ++exits_; };
        c.sounds().player = [this](const mainwindow::SoundBox::SoundPtr &s, bool) {
            sounds_ << (s ? QFileInfo(s->path()).baseName() : QString());
        };
    }
    // Start-up has ended with the interface free.
    static bool started()
    {
        return enginetest::waitFor([] { return Fncts::AinitProg && Fncts::DrapMenu; });
    }
    bool ended(int ms = 10000)
    {
        return enginetest::waitFor([this] { return exits_ > 0; }, ms);
    }

    // The engine's pacing of the next start.
    engine::Pacing pacing = enginetest::fastPacing();
    lifetest::TemporaryHome home_;
    std::unique_ptr<App> app_;
    int exits_ = 0;
    QStringList sounds_;
};

} // namespace apptest
