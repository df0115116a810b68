/*
 * Implements the socket-free pieces of SMTP. SmtpReplyReader hands input to a LineReader and
 * checks each finished line for a three-digit code and a separator. replyText turns the stored
 * lines into text that may be shown. SmtpDataEncoder turns message bytes into the DATA payload,
 * keeping its line-start and after-CR state across calls. The free functions parse the EHLO
 * capabilities, build the PLAIN and CRAM-MD5 answers and vet envelope addresses. The reader and
 * the encoder keep state between calls, so start() must come before each reply, and finish()
 * closes each payload.
 */
#include "platform/SmtpProtocol.h"

#include <QMessageAuthenticationCode>

namespace platform {

namespace {

// The most characters replyText returns; a reply with many lines is cut once the joined text
// passes this.
constexpr qsizetype kShownTextMax = 1000;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// ---- SmtpReplyReader ----------------------------------------------------------------

void SmtpReplyReader::start(qint64 sizeLimit, qint64 lineLimit)
{
    reader_.start(sizeLimit, lineLimit);
    // Resetting the state matters: after TooLong or Bad, feed() keeps returning that state without
    // taking a byte until this runs again.
    state_ = Progress::NeedMore;
    code_ = 0;
    lines_.clear();
    badLine_.clear();
}

SmtpReplyReader::Progress SmtpReplyReader::feed(QByteArrayView &input)
{
    // The loop stops as soon as a line closes the reply, so bytes of the next reply stay in input:
    // for "250-a\r\n250 b\r\n220 x" only the first two lines are taken.
    while (state_ == Progress::NeedMore && !input.isEmpty()) {
        switch (reader_.next(input)) {
        case LineReader::Result::NeedMore:
            return Progress::NeedMore;
        case LineReader::Result::TooLong:
            // The state is stored, so later feed() calls return TooLong at once.
            return state_ = Progress::TooLong;
        case LineReader::Result::Line:
            state_ = takeLine(reader_.takeLine());
            break;
        }
    }
    return state_;
}

SmtpReplyReader::Progress SmtpReplyReader::takeLine(QByteArray line)
{
    // "250-SIZE", "250 ok" and "250" are shaped; "25 ok", "2500" and "abc" are not.
    const bool shaped = line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2])
                        && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
    const int code = shaped ? line.first(3).toInt() : 0;
    // Each line after the first must repeat the first line's code, so "250-a" followed by "251 b"
    // is Bad.
    if (!shaped || (!lines_.isEmpty() && code != code_)) {
        badLine_ = line;
        return Progress::Bad;
    }
    code_ = code;
    // Drops the code and its separator; a bare "250" or "250 " stores an empty text.
    lines_.append(line.size() > 4 ? line.sliced(4) : QByteArray());
    // A hyphen means more lines follow; a blank, or the code alone, closes the reply.
    const bool last = line.size() == 3 || line[3] == ' ';
    return last ? Progress::Done : Progress::NeedMore;
}

QString replyText(const QList<QByteArray> &lines)
{
    QString text;
    for (const QByteArray &l : lines) {
        if (!text.isEmpty())
            text += u'\n';
        // Filtering after UTF-8 decoding drops tab, CR, LF, the other C0 controls and DEL, and
        // keeps letters beyond ASCII.
        for (const QChar c : QString::fromUtf8(l)) {
            if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
                text += c;
        }
        // The length is checked only after a whole line, so the cut can land inside a line, at
        // exactly kShownTextMax characters.
        if (text.size() > kShownTextMax)
            return text.first(kShownTextMax);
    }
    return text;
}

// ---- SmtpDataEncoder ------------------------------------------------------------------

void SmtpDataEncoder::encode(QByteArrayView input, QByteArray &out)
{
    // Room for the input, one extra byte per 64 for added CRs or stuffed dots, and the closing
    // bytes.
    out.reserve(out.size() + input.size() + input.size() / 64 + 8);
    const char *p = input.data();
    const char *const end = p + input.size();
    while (p < end) {
        const char c = *p;
        // A CR, or an LF that does not follow a CR, becomes CR LF. "a\nb", "a\rb" and "a\r\nb" all
        // give "a\r\nb". Because afterCr_ outlives the call, "a\r" at the end of one chunk and
        // "\nb" at the start of the next still give one line end.
        if (c == '\n' || c == '\r') {
            // The LF of a CR LF pair: its line end is already out.
            if (!(c == '\n' && afterCr_))
                out.append("\r\n", 2);
            afterCr_ = c == '\r';
            atLineStart_ = true;
            ++p;
            continue;
        }
        afterCr_ = false;
        // Dot-stuffing: a line ".x" goes out as "..x", so no line of the message can look like the
        // terminator.
        if (atLineStart_ && c == '.')
            out.append('.');
        atLineStart_ = false;
        // The rest of the line goes out in one piece.
        const char *stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        out.append(p, stop - p);
        p = stop;
    }
}

void SmtpDataEncoder::finish(QByteArray &out)
{
    // An open last line is closed first, so the terminating "." always stands on a line of its
    // own.
    if (!atLineStart_)
        out.append("\r\n");
    out.append(".\r\n");
    atLineStart_ = true;
    afterCr_ = false;
}

// ---- Capabilities and logins ------------------------------------------------------------

SmtpCapabilities parseEhloReply(const QList<QByteArray> &lines)
{
    SmtpCapabilities caps;
    // Index 0 is skipped: the first line carries the server's name, not a capability.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Upper-casing makes "starttls" or "auth=plain" match, and the mechanisms are stored in
        // upper case.
        const QByteArray line = lines[i].trimmed().toUpper();
        if (line == "STARTTLS") {
            caps.startTls = true;
            continue;
        }
        QByteArray rest;
        // "AUTH " and "AUTH=" are both five characters, so one slice serves both forms.
        if (line.startsWith("AUTH ") || line.startsWith("AUTH="))
            rest = line.sliced(5);
        else
            continue;
        for (const QByteArray &m : rest.split(' ')) {
            const QString name = QString::fromLatin1(m.trimmed());
            // A method listed on both an "AUTH" and an "AUTH=" line is kept once.
            if (!name.isEmpty() && !caps.authMechanisms.contains(name))
                caps.authMechanisms.append(name);
        }
    }
    return caps;
}

QByteArray authPlainResponse(const QString &user, const QString &password)
{
    // An empty authorization identity, then NUL user NUL password; Base64 makes it one token with
    // no blank or line end.
    QByteArray raw;
    raw.append('\0');
    raw.append(user.toUtf8());
    raw.append('\0');
    raw.append(password.toUtf8());
    return raw.toBase64();
}

QByteArray cramMd5Response(const QString &user, const QString &password, QByteArrayView challengeBase64)
{
    const QByteArray challenge = QByteArray::fromBase64(challengeBase64.toByteArray());
    const QByteArray digest =
        QMessageAuthenticationCode::hash(challenge, password.toUtf8(), QCryptographicHash::Md5).toHex();
    return (user.toUtf8() + ' ' + digest).toBase64();
}

bool isSafeMailbox(const QString &address)
{
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        // Refuses controls, the blank, DEL, anything beyond ASCII and the angle brackets. An
        // address cannot then break the command line or its bracketed argument, and the callers'
        // toLatin1() loses nothing.
        if (u <= 0x20 || u >= 0x7f || u == u'<' || u == u'>')
            return false;
    }
    return true;
}

} // namespace platform
