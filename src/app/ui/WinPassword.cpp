/*
 * Builds the launch-password dialog and decides its outcome at each Ok press, writing the result
 * back into the caller's password string and, after the last failed try, clearing every account's
 * stored passwords. Ok is enabled only while the field holds text; each earlier wrong try beeps,
 * shows a message with the next try's number and empties the field. Quit and Esc close without
 * touching the password.
 */
#include "app/ui/WinPassword.h"

#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 116;
// Marks acceptance: put in front of the password, or left alone in it.
const QChar kAcceptedMark = u'\t';

} // namespace

WinPassword::WinPassword(QString &appPassW, AccountTable &accounts, const QRect &mainWindow, const QRect &area)
    : appPassW_(appPassW)
    , accounts_(accounts)
{
    setObjectName(QStringLiteral("WinPassword"));
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);
    CreateControls();
    Event_Opening(mainWindow, area);
}

void WinPassword::CreateControls()
{
    LabelPass = new QLabel(Localisation::StText_AppPass(), this);
    LabelPass->setObjectName(QStringLiteral("LabelPass"));
    LabelPass->setTextFormat(Qt::PlainText);
    LabelPass->setGeometry(20, 14, 280, 20);

    EditFieldAppPassW = new QLineEdit(this);
    EditFieldAppPassW->setObjectName(QStringLiteral("EditFieldAppPassW"));
    EditFieldAppPassW->setGeometry(80, 37, 220, 22);
    EditFieldAppPassW->setEchoMode(QLineEdit::Password);
    // No length limit: QLineEdit's default maximum of 32767 characters would cut longer passwords.
    EditFieldAppPassW->setMaxLength(std::numeric_limits<int>::max());
    connect(EditFieldAppPassW, &QLineEdit::textChanged, this, [this] { EditFieldAppPassW_TextChanged(); });

    PushButtOk = new QPushButton(Localisation::Btn_Ok(), this);
    PushButtOk->setObjectName(QStringLiteral("PushButtOk"));
    PushButtOk->setGeometry(220, 76, 80, 20);
    // Auto-default is off on both buttons, so focus moving to Quit never makes it the Enter
    // target; Enter goes to Ok, which does nothing while disabled.
    PushButtOk->setAutoDefault(false);
    PushButtOk->setDefault(true);
    PushButtOk->setEnabled(false);
    connect(PushButtOk, &QPushButton::clicked, this, [this] { PushButtOk_Pressed(); });

    PushButtQuit = new QPushButton(Localisation::Btn_Quit(), this);
    PushButtQuit->setObjectName(QStringLiteral("PushButtQuit"));
    PushButtQuit->setGeometry(88, 76, 120, 20);
    PushButtQuit->setAutoDefault(false);
    connect(PushButtQuit, &QPushButton::clicked, this, [this] { PushButtQuit_Pressed(); });

    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);
    // Focus starts in the field so that typing can begin at once.
    EditFieldAppPassW->setFocus();
}

QPoint WinPassword::placeFor(const QRect &mainWindow, const QRect &area)
{
    return Fncts::placeFromMainWindow(mainWindow, QSize(kWidth, kHeight), area);
}

void WinPassword::Event_Opening(const QRect &mainWindow, const QRect &area)
{
    Fncts::DecPosCtrl(this);
    // The content is placed, not the frame the desktop adds around it.
    Fncts::placeOverMainWindow(this, mainWindow, area);
    // Each opening starts at the first try.
    EssNo = 1;
    holdInterface();
}

void WinPassword::ShowModal(QString &appPassW, AccountTable &accounts, const QRect &mainWindow)
{
    WinPassword window(appPassW, accounts, mainWindow);
    runModal(window);
}

void WinPassword::EditFieldAppPassW_TextChanged()
{
    PushButtOk->setEnabled(!EditFieldAppPassW->text().isEmpty());
}

void WinPassword::PushButtOk_Pressed()
{
    // Compared exactly: a password that differs only in letter case is
    // another password.
    if (EditFieldAppPassW->text() == appPassW_) {
        appPassW_.prepend(kAcceptedMark);
        closeByButton();
        return;
    }
    // EssNo counts the tries made: tries 1 and 2 wrong raise it to 2, then 3, and the third wrong
    // press lands here.
    if (EssNo >= 3) {
        // The password becomes the mark alone, and the accounts' incoming and outgoing passwords
        // are cleared in memory before the window closes.
        appPassW_ = QString(kAcceptedMark);
        for (ParamCpte &account : accounts_) {
            account.UserPassIn.clear();
            account.UserPassOut.clear();
        }
        EditFieldAppPassW->clear();
        closeByButton();
        return;
    }
    // The count is raised before the message, so after the first wrong try the message shows 2,
    // the try to come.
    ++EssNo;
    Fncts::BeepNbT(1);
    Fncts::AskDialogBox({Localisation::Txt_AppPassWpasBon() + QString::number(EssNo), QString(), Localisation::Btn_Ok(),
                         QString(), QString(), Fncts::DialogIcon::Caution});
    EditFieldAppPassW->clear();
}

void WinPassword::PushButtQuit_Pressed()
{
    closeByButton();
}

void WinPassword::reject()
{
    // Esc follows the Quit path, so the password is left without the mark.
    PushButtQuit_Pressed();
}
