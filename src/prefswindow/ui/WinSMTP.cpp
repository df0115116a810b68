/*
 * A modal sheet that edits an account's outgoing-mail settings held in an SmtpCopy the caller
 * owns. The constructor builds the controls, connects their cleaners and handlers, and then loads
 * the copy's values into them. Because the handlers are connected before loading, loading can
 * itself run them. Afterwards each edit is cleaned as it happens. The "§" button copies the
 * caller's incoming user name and password into the fields. Fermer writes every field back into
 * the copy and closes the sheet.
 */
#include "prefswindow/ui/WinSMTP.h"

#include "accounts/FieldCleaning.h"
#include "prefswindow/ui/PrefsWidgets.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTextCursor>

using namespace prefswindowui;

namespace {

// Fixed sheet size. The layout in CreateControls fits inside it: Fermer ends at 387+100 = 487
// across and 269+20 = 289 down.
constexpr int kWidth = 507;
constexpr int kHeight = 309;

// Shown as the tooltip of the TLS type field.
const QString kTlsTypesTip = QStringLiteral(
    "1 : SSLv2.3 (SSLv3, TLSv1, TLSv1.1 and TLSv1.2)\r\n3 : TLSv1\r\n4 : TLSv1.1\r\n5 : TLSv1.2");
// Shown as the tooltip of the connection mode field.
const QString kModesTip = QStringLiteral("0 : ModeSTARTTLS (port 587)\r\n1 : ModeSSLTLS (port 465)");

// One digit at most, as the layout's mask "9" allows.
void oneDigit(QLineEdit *field)
{
    // The validator is parented to the field, so it is destroyed with it. The pattern accepts an
    // empty field or a single digit.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), field));
}

} // namespace

WinSMTP::WinSMTP(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn, bool tooltips,
                 QWidget *parent)
    : copy_(copy), userNameIn_(userNameIn), userPassIn_(userPassIn)
{
    setObjectName(QStringLiteral("WinSMTP"));
    setWindowTitle(QString());
    // The size is fixed, so the sheet cannot be resized.
    setFixedSize(kWidth, kHeight);
    // Controls must exist before the filling below, and their change handlers are already
    // connected when it runs.
    CreateControls();

    // Opening.
    Fncts::DecPosCtrl(this);
    Fncts::placeCentredOver(this, parent);
    holdInterface();
    EditFieldUserNameOut->setText(copy_.WsmtpUserName);
    EditFieldUserPassOut->setText(copy_.WsmtpUserPass);
    EditFieldSMTPserver->setText(copy_.WsmtpServer);
    EditFieldPortOut->setText(QString::number(copy_.WsmtpPort));
    CheckBoxSSLout->setChecked(copy_.WsmtpSecureSL);
    EditFieldSSLTypeOut->setText(QString::number(copy_.WsmtpSSLType));
    EditFieldSMTPMode->setText(QString::number(copy_.WsmtpMode));
    // toggled fires only on a real change. Loading true enables the two credential fields through
    // CheckBoxAuthentif_ValueChanged. Loading false leaves them disabled, as CreateControls left
    // them.
    CheckBoxAuthentif->setChecked(copy_.WsmtpAuthentif);
    // setPlainText emits textChanged, so a stored signature that needs cleaning is cleaned (with a
    // beep) as the sheet opens.
    TextAreaSignat->setPlainText(copy_.WsmtpSignatur);
    // The tooltips as the preferences window's box stands, confirmed or not.
    const bool kept = Fncts::AffHelpTag;
    // The global flag is swapped only around this call and then restored, so the application-wide
    // setting is left as it was.
    Fncts::AffHelpTag = tooltips;
    // Empty key and text: only the sheet's tooltip state is applied from the flag.
    AffMasqHelpTag(QString(), QString());
    Fncts::AffHelpTag = kept;
}

