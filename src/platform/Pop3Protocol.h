#pragma once
// The byte-level side of POP3, free of sockets: the reader of one answer, the
// APOP digest, the STAT reply and the check on text that goes into a command
// line. The client (Pop3SocketClient) feeds the reader whatever the socket
// gives, in pieces of any size.
#include "platform/LineReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace platform {

// Reads one answer of the server. A status line ("+OK ..." or "-ERR ...")
// always comes first; a multi-line answer (asked for with
// start(true)) follows a positive status with data lines up to a line that
// holds a single ".". Lines end with CR LF; a bare LF is accepted too.
//
// The reader keeps no state between answers but the bytes it was given past
// the end of the one it read (see feed()). Memory is bounded by the size
// limit: once an answer grows past it, nothing more is stored.
class Pop3AnswerReader {
public:
    enum class Status { Ok, Err, Bad };
    enum class Progress { NeedMore, Done, TooLong };

    // Begins a new answer. multiLine: a positive status opens a block of
    // data lines (TOP); a negative one is a single line all the same.
    // sizeLimit: the most bytes the whole answer may take (status line, data
    // lines and terminator), each line counted with a CR LF end. Lines are
    // kept with CR LF whatever ended them on the wire, so a bare LF counts
    // as the two bytes it takes once stored: what the reader holds never
    // passes the limit.
    void start(bool multiLine, qint64 sizeLimit);

    // Takes bytes from the front of input, never past the end of the
    // answer: what is left in input afterwards belongs to whatever follows.
    // Done: the answer is complete. TooLong: it passed the size limit (the
    // reader then takes nothing more until the next start()).
    Progress feed(QByteArrayView &input);

    // Meaningful once the status line is in.
    Status status() const { return status_; }
    // The status line without its line end ("+OK 2 320").
    const QByteArray &statusLine() const { return statusLine_; }
    // The status line after "+OK" or "-ERR" and the blank that follows.
    QByteArray statusText() const;
    // The data lines with dot-stuffing undone, each ended by CR LF, the
    // terminating "." left out.
    const QByteArray &data() const { return data_; }

private:
    Progress takeLine(QByteArrayView line);

    bool multiLine_ = false;
    qint64 sizeLimit_ = 0;
    // The lines taken so far, as counted against the limit.
    qint64 counted_ = 0;
    LineReader lines_;
    bool haveStatus_ = false;
    bool done_ = false;
    bool tooLong_ = false;
    Status status_ = Status::Bad;
    QByteArray statusLine_;
    QByteArray data_;
};

// The timestamp of an APOP-capable greeting: the first "<...>" of the
// status line, brackets included, when it holds at least one character and
// no blank, control character or further "<". Empty when there is none.
QByteArray apopTimestamp(QByteArrayView greeting);

// The APOP digest: MD5 of the timestamp (brackets included) followed by the
// password, in lower-case hexadecimal.
QByteArray apopDigest(QByteArrayView timestamp, QByteArrayView password);

// The message count of a positive STAT reply's text ("2 320" gives 2);
// nothing when the text does not start with a count.
std::optional<qint64> parseStatCount(QByteArrayView statusText);

// A message's unique id (RFC 1939, UIDL): 1 to 70 characters of 0x21 to 0x7E.
bool isValidUniqueId(QByteArrayView id);

// One line of a UIDL answer, "number uid" (the status text of "UIDL n", or a
// data line of the whole list without its line end): the message number
// (at least 1) and its unique id; nothing when the line is not exactly that.
std::optional<std::pair<qint64, QByteArray>> parseUniqueIdLine(QByteArrayView line);

// The data lines of a whole UIDL answer (as Pop3AnswerReader::data() gives
// them): message number -> unique id. Nothing when any line is malformed, or
// when a number or an id appears twice: a list that cannot tell two messages
// apart proves nothing. badLine, when given, receives the first offending
// line.
std::optional<QHash<qint64, QByteArray>> parseUniqueIdList(QByteArrayView data, QByteArray *badLine = nullptr);

// True when text may stand inside a command line: no CR, LF or NUL.
bool isSafeCommandText(const QString &text);

} // namespace platform
