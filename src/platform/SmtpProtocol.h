#pragma once
// The byte-level side of SMTP, free of sockets: the reader of one reply, the
// encoder of the DATA payload, the EHLO capabilities, the login exchanges
// and the checks on text that goes into a command line. The client
// (SmtpSocketClient) feeds the reader whatever the socket gives, in pieces
// of any size, and the encoder whatever the message holds, in chunks.
#include "platform/LineReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace platform {

// Reads one reply of the server: one or more lines "ddd-text" closed by a
// line "ddd text" (or "ddd" alone), all with the same three-digit code.
// Lines end with CR LF; a bare LF is accepted too.
//
// Memory is bounded: a line longer than the line limit, or a reply longer
// than the size limit, stops the reader (TooLong) before it is stored, so a
// server that never ends its line or its reply cannot grow it.
class SmtpReplyReader {
public:
    enum class Progress { NeedMore, Done, TooLong, Bad };

    // Begins a new reply. sizeLimit: the most bytes the whole reply may take
    // (line ends included); lineLimit: the most bytes one line may take.
    void start(qint64 sizeLimit, qint64 lineLimit = 4096);

    // Takes bytes from the front of input, never past the end of the reply:
    // what is left in input belongs to whatever follows. Done: the reply is
    // complete. TooLong: a limit was passed. Bad: a line that is not an SMTP
    // reply line (no code, or another code than the first line's). After
    // TooLong or Bad the reader takes nothing more until the next start().
    Progress feed(QByteArrayView &input);

    // Meaningful once the reply is Done.
    int code() const { return code_; }
    // The text of each line, after the code and its separator.
    const QList<QByteArray> &lines() const { return lines_; }
    // The offending line of a Bad reply (cut to the line limit).
    const QByteArray &badLine() const { return badLine_; }

private:
    Progress takeLine(QByteArray line);

    LineReader reader_;
    Progress state_ = Progress::NeedMore;
    int code_ = 0;
    QList<QByteArray> lines_;
    QByteArray badLine_;
};

// The reply's text as it may be shown: the lines' texts joined by LF, read
// as UTF-8, control characters left out, cut to a reasonable length.
QString replyText(const QList<QByteArray> &lines);

// Turns the bytes of a message into the payload of DATA, chunk by chunk:
// every line end becomes CR LF (a lone CR or LF included, even when a CR LF
// pair is split between two chunks), and a line that begins with "." gets
// one more in front (dot-stuffing). finish() closes the payload: CR LF when
// the last line is still open, then the terminating ".".
class SmtpDataEncoder {
public:
    // Appends the encoded form of input to out.
    void encode(QByteArrayView input, QByteArray &out);
    // Appends the end of the payload to out; the encoder is then ready for
    // another message.
    void finish(QByteArray &out);

private:
    bool atLineStart_ = true;
    bool afterCr_ = false;
};

// What the server said it can do in its EHLO reply (the first line, its
// greeting, is left out).
struct SmtpCapabilities {
    bool startTls = false;
    // Login methods in upper case ("PLAIN", "LOGIN", "CRAM-MD5"), from
    // "AUTH ..." and the older "AUTH=..." lines.
    QStringList authMechanisms;
};
SmtpCapabilities parseEhloReply(const QList<QByteArray> &lines);

// The argument of "AUTH PLAIN": Base64 of NUL user NUL password (UTF-8).
QByteArray authPlainResponse(const QString &user, const QString &password);
// The answer to a CRAM-MD5 challenge (the Base64 text after "334 "):
// Base64 of the user, a blank, and the lower-case hexadecimal HMAC-MD5 of
// the decoded challenge keyed with the password (RFC 2195).
QByteArray cramMd5Response(const QString &user, const QString &password, QByteArrayView challengeBase64);

// True when address may stand between the angle brackets of MAIL FROM or
// RCPT TO: not empty, printable ASCII only, no blank, "<" or ">".
bool isSafeMailbox(const QString &address);

} // namespace platform