void WinSMTP::CreateControls()
{
    StaticTextMonSMTP = label(this, "StaticTextMonSMTP", {20, 21, 110, 20}, 12, Localisation::StText_ServerOut());
    EditFieldSMTPserver = field(this, "EditFieldSMTPserver", {135, 20, 352, 21}, 12);
    StaticTextMonPort = label(this, "StaticTextMonPort", {20, 54, 110, 20}, 12, Localisation::StText_Port());
    EditFieldPortOut = field(this, "EditFieldPortOut", {135, 53, 60, 21}, 12);
    CheckBoxSSLout = checkBox(this, "CheckBoxSSLout", {207, 54, 60, 21}, 12, Localisation::ChBoxSSL());
    EditFieldSSLTypeOut = field(this, "EditFieldSSLTypeOut", {272, 53, 40, 22}, 12, Qt::AlignRight);
    // Placeholder value only; the constructor replaces it with the copy's TLS type right after
    // CreateControls.
    EditFieldSSLTypeOut->setText(QStringLiteral("1"));
    EditFieldSSLTypeOut->setToolTip(kTlsTypesTip);
    oneDigit(EditFieldSSLTypeOut);
    EditFieldSMTPMode = field(this, "EditFieldSMTPMode", {317, 53, 40, 22}, 12, Qt::AlignRight);
    // Placeholder value only; the constructor replaces it with the copy's mode.
    EditFieldSMTPMode->setText(QStringLiteral("1"));
    EditFieldSMTPMode->setToolTip(kModesTip);
    oneDigit(EditFieldSMTPMode);
    CheckBoxAuthentif = checkBox(this, "CheckBoxAuthentif", {362, 54, 125, 21}, 12, Localisation::ChBoxAuthTif());
    StaticTextMonIDem = label(this, "StaticTextMonIDem", {20, 87, 110, 20}, 12, Localisation::StText_NomUser());
    EditFieldUserNameOut = field(this, "EditFieldUserNameOut", {135, 86, 352, 21}, 12);
    // Starts disabled. Only a checked authentication box enables it.
    EditFieldUserNameOut->setEnabled(false);
    StaticTextMonPasse = label(this, "StaticTextMonPasse", {20, 120, 110, 20}, 12, Localisation::StText_MotPass());
    EditFieldUserPassOut = field(this, "EditFieldUserPassOut", {135, 119, 322, 21}, 12);
    EditFieldUserPassOut->setEchoMode(QLineEdit::Password);
    EditFieldUserPassOut->setEnabled(false);
    // Copies the caller's incoming credentials into the two fields below.
    PushButtIntKey = button(this, "PushButtIntKey", {461, 119, 26, 20}, 12, QStringLiteral("§"));
    PushButtIntKey->setToolTip(Localisation::BevBtn_CopiFprec_HT());
    StaticTextSignat = label(this, "StaticTextSignat", {20, 153, 110, 20}, 12, Localisation::StText_Signat());
    TextAreaSignat = new QPlainTextEdit(this);
    TextAreaSignat->setObjectName(QStringLiteral("TextAreaSignat"));
    TextAreaSignat->setGeometry(135, 152, 352, 99);
    TextAreaSignat->setFont(systemFont(0));
    // Tab leaves the signature instead of inserting a tab character.
    TextAreaSignat->setTabChangesFocus(true);
    TextAreaSignat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PushButtonFermer = button(this, "PushButtonFermer", {387, 269, 100, 20}, 0, Localisation::Btn_Fermer());
    // Default button, so Return presses Fermer. Esc is ignored by reject().
    PushButtonFermer->setDefault(true);
    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);

    const QList<QWidget *> order{EditFieldSMTPserver, EditFieldPortOut,     CheckBoxSSLout,
                                 EditFieldSSLTypeOut, EditFieldSMTPMode,    CheckBoxAuthentif,
                                 EditFieldUserNameOut, EditFieldUserPassOut, TextAreaSignat,
                                 PushButtIntKey,      PushButtonFermer};
    // Chains the 11 widgets pairwise (10 calls), so Tab follows the list. The "§" button comes
    // after the signature even though it sits beside the password.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    for (QLineEdit *f : {EditFieldSMTPserver, EditFieldUserNameOut, EditFieldUserPassOut})
        cleanOnChange(f, accounts::cleanCredential);
    // The lambda fixes cleanPort's second argument at 25, fitting the one-argument cleaner that
    // cleanOnChange takes.
    cleanOnChange(EditFieldPortOut, [](const QString &t) { return accounts::cleanPort(t, 25); });
    cleanOnChange(EditFieldSSLTypeOut, accounts::cleanTlsType);
    cleanOnChange(EditFieldSMTPMode, accounts::cleanSmtpMode);
    // Keeps the user name and password fields enabled exactly while authentication is checked.
    connect(CheckBoxAuthentif, &QCheckBox::toggled, this, [this] { CheckBoxAuthentif_ValueChanged(); });
    connect(TextAreaSignat, &QPlainTextEdit::textChanged, this, [this] { TextAreaSignat_TextChanged(); });
    connect(PushButtIntKey, &QPushButton::clicked, this, [this] { PushButtIntKey_Pressed(); });
    connect(PushButtonFermer, &QPushButton::clicked, this, [this] { PushButtonFermer_Pressed(); });
}

