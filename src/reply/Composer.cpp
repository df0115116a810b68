/*
 * The logic behind the reply composer window. It acts on a ComposerView and gets sounds and file
 * choosing through ComposerPorts, so it never touches widgets directly. A send runs as a chain.
 * Send checks and normalises the fields (FormatTxtFields), builds the message (prepareMessage),
 * then configures and starts the SMTP client (SendMessage). The client's signals, wired in the
 * constructor, report the outcome: each accepted message is struck from the parallel lists
 * TabDestEmlErr and TabDestNomErr, and MailSent either closes the window or returns to editing.
 * DrapEnvMail and the two timers are the shared state these handlers read to tell sending from
 * editing and closing. Attachments live in state_.WmessPJ, and UpdtListPJ is the single place that
 * trims them and refreshes the list.
 */
#include "reply/Composer.h"

#include "platform/InternalError.h"
#include "platform/SmtpSocketClient.h"
#include "platform/TlsSetup.h"
#include "reply/Fields.h"
#include "reply/Outgoing.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/WindowPlaces.h"
#include "toolkit/TextHelpers.h"

#include <QFileInfo>

namespace reply {

namespace {

// The close timer's tick. After a successful send DrapEnvMail is false, so the first tick sets it
// and rearms; the window closes on the second tick, about 200 ms later.
constexpr int kCloseTickMs = 100;
// After a socket error, the time-out is shortened to this so the send ends almost at once.
constexpr int kErrorTimeOutMs = 100;

void tellUser(const QString &message, const QString &explanation = {},
              Fncts::DialogIcon icon = Fncts::DialogIcon::Information)
{
    Fncts::BeepNbT(1);
    Fncts::AskDialogBox({message, explanation, Localisation::Btn_Ok(), QString(), QString(), icon});
}

QString textWithValue(const QString &localised, const QString &value)
{
    // Puts value between fragments 1 and 2 of the localised text.
    return Fncts::FracTexte(localised, 1) + value + Fncts::FracTexte(localised, 2);
}

// An attachment entry that may stay: it leads to a regular file (a folder,
// a device or a pipe could never be read as an attachment).
bool isAttachableFile(const platform::FileItem &item)
{
    return Fncts::PasNil_Existe_Alias(item, true) && QFileInfo(Fncts::GetItemMoT_f(item, true).path()).isFile();
}

} // namespace

Composer::Composer(ComposerView &view, ComposerPorts &ports, const AccountTable &accounts, AppSettings &settings,
                   ReplyState &state, ClientFactory makeClient)
    : TimerClose(kCloseTickMs, [this] { TimerClose_Action(); }),
      TimerTimeOut(10000, [this] { TimerTimeOut_Action(); }),
      view_(view),
      ports_(ports),
      accounts_(accounts),
      settings_(settings),
      state_(state),
      socket_(makeClient ? makeClient() : std::make_unique<platform::SmtpSocketClient>())
{
    using platform::SmtpClient;
    // All session results reach the composer only through these five connections.
    connect(socket_.get(), &SmtpClient::MessageSent, this, &Composer::WM_SocketSMTP_MessageSent);
    connect(socket_.get(), &SmtpClient::ServerError, this, &Composer::WM_SocketSMTP_ServerError);
    connect(socket_.get(), &SmtpClient::Error, this, &Composer::WM_SocketSMTP_Error);
    connect(socket_.get(), &SmtpClient::MailSent, this, &Composer::WM_SocketSMTP_MailSent);
    connect(socket_.get(), &SmtpClient::Progress, this, &Composer::onProgress);
}

Composer::~Composer()
{
    // Cuts the connections first, so a signal the client emits while it is destroyed with socket_
    // cannot reach a half-destroyed composer.
    socket_->disconnect(this);
}

// ---- Opening and closing ---------------------------------------------------------------------

std::optional<QRect> Composer::storedPlaceIfUsable(const QRect &stored, const QRect &area)
{
    if (!Fncts::placeFits(stored, kMinimumSize, area))
        return std::nullopt;
    return stored;
}

QRect Composer::centredPlace(const QRect &area)
{
    // Integer division truncates toward zero, as the place is computed.
    const QRect centred(area.left() + (area.width() - kDesignSize.width()) / 2, 150, kDesignSize.width(),
                        kDesignSize.height());
    return Fncts::keptInside(centred, area);
}

void Composer::Event_Opening()
{
    // While this is true, Event_CancelClosing refuses every close; only FermeFentr clears it.
    DrapMovableModal = true;
    // The global menu flag is saved and cleared for the composer's lifetime and restored in
    // Event_CancelClosing.
    DrapMenuTemp = Fncts::DrapMenu;
    Fncts::DrapMenu = false;

    const QRect screen = view_.screenArea();
    if (const auto place = storedPlaceIfUsable(settings_.WinMessC, screen)) {
        view_.setFrame(*place);
    } else {
        // The fallback place is stored, so the next opening finds a usable stored place.
        settings_.WinMessC = centredPlace(screen);
        view_.setFrame(settings_.WinMessC);
    }

    // For example, BatchTmOutEml = 30 gives a 30000 ms time-out.
    TimerTimeOut.setPeriod(normalTimeOutMs());
    // Drops unusable entries silently at opening; only user gestures report drops.
    UpdtListPJ(false);
    view_.setCopyToSelf(settings_.EmCcMoi);
    QStringList names;
    for (const ParamCpte &a : accounts_)
        names.append(a.UserCpte);
    view_.setAccountNames(names);
}

bool Composer::Event_CancelClosing()
{
    if (DrapMovableModal) {
        Fncts::BeepNbT(1);
        return true;
    }
    // Restoring first means the stored frame is the normal one, not the minimized one.
    if (view_.isMinimized())
        view_.restoreFromMinimized();
    const QRect f = view_.frame();
    // Each coordinate and size is narrowed to qint16 before storing.
    settings_.WinMessC = QRect(qint16(f.x()), qint16(f.y()), qint16(f.width()), qint16(f.height()));
    settings_.EmCcMoi = view_.copyToSelf();
    Fncts::DrapMenu = DrapMenuTemp;
    return false;
}

void Composer::UpdtListPJ(bool report)
{
    QList<platform::FileItem> &pj = state_.WmessPJ;
    QStringList rows;
    bool dropped = false;
    qsizetype i = 0;
    // i advances only past a kept entry. Once i reaches kMaxAttachments, removeLast trims the tail
    // until the size equals i. With a limit of N and N+2 valid entries, the first N stay and two
    // are dropped.
    while (i < pj.size()) {
        if (i >= kMaxAttachments) {
            pj.removeLast();
            dropped = true;
        } else if (isAttachableFile(pj[i])) {
            rows.append(Fncts::Naff(pj[i].name(), true, true));
            ++i;
        } else {
            pj.removeAt(i);
            dropped = true;
        }
    }
    view_.setAttachmentRows(rows);
    if (report && dropped)
        tellUser(Localisation::Txt_PJqueFich());
    // The button state follows the list's size after trimming.
    EnabDisListBtns(int(pj.size()));
}

void Composer::EnabDisListBtns(int count)
{
    // Add stays enabled only below the limit; Remove only when something is listed.
    view_.setEnabled(Ctl::PushButtAddPJ, count < kMaxAttachments);
    view_.setEnabled(Ctl::PushButtSuppPJ, count > 0);
}

// ---- Filling ---------------------------------------------------------------------------------------

void Composer::UpdtMeFenetr()
{
    // The queue must hold an entry, since takeLast needs one. The entry leaves the queue here.
    const ReplyEntry e = state_.queue.takeLast();
    NomDestinat = e.DestNom;
    view_.setText(Ctl::EditFieldDestEmail, e.DestEmail);
    view_.setText(Ctl::EditFieldDestEmCc, e.DestEmCc);
    view_.setText(Ctl::EditFieldDestEmBcc, e.DestEmBcc);
    view_.setText(Ctl::EditFieldObjet, e.Objet);
    view_.setText(Ctl::TxtAreaMessage, e.CorpsM);
    view_.setBodyCaretAtStart();
}

void Composer::setBodyFontSize(int points)
{
    view_.setBodyFontSize(points);
}

void Composer::selectAccount(int index)
{
    // Set before the row changes, so PopupMenuCompte_SelectionChanged finds row == TampIndex and
    // returns; the body keeps its signature untouched.
    TampIndex = index;
    view_.setSelectedAccount(index);
    PopupMenuCompte_SelectionChanged();
}

// ---- Sender account and signature ---------------------------------------------------------------------

void Composer::PopupMenuCompte_SelectionChanged()
{
    const int row = view_.selectedAccount();
    // No row (the popup being refilled) or the same account: nothing to do.
    if (row == TampIndex || row < 0 || row >= accounts_.size())
        return;
    // With no valid previous account, the old signature is empty and swapSignature receives an
    // empty string to replace.
    const QString old = TampIndex >= 0 && TampIndex < accounts_.size() ? accounts_[TampIndex].SignaturEm : QString();
    TampIndex = row;
    // Only the signature part of the body changes; the rest of the message is kept.
    view_.setText(Ctl::TxtAreaMessage,
                  swapSignature(view_.text(Ctl::TxtAreaMessage), old, accounts_[TampIndex].SignaturEm));
    view_.setBodyCaretAtStart();
}

// ---- Field cleaning and check ----------------------------------------------------------------------------

void Composer::EditFieldDest_TextChanged(Ctl field)
{
    const QString text = view_.text(field);
    const QString clean = cleanAddressField(text);
    // If setText re-enters this handler, the second pass finds the text already clean and stops,
    // so there is a single beep.
    if (clean != text) {
        Fncts::BeepNbT(1);
        view_.setText(field, clean);
    }
}

void Composer::EditFieldObjet_TextChanged()
{
    const QString text = view_.text(Ctl::EditFieldObjet);
    const QString clean = cleanSubjectField(text);
    if (clean != text) {
        Fncts::BeepNbT(1);
        view_.setText(Ctl::EditFieldObjet, clean);
    }
}

const ParamCpte *Composer::senderAccount() const
{
    const int row = view_.selectedAccount();
    return row >= 0 && row < accounts_.size() ? &accounts_[row] : nullptr;
}

int Composer::FormatTxtFields()
{
    const ParamCpte *account = senderAccount();
    // With no sender account, an empty sender address is checked.
    const FieldCheck c =
        checkFields(account ? account->UserEmail : QString(), view_.text(Ctl::EditFieldDestEmail),
                    view_.text(Ctl::EditFieldDestEmCc), view_.text(Ctl::EditFieldDestEmBcc),
                    view_.text(Ctl::EditFieldObjet));
    // The normalised addresses are written back even when the check refuses the send.
    view_.setText(Ctl::EditFieldDestEmail, c.to);
    view_.setText(Ctl::EditFieldDestEmCc, c.cc);
    view_.setText(Ctl::EditFieldDestEmBcc, c.bcc);
    switch (c.refusal) {
    case FieldCheck::Refusal::None:
        return 0;
    case FieldCheck::Refusal::NoSubject:
        tellUser(Localisation::Txt_Pas_EmObjet());
        return 2;
    // Every refusal other than a missing subject is told as an invalid address, naming
    // c.failureText.
    default:
        tellUser(textWithValue(Localisation::Txt_EmailPasValide(), c.failureText));
        return 2;
    }
}

// ---- The outgoing message and its session ---------------------------------------------------------------

int Composer::normalTimeOutMs() const
{
    // The setting is in seconds.
    return settings_.BatchTmOutEml * 1000;
}

std::optional<platform::EmailMessage> Composer::prepareMessage(QString *failedPath) const
{
    const ParamCpte *account = senderAccount();
    OutgoingFields f;
    // With no sender account, the message is built with an empty From.
    f.from = account ? account->UserEmail : QString();
    f.to = view_.text(Ctl::EditFieldDestEmail);
    f.cc = view_.text(Ctl::EditFieldDestEmCc);
    f.bcc = view_.text(Ctl::EditFieldDestEmBcc);
    f.subject = view_.text(Ctl::EditFieldObjet);
    f.body = view_.text(Ctl::TxtAreaMessage);
    f.copyToSelf = view_.copyToSelf();
    f.attachments = state_.WmessPJ;
    platform::EmailMessage m = buildMessage(f);
    // compose fails on an unreadable attachment and puts its path in failedPath.
    if (!m.compose(failedPath))
        return std::nullopt;
    return m;
}

void Composer::SendMessage(const platform::EmailMessage &message)
{
    platform::SmtpClient &s = *socket_;
    // The socket is configured only when the popup names an account; otherwise the settings of an
    // earlier send stay.
    if (const ParamCpte *a = senderAccount()) {
        const QString where = QStringLiteral("SendMessage");
        const auto report = [&where](const QString &details) {
            platform::reportToAuthors(where, details, platform::ReportForm::Comma);
        };
        s.Address = a->ServerSMTP;
        s.Port = a->PortOut;
        // An unknown TLS type is reported, and the socket keeps its previous type.
        if (platform::isKnownTlsType(a->SSLTypeOut))
            s.SSLConnectionType = a->SSLTypeOut;
        else
            report(QStringLiteral("App.SSLTypeOut = ") + QString::number(a->SSLTypeOut));
        // Only modes 0 and 1 are taken; any other value is reported and the socket keeps its mode.
        if (a->ModeSMTP == 0 || a->ModeSMTP == 1)
            s.SMTPConnectionType = a->ModeSMTP;
        else
            report(QStringLiteral("App.ModeSMTP = ") + QString::number(a->ModeSMTP));
        s.SSLEnabled = a->SecureSLout;
        if (a->AuthentifOut) {
            s.Username = a->UserNameOut;
            s.Password = a->UserPassOut;
        } else {
            // Without authentication only Username is cleared.
            s.Username.clear();
        }
    }

    // The body field ends with a line end, as the message does, so that a
    // later attempt finds it ended.
    const QString body = view_.text(Ctl::TxtAreaMessage);
    // The end is checked after withLfLineEnds, so a final line end in another form is not doubled.
    if (!withLfLineEnds(body).endsWith(u'\n'))
        view_.setText(Ctl::TxtAreaMessage, body + u'\n');

    // Both lists gain one entry at the same index. WM_SocketSMTP_MessageSent removes both by the
    // recipients key.
    TabDestEmlErr.append(recipientsKey(message));
    TabDestNomErr.append(NomDestinat);
    s.AppendMessage(message);

    // A running time-out is reported and restarted from zero instead of being armed again.
    if (TimerTimeOut.running()) {
        platform::reportToAuthors(QStringLiteral("SendMessage"), QStringLiteral("TimerTimeOut should be Off"),
                                  platform::ReportForm::Comma);
        TimerTimeOut.reset();
    } else {
        // A socket error of the previous attempt left the period short.
        TimerTimeOut.setPeriod(normalTimeOutMs());
        TimerTimeOut.startSingle();
    }
    // The time-out is armed before the session starts, so a silent server is caught.
    s.SendMail();
}

// ---- Send, cancel, close ----------------------------------------------------------------------------------------

void Composer::PushButtonSend_Pressed()
{
    // FormatTxtFields has already beeped and told the user; nothing more to do.
    if (FormatTxtFields() != 0)
        return;
    // An attachment that cannot be read is found before anything is queued.
    QString failed;
    // Building the message first means nothing is queued or disabled when an attachment is
    // unreadable.
    const std::optional<platform::EmailMessage> message = prepareMessage(&failed);
    if (!message) {
        tellUser(textWithValue(Localisation::Txt_PJIllisible(), failed));
        return;
    }
    // Between sends, both lists and the client's queue should be empty. Leftovers are reported,
    // not cleared.
    if (!TabDestEmlErr.isEmpty() || !TabDestNomErr.isEmpty() || socket_->MessagesLastIndex() != -1) {
        platform::reportToAuthors(QStringLiteral("PushButtonSend"),
                                  QStringLiteral("They should be empty\n"
                                                 "TabDestEmlErr.LastIndex = %1\nTabDestNomErr.LastIndex = %2\n"
                                                 "WM_SocketSMTP.Messages.LastIndex = %3")
                                      .arg(TabDestEmlErr.size() - 1)
                                      .arg(TabDestNomErr.size() - 1)
                                      .arg(socket_->MessagesLastIndex()),
                                  platform::ReportForm::Comma);
    }
    // Set before EnabDisBtns so Cancel's caption switches to the stop text.
    DrapEnvMail = true;
    view_.setProgressVisible(true);
    EnabDisBtns(false, true);
    SendMessage(*message);
}

void Composer::PushButtonCancel_Pressed()
{
    // Cancel has two roles. During a send it aborts and returns to editing; otherwise it closes
    // the composer.
    TimerTimeOut.stop();
    if (DrapEnvMail) {
        // Empties the client's queue and closes the connection, so no later result concerns this
        // send.
        WM_SocketVideReset(socket_->MessagesLastIndex());
        view_.setProgressVisible(false);
        TabDestEmlErr.clear();
        TabDestNomErr.clear();
        DrapEnvMail = false;
        ports_.playSound(QStringLiteral("Zoum"), true);
        EnabDisBtns(true, true);
        return;
    }
    EnabDisBtns(false, false);
    // Set so that TimerClose's first tick closes at once, unlike the two-tick close after a
    // successful send.
    DrapEnvMail = true;
    TimerClose.startSingle();
}

void Composer::EnabDisBtns(bool fields, bool cancel)
{
    for (const Ctl c : {Ctl::PopupMenuCompte, Ctl::CheckBoxExpCc, Ctl::EditFieldDestEmail, Ctl::EditFieldDestEmCc,
                        Ctl::EditFieldDestEmBcc, Ctl::EditFieldObjet, Ctl::TxtAreaMessage, Ctl::PushButtonSend})
        view_.setEnabled(c, fields);
    view_.setEnabled(Ctl::PushButtonCancel, cancel);
    // The caption follows DrapEnvMail, so callers must set the flag before calling.
    view_.setCancelCaption(DrapEnvMail ? Localisation::Btn_Arreter() : Localisation::Btn_Annuler());
    if (fields) {
        // Re-enabled fields restore Add and Remove from the current count; disabled fields disable
        // both.
        EnabDisListBtns(int(state_.WmessPJ.size()));
    } else {
        view_.setEnabled(Ctl::PushButtAddPJ, false);
        view_.setEnabled(Ctl::PushButtSuppPJ, false);
    }
}

void Composer::WM_SocketVideReset(int lastIndex)
{
    // -1 means the client's queue is already empty, so only Purge and Close run.
    if (lastIndex != -1)
        socket_->RemoveAllMessages();
    socket_->Purge();
    socket_->Close();
}

void Composer::TimerClose_Action()
{
    // The time-out must not fire after closing has begun; it is stopped and reported.
    if (TimerTimeOut.running()) {
        TimerTimeOut.stop();
        platform::reportToAuthors(QStringLiteral("TimerClose"), QStringLiteral("TimerTimeOut should be Off"),
                                  platform::ReportForm::Comma);
    }
    if (DrapEnvMail) {
        FermeFentr();
        return;
    }
    // First tick after a successful send: the flag is set and the timer rearmed, so the next tick
    // closes.
    DrapEnvMail = true;
    TimerClose.startSingle();
}

void Composer::FermeFentr()
{
    // Clearing the flag lets Event_CancelClosing accept the close this call asks for.
    DrapMovableModal = false;
    view_.close();
}

// ---- The session's results -------------------------------------------------------------------------------------------

void Composer::reportSocket(const QString &detail)
{
    tellUser(Localisation::Txt_Erreur() + QStringLiteral("WM_SocketSMTP"), detail, Fncts::DialogIcon::Caution);
}

void Composer::WM_SocketSMTP_MessageSent(const platform::EmailMessage &message)
{
    // indexOf removes the first entry with the same key. Each of two sends to the same recipients
    // removes one entry.
    const qsizetype i = TabDestEmlErr.indexOf(recipientsKey(message));
    if (i >= 0) {
        TabDestEmlErr.removeAt(i);
        TabDestNomErr.removeAt(i);
    }
}

void Composer::WM_SocketSMTP_ServerError(qint64 code, const QString &text, const platform::EmailMessage &)
{
    // Refusals arriving after the send ended are not shown.
    if (!DrapEnvMail)
        return;
    reportSocket(QStringLiteral("Err-Id n° ") + QString::number(code) + QStringLiteral(" - ") + text);
}

void Composer::WM_SocketSMTP_Error(qint64 code, const QString &text)
{
    // The code is narrowed to qint16 for display.
    const qint16 number = qint16(code);
    if (DrapEnvMail)
        reportSocket(QStringLiteral("Err-Ex n° ") + QString::number(number) + QStringLiteral(" - ") + text);
    // The 100 ms period differs from the normal one, so onProgress no longer resets the timer;
    // TimerTimeOut_Action ends the send and restores the period.
    TimerTimeOut.setPeriod(kErrorTimeOutMs);
    TimerTimeOut.startSingle();
    TimerTimeOut.reset();
}

void Composer::WM_SocketSMTP_MailSent()
{
    if (!DrapEnvMail)
        return;
    // The session ended by itself, so the time-out is no longer needed.
    TimerTimeOut.stop();
    const int q = socket_->MessagesLastIndex();
    if (q != -1)
        platform::reportToAuthors(QStringLiteral("WM_Socket.MailSent, Messages should be empty !"), {},
                                  platform::ReportForm::Comma);
    WM_SocketVideReset(q);
    view_.setProgressVisible(false);
    // Every message accepted: a sound plays, Cancel is disabled, and TimerClose closes after two
    // ticks. Otherwise the refusals were already told, and the composer returns to editing with
    // its fields intact.
    if (TabDestEmlErr.isEmpty()) {
        ports_.playSound(QStringLiteral("Mail_Sent_t"), true);
        view_.setEnabled(Ctl::PushButtonCancel, false);
        DrapEnvMail = false;
        TimerClose.startSingle();
        return;
    }
    TabDestEmlErr.clear();
    TabDestNomErr.clear();
    DrapEnvMail = false;
    EnabDisBtns(true, true);
}

void Composer::TimerTimeOut_Action()
{
    // Restores the normal period after the short error delay, for the next send.
    if (TimerTimeOut.period() != normalTimeOutMs()) {
        TimerTimeOut.setPeriod(normalTimeOutMs());
        TimerTimeOut.stop();
    }
    // Closing is under way, so the time-out changes nothing.
    if (TimerClose.running()) {
        platform::reportToAuthors(QStringLiteral("TimerTimeOut.Action launched while TimerClose was On"), {},
                                  platform::ReportForm::Comma);
        return;
    }
    DrapEnvMail = true;
    WM_SocketVideReset(socket_->MessagesLastIndex());
    ports_.playSound(QStringLiteral("ErreurDG"), true);
    view_.setProgressVisible(false);
    TabDestEmlErr.clear();
    TabDestNomErr.clear();
    // The send is over: Cancel reads "Annuler" again, since a press of it
    // now closes the composer.
    DrapEnvMail = false;
    EnabDisBtns(true, true);
}

void Composer::onProgress()
{
    // A session that moves on is not timed out; the short delay after a
    // socket error is not stretched.
    if (TimerTimeOut.running() && TimerTimeOut.period() == normalTimeOutMs())
        TimerTimeOut.reset();
}

// ---- Attachment gestures ---------------------------------------------------------------------------------------------------

void Composer::PushButtAddPJ_Pressed()
{
    // The file chooser starts from the last attachment when there is one.
    const platform::FileItem start = state_.WmessPJ.isEmpty() ? platform::FileItem() : state_.WmessPJ.last();
    const platform::FileItem chosen = ports_.chooseFile(start);
    // A null item means the chooser was cancelled.
    if (chosen.isNull())
        return;
    state_.WmessPJ.append(chosen);
    UpdtListPJ(true);
}

void Composer::PushButtSuppPJ_Pressed()
{
    QList<platform::FileItem> &pj = state_.WmessPJ;
    // m and lastRow are last indexes: -1 for an empty list.
    const int m = int(pj.size()) - 1;
    const int lastRow = view_.attachmentRowCount() - 1;
    if (m != lastRow)
        platform::reportToAuthors(QStringLiteral("they should be equal :"),
                                  QStringLiteral("App.WmessPJ.LastIndex = %1\nListboxPJ.LastRowIndex = %2").arg(m).arg(lastRow),
                                  platform::ReportForm::Comma);
    if (m == -1)
        platform::reportToAuthors(QStringLiteral("this button should be disabled"), {}, platform::ReportForm::Comma);
    bool any = false;
    for (const int r : view_.selectedAttachmentRows()) {
        if (r >= 0 && r <= m && r <= lastRow) {
            // Selected entries are emptied in place rather than removed, so later row numbers keep
            // their meaning during the loop. UpdtListPJ then rebuilds the list.
            pj[r] = platform::FileItem();
            any = true;
        }
    }
    // No valid row was selected: a beep, and the list stays as it is.
    if (!any) {
        Fncts::BeepNbT(1);
        return;
    }
    ports_.playSound(QStringLiteral("Whit"), false);
    UpdtListPJ(false);
}

void Composer::ListboxPJ_DropObject(const QList<platform::FileItem> &items)
{
    // Add is disabled at the limit and during a send, so drops are refused then.
    if (!view_.isEnabled(Ctl::PushButtAddPJ)) {
        Fncts::BeepNbT(1);
        return;
    }
    for (const platform::FileItem &item : items)
        state_.WmessPJ.append(item.exists() ? Fncts::GetItemMoT_f(item, true) : platform::FileItem());
    UpdtListPJ(true);
}

bool Composer::ListboxPJ_CellPressed(int row, bool alt)
{
    // Returning false leaves the click to the list's normal selection.
    if (!view_.isEnabled(Ctl::PushButtSuppPJ) || !alt)
        return false;
    const platform::FileItem item =
        row >= 0 && row < state_.WmessPJ.size() ? Fncts::GetItemMoT_f(state_.WmessPJ[row], true) : platform::FileItem();
    if (Fncts::PasNil_Existe_Alias(item, true))
        Fncts::RevealEltFinder(item);
    else
        Fncts::BeepNbT(1);
    return true;
}

void Composer::ListboxPJ_DoublePressed()
{
    if (!view_.isEnabled(Ctl::PushButtSuppPJ))
        return;
    const QList<int> rows = view_.selectedAttachmentRows();
    // A double-click below the last row selects nothing: nothing to open.
    if (rows.isEmpty())
        return;
    const int row = rows.first();
    const platform::FileItem item =
        row < state_.WmessPJ.size() ? Fncts::GetItemMoT_f(state_.WmessPJ[row], true) : platform::FileItem();
    if (Fncts::PasNil_Existe_Alias(item, true))
        Fncts::desktop().openUrl(item.url());
    else
        Fncts::BeepNbT(1);
}

} // namespace reply
