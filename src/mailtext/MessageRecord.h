#pragma once
// The per-message record: what the program keeps of one fetched message
// besides its list row. Element n of the list belongs to the row whose "No"
// cell reads n + 1.
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <utility>

class AppText;
class DateHeaders;

// One of the long texts of a record (the texts of the body): a QString as
// it is built; once the record is packed (EmailRecord::pack()), its UTF-8
// bytes, half the room for the mostly ASCII text of mail, when they give
// the same text back (not for a lone surrogate or a leading U+FEFF). Read
// with text().
class RecordText {
public:
    RecordText() = default;
    RecordText(const QString &text) : wide_(text) {}
    RecordText(QString &&text) : wide_(std::move(text)) {}
    RecordText(const char *utf8) : wide_(QString::fromUtf8(utf8)) {}

    QString text() const { return utf8_.isEmpty() ? wide_ : QString::fromUtf8(utf8_); }
    bool isEmpty() const { return wide_.isEmpty() && utf8_.isEmpty(); }
    void clear() { *this = RecordText(); }
    void pack();
    friend bool operator==(const RecordText &a, const RecordText &b) { return a.text() == b.text(); }

private:
    QString wide_;
    QByteArray utf8_;
};

struct EmailRecord {
    platform::MailMessage EmailNo; // the parsed TOP answer
    RecordText EmailTHtml;         // readable text of the HTML part
    RecordText EmailPText;         // decoded plain text
    QString EmailDestA;            // decoded To value
    QString EmailDestCC;           // decoded Cc value
    QString EmailTaille;           // size text, ">" in front when cut by TOP
    QString EmailPJ;               // attachment names joined by ", "
    QDateTime EmailDate;           // the Date header in local time, or the failure date
    // The server's unique id of the message (UIDL) in the session that
    // fetched it; empty when the server gave none. A deletion proves the
    // message is still this one by it, or, without it, by the header block.
    QByteArray EmailUid;

    // Keeps the record as a list row keeps it for as long as it lives: the
    // message packed (MailMessage::pack()), the texts of the body packed.
    // Everything reads the same afterwards.
    void pack();
};

// Builds the record of one fetched message from its TOP answer.
//
// plainTextIsBase64 says whether the plain-text part travels in Base64: pass
// PlainTextIsBase64(message). NbLignChargees is the number of body lines
// asked per message; DefMailEncod the program's mail encoding (UTF-16),
// through which Base64 plain text passes on its way to UTF-8.
//
// Never fails and never throws: a message GMime could not read, or any
// failure on the way, gives failedRecord(message), so the caller always has
// exactly one record to append for its row.
EmailRecord CreerTabEmail(const platform::MailMessage &message, bool plainTextIsBase64, int NbLignChargees,
                          const AppText &app, const platform::TextEncoding &DefMailEncod, const DateHeaders &dates);

// The record of a message that could not be built: the message itself, every
// text empty and the failure date.
EmailRecord failedRecord(const platform::MailMessage &message);

// Whether the plain-text part of the message travels in Base64, by that
// part's own Content-Transfer-Encoding. A Base64 attachment or HTML part does
// not make the plain text Base64.
bool PlainTextIsBase64(const platform::MailMessage &message);

// Whether the raw text of a message, less its HTML part, contains
// "Content-Transfer-Encoding: base64" (any letter case): the message declares
// a Base64 body somewhere outside its HTML part. This is the flag the subject
// decoding takes; it is true for a plain text sent as quoted-printable beside
// a Base64 attachment, so it does not tell how the plain text itself travels
// (see PlainTextIsBase64).
bool SourceDeclaresBase64(QByteArrayView rawSource);

// The one way a text taken from a message becomes program text: its bytes are
// read in encoding, the runs of bytes that are not valid there dropped
// (Fncts::NettoiBadEncod, three beeps and an empty text when nothing valid
// remains). A header value already read byte for byte as Latin-1 gives its
// bytes back losslessly with QString::toLatin1().
QString reencodeText(QByteArrayView bytes, const platform::TextEncoding &encoding);

// The size column's text: bytes with its digits grouped by three from the
// right, one blank between groups ("1 234 567"), with ">" in front when the
// loaded text has at least as many lines as were asked for (the message was
// cut by TOP).
QString sizeText(qint64 bytes, qint64 lineCount, int NbLignChargees);

// Any list that keeps records in the order of its "No" cells.
template <class List>
concept RecordList = requires(List &list, EmailRecord record) {
    list.appendRecord(std::move(record));
    { list.records().size() } -> std::convertible_to<qsizetype>;
};

// Appends the record of the message whose row reads No = no, so that it
// stands at index no - 1 whatever happened before: a record that an earlier
// row lacks is filled with failedRecord() first. Returns the record's index,
// or -1 when no is below 1 or a record already stands at no - 1 (nothing is
// appended then).
template <RecordList List>
qsizetype appendRecordFor(List &list, int no, const platform::MailMessage &message, bool plainTextIsBase64,
                          int NbLignChargees, const AppText &app, const platform::TextEncoding &DefMailEncod,
                          const DateHeaders &dates)
{
    const qsizetype index = qsizetype(no) - 1;
    if (index < 0 || qsizetype(list.records().size()) > index)
        return -1;
    while (qsizetype(list.records().size()) < index)
        list.appendRecord(failedRecord(platform::MailMessage()));
    list.appendRecord(CreerTabEmail(message, plainTextIsBase64, NbLignChargees, app, DefMailEncod, dates));
    return index;
}
