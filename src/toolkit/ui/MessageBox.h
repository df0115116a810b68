#pragma once
// The program's message box: every question and report put to the user goes
// through it (internal "Error !" reports excepted: platform::internalError).
#include "toolkit/DialogPort.h"

#include <QString>

class QWidget;

namespace Fncts {

// What MyDialogBox answers.
enum DialogAnswer : int {
    DialogNone = 0,      // the box ended without one of its buttons
    DialogAction = 1,
    DialogCancel = 2,
    DialogAlternate = 3,
};

// Shows message and explanation in one plain text (the explanation under the
// message, after a line that holds one space) with an action button and,
// when their captions are not empty, a cancel and an alternate button.
// iconKind: information, caution, question, stop, or none. parentWindow, when given, is shown first; the box is never attached
// to it. The box is application-modal and held by the dialog guard. The last
// argument is accepted and not used.
// Returns 1 (action), 2 (cancel), 3 (alternate) or 0 (no button).
int MyDialogBox(const QString &message, const QString &explanation, const QString &actionCaption,
                const QString &cancelCaption, const QString &alternateCaption, DialogIcon iconKind,
                QWidget *parentWindow = nullptr, bool unused = true);

} // namespace Fncts

namespace dialogs {

// CR LF pairs and lone CRs become LF.
QString toLf(const QString &text);

// A caption shown as it stands: "&" is no mnemonic marker.
QString plainCaption(const QString &caption);

// Makes MyDialogBox the answer to the logic layers' message-box requests
// (Fncts::AskDialogBox). The GUI calls it once at start-up.
void installDialogBoxPort();

} // namespace dialogs
