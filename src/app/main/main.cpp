#include "app/App.h"
#include "platform/Beep.h"
#include "platform/InternalError.h"
#include "platform/Sound.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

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
platform::BeepHandler makeBeepHandler()
{
    if (platform::BeepHandler handler = platform::soundBeepHandler(Resources::BeepSound()))
        return handler;
    return [] { QApplication::beep(); };
}

int run()
{
    // internalError() always writes to stderr; the box comes on top of it.
    if (canShowBoxes())
        platform::setInternalErrorHandler(showInternalError);
    platform::setBeepHandler(makeBeepHandler());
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
    // There is no main window yet: the opening is all the program does.
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillamorant"));
    const int status = run();
    // The sound player and the box belong to the application: let go of
    // them while it still exists.
    platform::setBeepHandler({});
    platform::setInternalErrorHandler({});
    return status;
}
