#include "app/App.h"
#include "platform/Beep.h"
#include "platform/InternalError.h"
#include "platform/Sound.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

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

// SIGTERM reaches the event loop through a socket pair: the handler only
// writes one byte, the quit itself runs on the main thread.
int g_signalSocket[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalSocket[0], &byte, 1);
}

// Every way the system asks the program to end goes through the main
// window's close gate, as File > Quit does: refused while a job or a
// dialog holds the interface, and saving the same way.
void routeSystemQuits(App &app, QApplication &application)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSocket) == 0) {
        auto *notifier = new QSocketNotifier(g_signalSocket[1], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application, [&app] {
            char byte = 0;
            [[maybe_unused]] const ssize_t n = ::read(g_signalSocket[1], &byte, 1);
            app.quitApplication();
        });
        struct sigaction action = {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGTERM, &action, nullptr);
    }
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [&app](QSessionManager &) { app.quitApplication(); });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
                     [&app] { app.controller().aboutToQuit(); });
}

int run(QApplication &application)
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
    App app;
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
    app.openMainWindow(std::move(options));
    routeSystemQuits(app, application);
    const int status = QApplication::exec();
    ::signal(SIGTERM, SIG_DFL);
    platform::setBeepHandler({});
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillamorant"));
    const int status = run(application);
    // The sound player and the box belong to the application: let go of
    // them while it still exists.
    platform::setBeepHandler({});
    platform::setInternalErrorHandler({});
    return status;
}
