#pragma once
// An outgoing mail message: what the composer sets (sender, subject, plain
// text, extra headers, recipients, attachment files) and the bytes that go
// on the wire, written once by compose().
//
// An EmailMessage is a handle: copies share one message, so the SMTP
// client's queue, its events and the composer all see the same one, and a
// composed message of several megabytes is never copied.
//
// The message written:
//  - the header fields From, To and Cc (the sender's name quoted, or in
//    RFC 2047 words when it is not ASCII), Subject (always UTF-8 "Q"
//    encoded words), Date and Message-ID (on the sender's domain), then
//    the extra headers in the order they were added; the Bcc recipients
//    are in no header at all (they only go to the server as recipients);
//  - no header value carries CR, LF or a control character;
//  - without attachments, a single text/plain part in UTF-8, encoded
//    quoted-printable. Its MIME headers are those the caller added, with
//    the caller's spelling ("Mime-version", "Content-type",
//    "Content-transfer-encoding"); their values always say what the body
//    is ("1.0", "text/plain; charset=UTF-8", "quoted-printable") and any of
//    them the caller left out is added;
//  - with attachments, a multipart/mixed message whose first part is the
//    text (the Content-type and Content-transfer-encoding fields move to
//    that part), then one Base64 part per attachment with its file name as
//    the Content-Type's name and the Content-Disposition's filename, quoted
//    when short ASCII, else RFC 2231 pieces that each hold whole
//    characters;
//  - every line ends with CR LF. Dot-stuffing is the SMTP client's.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

class EmailMessage {
public:
    EmailMessage();

    // The sender: a bare address ("ann@example.org"), and the name shown
    // with it (none: the address alone). The name is taken as it stands,
    // whatever characters it holds: it is written as a quoted string or
    // as RFC 2047 words, never read as address syntax.
    QString FromAddress() const;
    QString FromName() const;
    void setFrom(const QString &address, const QString &name = {});
    // The subject as typed.
    QString Subject() const;
    void setSubject(const QString &subject);
    // The text, line ends LF.
    QString BodyPlainText() const;
    void setBodyPlainText(const QString &text);

    // An extra header; names that are not printable ASCII without ":" are
    // left out of the message.
    void AddHeader(const QString &name, const QString &value);

    // One bare address each.
    void AddRecipient(const QString &address);
    void AddCCRecipient(const QString &address);
    void AddBCCRecipient(const QString &address);
    // The recipients of each kind, joined by ", " (empty when none).
    QString ToAddress() const;
    QString CCAddress() const;
    QString BCCAddress() const;

    // A file attached under name (shown to the recipient) with a MIME type
    // ("application/pdf"; an empty or malformed type gives
    // application/octet-stream).
    void AddAttachment(const QString &path, const QString &name, const QString &mimeType);
    int attachmentCount() const;

    // Writes the message. False when an attachment could not be read; its
    // path is then put in failedPath. Compose again after any change.
    bool compose(QString *failedPath = nullptr);
    bool isComposed() const;
    // The composed message (empty before compose()).
    QByteArrayView wireBytes() const;

    // The address for MAIL FROM: the sender's address.
    QString envelopeFrom() const;
    // The addresses for RCPT TO: To, Cc and Bcc in that order, each address
    // once (letter case aside).
    QStringList envelopeRecipients() const;

    // Same message (not merely equal contents).
    friend bool operator==(const EmailMessage &a, const EmailMessage &b) { return a.d_ == b.d_; }

private:
    struct Data;
    std::shared_ptr<Data> d_;
};

// The subject as RFC 2047 encoded words: "=?UTF-8?Q?...?=", each at most 75
// characters and cut between characters, never inside one; a blank is
// written "_", and "=", "?", "_", every byte that is not printable ASCII are
// written =XX. Control characters are left out. No word for an empty text.
QList<QByteArray> subjectEncodedWords(const QString &subject);

// Whether an address comes out of the message writer as 7-bit text. A
// domain label in "xn--" form is decoded for display and encoded again on
// writing; one that does not encode back (a symbol, not a name) would be
// written as raw 8-bit bytes, which neither a server without SMTPUTF8 nor
// a reader takes for an address.
bool writtenAsAscii(const QString &address);

} // namespace platform