void WinSMTP::Edit(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn, bool tooltips,
                   QWidget *parent)
{
    // The sheet lives on the stack for the modal run; copy is written only if Fermer is pressed
    // before runModal returns.
    WinSMTP sheet(copy, userNameIn, userPassIn, tooltips, parent);
    runModal(sheet);
}

void WinSMTP::CheckBoxAuthentif_ValueChanged()
{
    const bool on = CheckBoxAuthentif->isChecked();
    EditFieldUserNameOut->setEnabled(on);
    EditFieldUserPassOut->setEnabled(on);
}

// The signature as typed: toPlainText() would turn the no-break spaces of
// French punctuation into plain blanks.
QString WinSMTP::signatureText() const
{
    return Fncts::typedText(TextAreaSignat->document()->toRawText());
}

void WinSMTP::TextAreaSignat_TextChanged()
{
    const QString text = signatureText();
    // The handler acts only when cleaning changes something, so text that is already clean costs
    // nothing.
    const QString cleaned = accounts::cleanSignature(text);
    if (cleaned == text)
        return;
    Fncts::BeepNbT(1);
    // The caret is computed from the uncleaned text before setPlainText, which resets the cursor.
    const int caret = keptCaret(text, cleaned, TextAreaSignat->textCursor().position());
    // Blocks textChanged so replacing the text does not re-enter this handler. The blocker's scope
    // ends with the function.
    const QSignalBlocker quiet(TextAreaSignat);
    TextAreaSignat->setPlainText(cleaned);
    QTextCursor cursor = TextAreaSignat->textCursor();
    cursor.setPosition(caret);
    TextAreaSignat->setTextCursor(cursor);
}

void WinSMTP::PushButtIntKey_Pressed()
{
    // Sets the fields even when they are disabled; they take effect once authentication is
    // checked.
    EditFieldUserNameOut->setText(userNameIn_);
    EditFieldUserPassOut->setText(userPassIn_);
}

void WinSMTP::PushButtonFermer_Pressed()
{
    // User name and password are stored even when authentication is off.
    copy_.WsmtpUserName = EditFieldUserNameOut->text();
    copy_.WsmtpUserPass = EditFieldUserPassOut->text();
    copy_.WsmtpServer = EditFieldSMTPserver->text();
    // The numeric fields pass through fieldNumber. Port, TLS type and mode are stored as numbers,
    // not as text.
    copy_.WsmtpPort = accounts::fieldNumber(EditFieldPortOut->text());
    copy_.WsmtpSecureSL = CheckBoxSSLout->isChecked();
    copy_.WsmtpSSLType = accounts::fieldNumber(EditFieldSSLTypeOut->text());
    copy_.WsmtpMode = accounts::fieldNumber(EditFieldSMTPMode->text());
    copy_.WsmtpAuthentif = CheckBoxAuthentif->isChecked();
    // Uses the raw signature text, keeping no-break spaces, as described at signatureText.
    copy_.WsmtpSignatur = signatureText();
    closeByButton();
}

void WinSMTP::AffMasqHelpTag(const QString &key, const QString &text)
{
    // One memo per process, shared by every sheet. Each call hands the previous memo to
    // CmAffMasqHelpTag and keeps what it returns.
    static QStringList memo;
    memo = Fncts::CmAffMasqHelpTag(this, memo, key, text);
}
