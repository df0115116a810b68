#include "app/ui/App.h"
#include "app/ui/QtTranslations.h"
#include "app/SingleInstance.h"
#include "platform/Beep.h"
#include "platform/InternalError.h"
#include "platform/Sound.h"
#include "platform/TerminationSignal.h"
#include "store/DataFolder.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <exception>

namespace {

// Whether boxes can be shown to someone: the offscreen and minimal platforms
// have no screen, and a modal box there would wait forever.
bool canShowBoxes()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void showInternalError(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// The desktop's bell is usually silent: beep with our own short sound, and
// fall back to the bell when that sound cannot be read.
platform::BeepHandler makeBeepHandler(const std::shared_ptr<platform::Sound> &sound)
{
    if (platform::BeepHandler handler = platform::soundBeepHandler(sound))
        return handler;
    return [] { QApplication::beep(); };
}

// A logout request of the session manager may be refused: it goes through
// the main window's close gate as File > Quit does, refused while a job or
// a dialog holds the interface, and saving the same way otherwise.
void routeSessionQuits(App &app, QApplication &application)
{
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [&app](QSessionManager &) { app.quitApplication(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                     [&app] { app.controller().aboutToQuit(); });
}

int run(QApplication &application, platform::TerminationSignal &termination)
{
    // internalError() always writes to stderr; the box comes on top of it.
    if (canShowBoxes())
        platform::setInternalErrorHandler(showInternalError);
    // Our sounds end before the application does: they are owned here and
    // by the main window, never by a static.
    const std::shared_ptr<platform::Sound> beep =
        Resources::readSound(Resources::filePath(QStringLiteral("Beep.wav")));
    platform::setBeepHandler(makeBeepHandler(beep));
    // The logic layers ask the user through the program's message box.
    if (canShowBoxes())
        dialogs::installDialogBoxPort();

    // The file types exist before the application object and any dialog.
    FileTypes::Initialize();
    // One copy per data folder: a later launch on it brings this one to the
    // front and ends. The lock is let go last.
    SingleInstance instance;
    App app;
    // What reaches the application object from outside, for as long as it
    // lives.
    QObject appScope;
    // SIGTERM means "end now", whatever holds the program; it may come
    // while the main window opens, and is then acted on once it has.
    QObject::connect(&termination, &platform::TerminationSignal::received, &appScope, [&app] { app.endNow(); });
    QObject::connect(&instance, &SingleInstance::reopenRequested, &appScope, [&app] { app.reopenRequest(); });
    try {
        app.Event_Opening();
    } catch (const std::exception &e) {
        platform::internalError(QStringLiteral("Error ! The application could not open.\n")
                                + QString::fromLocal8Bit(e.what()));
        return 1;
    } catch (...) {
        platform::internalError(QStringLiteral("Error ! The application could not open."));
        return 1;
    }
    // The program ends through its own quit, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    mainwindow::MainController::Options options;
    options.beepSound = beep;
    options.claimDataFolder = [&instance] {
        return instance.claim(store::DossierPrefResolu().path()) == SingleInstance::Claim::First;
    };
    app.openMainWindow(std::move(options));
    routeSessionQuits(app, application);
    const int status = QApplication::exec();
    platform::setBeepHandler({});
    if (instance.outcome() == SingleInstance::Claim::Unreachable)
        return 1;
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillamorant"));
    // Qt's own texts (file dialogs, context menus) in the program's
    // language; in English when the translation is not installed.
    installQtTranslations(application);
    // From the first moment on: a SIGTERM before the event loop runs is
    // acted on once it does.
    platform::TerminationSignal termination;
    const int status = run(application, termination);
    // The sound player and the box belong to the application: let go of
    // them while it still exists.
    platform::setBeepHandler({});
    platform::setInternalErrorHandler({});
    return status;
}
