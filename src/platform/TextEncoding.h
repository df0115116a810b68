#pragma once
// Named text encodings: our own table in place of a platform's encoding
// objects. Each entry has the program's label, a numeric code we fix (two
// entries with the same code are the same encoding), the Internet name and
// the converter name handed to QStringDecoder/QStringEncoder (ICU-backed).
#include <QByteArray>
#include <QList>
#include <QString>

namespace platform {

struct TextEncoding {
    QString label;            // the program's label, e.g. "ISOLatin1"
    qint64 code = -1;         // our numeric code; -1 for no encoding
    QString internetName;     // registered name; empty when there is none
    QByteArray converterName; // converter name; empty when none is available

    bool isNull() const { return code < 0; }
    // True when a converter exists on this machine.
    bool canConvert() const;
    // Bytes to text; invalid bytes become U+FFFD, and so does a surrogate
    // without its pair (some converters, UTF-7's among them, let one
    // through). A byte-order mark at the start is left out.
    QString decode(QByteArrayView bytes) const;
    // The same, but a byte-order mark at the start is kept as U+FEFF: what
    // encode() made of a text that begins with that character reads back to
    // that text.
    QString decodeKeepingBom(QByteArrayView bytes) const;
    // Text to bytes; unmappable characters follow the converter's rule.
    QByteArray encode(QStringView text) const;
    // True when every byte of bytes is valid data in this encoding.
    bool isValidData(QByteArrayView bytes) const;

    friend bool operator==(const TextEncoding &a, const TextEncoding &b)
    {
        return a.code == b.code && a.label == b.label;
    }
};

// The 89 encodings in the program's fixed order (index 25 is ISO-8859-1).
// Entries without a registered Internet name keep an empty one; an entry
// whose converter this machine lacks keeps its names and an empty
// converterName.
const QList<TextEncoding> &encodingTable();

TextEncoding encodingUtf8();
TextEncoding encodingUtf16();
// The table entry whose Internet name matches name (case-insensitive), or a
// null encoding.
TextEncoding encodingByInternetName(QStringView name);

// The encoding a charset label of a mail part or an encoded word stands for,
// read as browsers read such labels (the WHATWG encoding standard): the
// labels of US-ASCII and ISO-8859-1 stand for windows-1252, those of
// ISO-8859-9 for windows-1254, those of ISO-8859-11 and TIS-620 for
// windows-874 and those of GB2312 for GBK. Each is a superset of its label's
// encoding, and real mail so labelled uses the extra characters (curly
// quotes and dashes in 0x80-0x9F, which ISO-8859-1 makes control
// characters). The table's entry when the encoding has one; otherwise an
// encoding outside the table (code kOutsideTable) that the converter reads
// under the label; a null encoding when nothing reads it, so a result that
// is not null can always convert. Blanks around the label are ignored, and
// letter case.
TextEncoding encodingForLabel(QStringView label);
// The code of an encoding that encodingForLabel() found outside the table.
inline constexpr qint64 kOutsideTable = 0x2000;

// Strict UTF-8 check: no overlong forms, no surrogates, nothing above
// U+10FFFF, no truncated sequence at the end.
bool isValidUtf8(QByteArrayView bytes);

} // namespace platform
