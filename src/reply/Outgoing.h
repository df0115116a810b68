#pragma once
// The composer's fields turned into one outgoing message (the message part
// of WinMessage.SendMessage), without the window.
#include "platform/EmailMessage.h"
#include "platform/FileItem.h"

#include <QList>
#include <QString>

namespace reply {

struct OutgoingFields {
    // The sender account's address text, whole: the message goes from its
    // address, with its display name, if any, as the sender's name.
    QString from;
    // The three address fields as the field check left them.
    QString to;
    QString cc;
    QString bcc;
    QString subject;
    // The body field's text.
    QString body;
    // Send a copy to the sender.
    bool copyToSelf = false;
    // App.WmessPJ.
    QList<platform::FileItem> attachments;
};

// The message: sender (address and name), subject, body (see bodyForSending), the four headers
// of a reply ("Mime-version", "Content-transfer-encoding", "Content-type",
// "X-Mailer"), one recipient per address of To, Cc and Bcc, the sender as
// one more Cc when the copy is asked for and the sender is none of the
// recipients, and each attachment whose file is still there. Not composed.
platform::EmailMessage buildMessage(const OutgoingFields &fields);

// The body as it is sent: line ends LF, and one LF at the end when it has
// none (an empty body is one LF).
QString bodyForSending(const QString &body);

// The copy to the sender is needed: the sender's bare address is none of
// the addresses of To, Cc and Bcc (compared whole, letter case aside).
bool needsCopyToSelf(const QString &from, const QString &to, const QString &cc, const QString &bcc);

// The name an attachment goes under: the file's name with a blank and its
// position (from 1) in the attachments put before its extension ("report
// 1.pdf", "notes 3", ".profile 1").
QString attachmentName(const platform::FileItem &item, int position);

// The MIME type of an attachment: the table's type for its extension, else
// the type its contents and name suggest.
QString attachmentType(const platform::FileItem &item);

// A message's recipients as one text, To, Cc and Bcc joined by TAB: what
// the composer records for each queued message and finds again when the
// server accepts it.
QString recipientsKey(const platform::EmailMessage &message);

} // namespace reply
