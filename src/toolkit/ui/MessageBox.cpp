/*
 * Builds and runs the program's message box and prepares its texts. MyDialogBox maps the icon
 * kind, adds the action button and, when captioned, the cancel and alternate buttons, and joins
 * message and explanation into one plain text. It runs the box under a DialogGuard and maps the
 * clicked button back to an answer number.
 */
#include "toolkit/ui/MessageBox.h"

#include "platform/InternalError.h"
#include "toolkit/DialogPort.h"
#include "toolkit/ui/DialogGuard.h"

#include <QMessageBox>
#include <QPushButton>

namespace dialogs {

QString toLf(const QString &text)
{
    QString out = text;
    // CR LF pairs go first: replacing lone CRs first would turn each pair into two line breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString plainCaption(const QString &caption)
{
    QString out = caption;
    // Example: "R&D" becomes "R&&D", shown as R&D instead of underlining D.
    out.replace(QLatin1Char('&'), QLatin1String("&&"));
    return out;
}

void installDialogBoxPort()
{
    // The request's fields pass across one to one; parentWindow and the last argument keep their
    // defaults.
    Fncts::setDialogBoxHandler([](const Fncts::DialogBoxRequest &r) {
        return Fncts::MyDialogBox(r.message, r.explanation, r.actionCaption, r.cancelCaption, r.alternateCaption,
                                  r.iconKind);
    });
}

} // namespace dialogs

namespace Fncts {

namespace {

QMessageBox::Icon iconOf(DialogIcon kind)
{
    switch (kind) {
    case DialogIcon::Information: return QMessageBox::Information;
    case DialogIcon::Caution: return QMessageBox::Warning;
    case DialogIcon::Question: return QMessageBox::Question;
    case DialogIcon::Stop: return QMessageBox::Critical;
    case DialogIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int MyDialogBox(const QString &message, const QString &explanation, const QString &actionCaption,
                const QString &cancelCaption, const QString &alternateCaption, DialogIcon iconKind,
                QWidget *parentWindow, bool /*unused*/)
{
    QMessageBox box;
    // Declared after the box, the guard is destroyed first: the flags are restored and
    // dialogClosed runs while the box still exists.
    dialogs::DialogGuard guard(parentWindow);
    box.setIcon(iconOf(iconKind));
    box.setWindowTitle(QString());

    QAbstractButton *action = nullptr;
    if (actionCaption.isEmpty()) {
        // An empty action caption is reported, yet the box still gets a standard Ok button, so it
        // can be answered.
        platform::reportToAuthors(QStringLiteral("My DialogBox, BtnAct = ''"), {}, platform::ReportForm::TwoLines);
        action = box.addButton(QMessageBox::Ok);
    } else {
        action = box.addButton(dialogs::plainCaption(actionCaption), QMessageBox::AcceptRole);
    }
    QAbstractButton *cancel = nullptr;
    if (!cancelCaption.isEmpty())
        cancel = box.addButton(dialogs::plainCaption(cancelCaption), QMessageBox::RejectRole);
    QAbstractButton *alternate = nullptr;
    if (!alternateCaption.isEmpty())
        alternate = box.addButton(dialogs::plainCaption(alternateCaption), QMessageBox::ActionRole);
    box.setDefaultButton(qobject_cast<QPushButton *>(action));

    QString text = message;
    // Example: "Saved" and "Done" become "Saved\n \nDone"; an empty message leaves the explanation
    // alone.
    if (!explanation.isEmpty())
        text = text.isEmpty() ? explanation : text + QLatin1String("\n \n") + explanation;
    if (text.isEmpty())
        text = QStringLiteral(" ");
    // Texts may come from mail, servers or files: never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(dialogs::toLf(text));

    guard.run(box);

    QAbstractButton *chosen = box.clickedButton();
    // Without a clicked button, or with one matching none of the three, the answer is 0.
    if (!chosen)
        return DialogNone;
    if (chosen == action)
        return DialogAction;
    if (chosen == cancel)
        return DialogCancel;
    if (chosen == alternate)
        return DialogAlternate;
    return DialogNone;
}

} // namespace Fncts
