#pragma once
// A mail message as the answer of a TOP command gives it: every header line
// and the first lines of the body. GMime reads the bytes once; the result is
// kept as plain values, so a MailMessage is cheap to copy and holds no GMime
// object.
//
// Cut messages are the normal case: a multipart whose closing boundary never
// came, a Base64 body cut in the middle of a line, a part that has headers
// and no body. Nothing here fails on them, and bytes that GMime cannot read
// at all give an empty message whose parseFailed() is true.
//
// Which parts are the body. The parts are visited in the order they stand,
// descending into every multipart but not into an attached message
// (message/rfc822: a forwarded message is not this message's text).
//  - A part whose Content-Disposition is "attachment" is an attachment.
//  - Otherwise the first text/plain part is the plain body and the first
//    text/html part the HTML body.
//  - Any other part is an attachment when it has a file name (the filename
//    parameter of Content-Disposition, else the name parameter of
//    Content-Type); without one it is neither body nor attachment.
// A single-part message is handled the same way, with a missing
// Content-Type read as text/plain.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace platform {

// One body part, as it stands in the message.
struct MailPart {
    bool present = false;
    // The part's own Content-Type value, unfolded, parameters included
    // ("text/plain; charset=utf-8"); empty when the part has no such header.
    QByteArray contentType;
    // The part's own Content-Transfer-Encoding value, unfolded; empty when
    // absent.
    QByteArray transferEncoding;
    // The charset parameter as GMime reads it; empty when there is none.
    QByteArray charset;
    // The content bytes with the transfer encoding still on.
    QByteArray rawContent;

    // rawContent with the transfer encoding taken off (see
    // decodeTransferEncoding()).
    QByteArray decodedContent() const;
};

struct MailAttachment {
    // The file name as written in the header: an RFC 2047 encoded word or
    // raw 8-bit bytes stay as they are. A name in the RFC 2231 form
    // (name*=charset''%XX, possibly split into name*0, name*1...) has no
    // single raw form and is given decoded to UTF-8. Empty when none.
    QByteArray name;
    // The media type in lower case, without parameters ("application/pdf").
    QByteArray mimeType;
};

struct MailHeader {
    QByteArray name;
    // The value as on the wire: the bytes after the colon, without the
    // blanks that open the first line and without the field's final line
    // end; folding line ends are kept.
    QByteArray rawValue;
};

class MailMessage {
public:
    // An empty message: no source, no header, no part; not failed.
    MailMessage() = default;

    // Reads the bytes of a TOP answer (line ends CR LF or LF).
    static MailMessage parse(QByteArrayView bytes);

    // True when GMime could not read the bytes as a message at all (empty
    // input, no header line). The raw source is kept all the same.
    bool parseFailed() const { return failed_; }

    // The bytes as received.
    QByteArray rawSource() const;
    // The header block as received: the raw source up to the blank line that
    // ends the headers (the line end before it included, the blank line not);
    // the whole source when there is no blank line.
    QByteArray headerBlock() const;
    // The message written again by GMime from what it read: headers first,
    // then the parts, with LF line ends. Empty when parsing failed. A packed
    // message parses its bytes again for it.
    QByteArray source() const;

    // The message's own header fields, in the order they stand (made on
    // each call: the fields are kept as places in the raw source).
    QList<MailHeader> headers() const;
    // The raw value of the first field named name (any letter case); empty
    // when there is none.
    QByteArray rawHeader(QByteArrayView name) const;
    // The same value unfolded (see unfoldHeaderValue()).
    QByteArray header(QByteArrayView name) const;
    // Every field named name, in order: raw values, and unfolded values.
    QList<QByteArray> rawHeaders(QByteArrayView name) const;
    QList<QByteArray> headerValues(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The charset parameter of the message's own Content-Type, as written
    // (quotes taken off); empty when there is none.
    QByteArray charset() const;

    const MailPart &plainPart() const { return plain_; }
    const MailPart &htmlPart() const { return html_; }

    const QList<MailAttachment> &attachments() const { return attachments_; }
    // The names of the attachments that have one, in order.
    QList<QByteArray> attachmentNames() const;

    // Keeps only what a list row reads again of the message for as long as
    // it lives, ten thousand rows at times: the bytes as received, the body
    // compressed, and the places of the header fields. What GMime made of
    // them goes: source() parses the bytes again, and the body parts and the
    // attachments read as none (parse(rawSource()) gives them back). The
    // header fields, headerBlock(), rawSource() and parseFailed() are
    // unchanged.
    void pack();
    bool isPacked() const { return packed_; }

private:
    // A header field as a place in raw_: its name, and its value as
    // rawHeader() gives it. GMime reads them there, so nothing is copied
    // until a value is asked for.
    struct FieldPlace {
        qsizetype name = 0;
        qsizetype nameLength = 0;
        qsizetype value = 0;
        qsizetype valueLength = 0;
    };
    // Calls visit(name, rawValue) for each field in order until it returns
    // false.
    template <class Visit>
    void eachHeader(Visit &&visit) const;

    bool failed_ = false;
    bool packed_ = false;
    // The bytes as received; packed, only the header block (the fields'
    // places stand in it), the rest being packedBody_.
    QByteArray raw_;
    QByteArray packedBody_;
    QByteArray source_;
    QList<FieldPlace> fields_;
    // The fields, copied, in the unexpected case that one of them does not
    // stand in raw_ as GMime read it (fields_ is empty then).
    QList<MailHeader> copiedFields_;
    MailPart plain_;
    MailPart html_;
    QList<MailAttachment> attachments_;

    friend class MailMessageBuilder;
};

// A header value unfolded: every line end (CR LF, LF or CR) is removed, the
// blank or tab that follows a fold stays, and blanks at both ends are
// trimmed.
QByteArray unfoldHeaderValue(QByteArrayView raw);

// Transfer decodings through GMime. They keep what can be decoded of a cut
// or damaged input and drop the rest: a Base64 group cut short is dropped,
// and so is a "=" cut from its two digits; Base64 decoding ends at the
// first padding "=".
QByteArray decodeBase64(QByteArrayView encoded);
QByteArray decodeQuotedPrintable(QByteArrayView encoded);
// Takes off the transfer encoding named by a Content-Transfer-Encoding value
// (base64, quoted-printable, x-uuencode, any letter case, blanks around
// ignored); 7bit, 8bit, binary, an empty or an unknown name give the bytes
// unchanged.
QByteArray decodeTransferEncoding(QByteArrayView encoded, QByteArrayView encodingName);

} // namespace platform
