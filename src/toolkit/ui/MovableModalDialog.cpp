/*
 * Implements the modal window that refuses closes while it holds the interface. holdInterface sets
 * the refusal and saves DrapMenu, closeByButton lifts the refusal and closes, and closeEvent lets
 * a close through only when Event_CancelClosing agrees.
 */
#include "toolkit/ui/MovableModalDialog.h"

#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QCloseEvent>
#include <QCoreApplication>

MovableModalDialog::MovableModalDialog()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
}

void MovableModalDialog::runModal(QDialog &dialog)
{
    dialogs::runModal(dialog);
    // Its close gave the interface flag back.
    dialogs::dialogClosed();
}

void MovableModalDialog::holdInterface()
{
    DrapMovableModal = true;
    DrapMenuTemp = Fncts::DrapMenu;
    Fncts::DrapMenu = false;
}

void MovableModalDialog::closeByButton()
{
    DrapMovableModal = false;
    close();
}

bool MovableModalDialog::Event_CancelClosing(bool /*appQuitting*/)
{
    if (DrapMovableModal) {
        // A refused close beeps once and leaves DrapMenu held.
        Fncts::BeepNbT(1);
        return true;
    }
    // An accepted close puts back the DrapMenu value saved by holdInterface.
    Fncts::DrapMenu = DrapMenuTemp;
    return false;
}

void MovableModalDialog::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClosing(QCoreApplication::closingDown())) {
        event->ignore();
        return;
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}
