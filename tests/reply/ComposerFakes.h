#pragma once
// The composer without a window: a view that holds the controls' values, the
// ports that record sounds and answer the file dialog, and an SMTP client
// whose events the test makes.
#include "platform/SmtpClient.h"
#include "reply/Composer.h"
#include "reply/ComposerView.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace replytest {

using reply::Ctl;

class FakeView final : public reply::ComposerView {
public:
    // Runs the composer's close handler when the window is asked to close.
    reply::Composer *composer = nullptr;

    QHash<Ctl, QString> texts;
    int fontSize = 0;
    int caretAtStart = 0;
    QStringList accounts;
    int account = -1;
    bool copy = false;
    QStringList attachmentRows;
    QList<int> selection;
    QHash<Ctl, bool> enabled;
    QString cancelCaption = QStringLiteral("Annuler");
    bool progress = false;
    QRect place{0, 0, 590, 500};
    QRect screen{0, 0, 1920, 1080};
    bool minimized = false;
    int closeRequests = 0;
    bool closed = false;

    QString text(Ctl field) const override { return texts.value(field); }
    void setText(Ctl field, const QString &t) override { texts[field] = t; }
    void setBodyFontSize(int points) override { fontSize = points; }
    void setBodyCaretAtStart() override { ++caretAtStart; }
    void setAccountNames(const QStringList &names) override
    {
        accounts = names;
        account = -1;
    }
    int selectedAccount() const override { return account; }
    void setSelectedAccount(int row) override { account = row; }
    bool copyToSelf() const override { return copy; }
    void setCopyToSelf(bool on) override { copy = on; }
    void setAttachmentRows(const QStringList &names) override
    {
        attachmentRows = names;
        selection.clear();
    }
    int attachmentRowCount() const override { return int(attachmentRows.size()); }
    QList<int> selectedAttachmentRows() const override { return selection; }
    void setEnabled(Ctl control, bool on) override { enabled[control] = on; }
    bool isEnabled(Ctl control) const override { return enabled.value(control, true); }
    void setCancelCaption(const QString &caption) override { cancelCaption = caption; }
    void setProgressVisible(bool visible) override { progress = visible; }
    QRect frame() const override { return minimized ? QRect(place.topLeft(), QSize(0, 0)) : place; }
    void setFrame(const QRect &f) override { place = f; }
    QRect screenArea() const override { return screen; }
    bool isMinimized() const override { return minimized; }
    void restoreFromMinimized() override { minimized = false; }
    void close() override
    {
        ++closeRequests;
        if (composer && !composer->Event_CancelClosing())
            closed = true;
    }

    // The composing controls and Send, as EnabDisBtns sets them.
    bool fieldsEnabled() const
    {
        for (const Ctl c : {Ctl::PopupMenuCompte, Ctl::CheckBoxExpCc, Ctl::EditFieldDestEmail, Ctl::EditFieldDestEmCc,
                            Ctl::EditFieldDestEmBcc, Ctl::EditFieldObjet, Ctl::TxtAreaMessage, Ctl::PushButtonSend}) {
            if (!isEnabled(c))
                return false;
        }
        return true;
    }
};

class FakePorts final : public reply::ComposerPorts {
public:
    // "Zoum wait", "Whit" ...
    QStringList sounds;
    QList<platform::FileItem> dialogStarts;
    platform::FileItem nextChoice;

    void playSound(const QString &name, bool wait) override
    {
        sounds << (wait ? name + QStringLiteral(" wait") : name);
    }
    platform::FileItem chooseFile(const platform::FileItem &start) override
    {
        dialogStarts << start;
        return nextChoice;
    }
};

// An SMTP client without a network: it records what it is asked, and the
// test makes its events (queued, as the real client's are).
class FakeSmtpClient final : public platform::SmtpClient {
public:
    // "SendMail", "Purge", "Close".
    QStringList calls;
    QList<platform::EmailMessage> sent;
    bool sending = false;
    // The session takes the queued messages at once (else they stay queued).
    bool takeOnSend = true;

    void SendMail() override
    {
        calls << QStringLiteral("SendMail");
        sending = true;
        platform::EmailMessage m;
        while (takeOnSend && takeMessage(m))
            sent << m;
    }
    void Purge() override
    {
        calls << QStringLiteral("Purge");
        dropEvents();
        sending = false;
    }
    void Close() override
    {
        calls << QStringLiteral("Close");
        dropEvents();
        sending = false;
    }
    bool isSending() const override { return sending; }

    void messageSent(const platform::EmailMessage &m)
    {
        postEvent([this, m] { Q_EMIT MessageSent(m); });
    }
    void serverError(qint64 code, const QString &text, const platform::EmailMessage &m)
    {
        postEvent([this, code, text, m] { Q_EMIT ServerError(code, text, m); });
    }
    void error(qint64 code, const QString &text)
    {
        postEvent([this, code, text] { Q_EMIT Error(code, text); });
    }
    void mailSent()
    {
        postEvent([this] { Q_EMIT MailSent(); });
    }
    void progress() { Q_EMIT Progress(); }
};

} // namespace replytest
