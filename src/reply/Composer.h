#pragma once
// The reply composer's logic (the window WinMessage is a view over it): its
// opening and closing, the attachment rows, the sender account and its
// signature, the cleaning and check of the fields, the outgoing message and
// its SMTP session, Send and Cancel, the session's results and the send
// time-out, and the attachment gestures. Handlers carry the window's names.
//
// A send, as the composer sees it:
//  - editing: DrapEnvMail false, the fields enabled;
//  - sending: DrapEnvMail true, the fields and Send disabled, Cancel reads
//    "Arrêter", the busy bar shown, TimerTimeOut running. The session's
//    results come from the SMTP client (its contract in SmtpClient.h): every
//    accepted message is struck from TabDestEmlErr, every refused one
//    reported in a message box, and at MailSent the composer closes (all
//    accepted) or goes back to editing;
//  - a socket failure is reported, and 100 ms later the time-out action
//    ends the send; TimerTimeOut fires also when the session makes no
//    progress (no reply, no piece of the message written) for
//    App.BatchTmOutEml seconds;
//  - closing: TimerClose runs, and its tick closes the window (FermeFentr).
// Every step runs on the main thread; message boxes and sounds that are
// waited for run inside the handlers.
#include "platform/EmailMessage.h"
#include "platform/FileItem.h"
#include "platform/SmtpClient.h"
#include "model/AppSettings.h"
#include "model/ParamCpte.h"
#include "reply/ComposerView.h"
#include "reply/ReplyQueue.h"
#include "reply/Timer.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace reply {

class Composer : public QObject {
    Q_OBJECT
public:
    // Makes the SMTP client of a composer; empty: the real client.
    using ClientFactory = std::function<std::unique_ptr<platform::SmtpClient>()>;

    // The composer's window size as designed, and its smallest size.
    static constexpr QSize kDesignSize{590, 500};
    static constexpr QSize kMinimumSize{450, 360};

    // accounts, settings and state must outlive the composer.
    Composer(ComposerView &view, ComposerPorts &ports, const AccountTable &accounts, AppSettings &settings,
             ReplyState &state, ClientFactory makeClient = {});
    ~Composer() override;

    // ---- Opening and closing -------------------------------------------------------
    // The window's opening: takes the interface flag, places the window,
    // lists the attachments, shows the copy-to-sender setting and fills the
    // sender popup.
    void Event_Opening();
    // A request to close; true refuses it (with a beep) while the composer
    // has not closed itself, false lets it happen after storing the
    // window's place and the copy-to-sender setting.
    bool Event_CancelClosing();
    // Rebuilds the attachment list from App.WmessPJ, dropping what is not a
    // file any more and what passes the limit; with report, a drop is told
    // to the user.
    void UpdtListPJ(bool report);
    void EnabDisListBtns(int count);

    // The window's place for a stored place and the main screen's available
    // area; nothing when the stored place is refused (not wholly inside the
    // area, too small).
    static std::optional<QRect> storedPlaceIfUsable(const QRect &stored, const QRect &area);
    // The place used instead: centred across, 150 from the top, design size,
    // kept inside the area.
    static QRect centredPlace(const QRect &area);

    // ---- Filling ---------------------------------------------------------------------
    // Takes the last entry of the reply queue into the fields (and out of
    // the queue), and puts the caret at the start of the body.
    void UpdtMeFenetr();
    void setBodyFontSize(int points);
    // Selects the sender account as the reply action does: TampIndex first,
    // then the popup's row (whose change then leaves the body alone).
    void selectAccount(int index);

    // ---- Sender account and signature -----------------------------------------------
    void PopupMenuCompte_SelectionChanged();

    // ---- Field cleaning and check -----------------------------------------------------
    // The change handler of the To, Cc and Bcc fields.
    void EditFieldDest_TextChanged(Ctl field);
    void EditFieldObjet_TextChanged();
    // 0: the message may be sent; 2: refused and already told (one beep and
    // a message box). The address fields are left in their normal form.
    int FormatTxtFields();

    // ---- Send, cancel, close -----------------------------------------------------------
    void PushButtonSend_Pressed();
    void PushButtonCancel_Pressed();
    void EnabDisBtns(bool fields, bool cancel);
    void WM_SocketVideReset(int lastIndex);
    void TimerClose_Action();
    void FermeFentr();

    // ---- The session's results ------------------------------------------------------------
    void WM_SocketSMTP_MessageSent(const platform::EmailMessage &message);
    void WM_SocketSMTP_ServerError(qint64 code, const QString &text, const platform::EmailMessage &message);
    void WM_SocketSMTP_Error(qint64 code, const QString &text);
    void WM_SocketSMTP_MailSent();
    void TimerTimeOut_Action();

    // ---- Attachment gestures -------------------------------------------------------------------
    void PushButtAddPJ_Pressed();
    void PushButtSuppPJ_Pressed();
    // Files dropped on the list.
    void ListboxPJ_DropObject(const QList<platform::FileItem> &items);
    // A click on a row: with Alt (and the remove button enabled) the file is
    // shown in the file manager and the click is taken (true).
    bool ListboxPJ_CellPressed(int row, bool alt);
    void ListboxPJ_DoublePressed();

    // ---- State -------------------------------------------------------------------------------
    bool DrapEnvMail = false;
    bool DrapMovableModal = false;
    bool DrapMenuTemp = false;
    int TampIndex = 0;
    QString NomDestinat;
    QStringList TabDestEmlErr;
    QStringList TabDestNomErr;

    platform::SmtpClient &WM_SocketSMTP() { return *socket_; }
    Timer TimerClose;
    Timer TimerTimeOut;

private:
    // The composer's message, built and composed from the fields; nothing
    // when an attachment cannot be read (its path in failedPath).
    std::optional<platform::EmailMessage> prepareMessage(QString *failedPath) const;
    // Sets the socket up, records and queues message, arms the time-out and
    // starts the session.
    void SendMessage(const platform::EmailMessage &message);
    void reportSocket(const QString &detail);
    // The account of the popup's row; nullptr when the row names none.
    const ParamCpte *senderAccount() const;
    int normalTimeOutMs() const;
    void onProgress();

    ComposerView &view_;
    ComposerPorts &ports_;
    const AccountTable &accounts_;
    AppSettings &settings_;
    ReplyState &state_;
    std::unique_ptr<platform::SmtpClient> socket_;
};

} // namespace reply
