#include "app/ui/EndNow.h"

#include "app/ui/App.h"
#include "toolkit/ui/MovableModalDialog.h"
#include "toolkit/Fncts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// A pop-up menu that will not close must not hold the loop.
constexpr int kMaxPopups = 16;

// The box's cancelling button when it has one, so that the caller reads
// "cancel"; otherwise the box ends without an answer.
void cancelBox(QMessageBox &box)
{
    const QList<QAbstractButton *> buttons = box.buttons();
    for (QAbstractButton *button : buttons) {
        if (box.buttonRole(button) == QMessageBox::RejectRole) {
            button->click();
            return;
        }
    }
    box.done(QDialog::Rejected);
}

} // namespace

EndNow::EndNow(App &app, int graceMs) : app_(app), graceMs_(graceMs)
{
    timer_.setInterval(kStepMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { step(); });
}

void EndNow::start()
{
    if (started())
        return;
    since_.start();
    timer_.start();
    step();
}

void EndNow::cancelOpenDialogs()
{
    for (int i = 0; i < kMaxPopups; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    // Closing one dialog may end another: each is looked at when its turn
    // comes.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialogs.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(dialogs)) {
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal)
            continue;
        if (auto *modal = qobject_cast<MovableModalDialog *>(dialog.data()))
            modal->cancelNow();
        else if (auto *box = qobject_cast<QMessageBox *>(dialog.data()))
            cancelBox(*box);
        else
            dialog->reject();
    }
}

void EndNow::step()
{
    cancelOpenDialogs();
    if (!app_.mainWindowOpen())
        return;
    mainwindow::MainController &controller = app_.controller();
    mainwindow::LifeState &life = controller.life();
    if (life.DrapOkQuit)
        return;
    controller.engine().endNow();
    if (!Fncts::DrapMenu) {
        if (since_.elapsed() < graceMs_)
            return;
        life.endNow = true;
    }
    app_.quitApplication();
}
