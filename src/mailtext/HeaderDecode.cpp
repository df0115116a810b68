#include "mailtext/HeaderDecode.h"

#include "mailtext/AppText.h"
#include "mailtext/MailCharset.h"
#include "mailtext/MessageRecord.h"
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"
#include "texts/Localisation.h"

#include <QByteArray>
#include <QList>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One piece of a header value: an encoded word (its charset and its bytes
// with the transfer encoding taken off) or a run of plain text.
struct Piece {
    bool encoded = false;
    QByteArray charset; // encoded words only, without an RFC 2231 language
    QByteArray bytes;
};

// The encoded word that opens at pos ("=?"), or none. A word is
// "=?" charset "?" B|Q "?" text "?=", with no blank anywhere inside.
bool readWord(QByteArrayView v, qsizetype pos, qsizetype &end, Piece &word)
{
    const qsizetype csStart = pos + 2;
    const qsizetype q1 = v.indexOf('?', csStart);
    if (q1 <= csStart || q1 + 2 >= v.size() || v.at(q1 + 2) != '?')
        return false;
    const char enc = v.at(q1 + 1);
    if (enc != 'B' && enc != 'b' && enc != 'Q' && enc != 'q')
        return false;
    const qsizetype textStart = q1 + 3;
    const qsizetype close = v.indexOf("?=", textStart);
    if (close < 0)
        return false;
    const QByteArrayView charset = v.sliced(csStart, q1 - csStart);
    const QByteArrayView text = v.sliced(textStart, close - textStart);
    for (char c : charset) {
        if (isBlank(c) || uchar(c) < 0x20)
            return false;
    }
    for (char c : text) {
        if (isBlank(c))
            return false;
    }
    word.encoded = true;
    const qsizetype star = charset.indexOf('*');
    word.charset = (star >= 0 ? charset.first(star) : charset).toByteArray();
    if (enc == 'B' || enc == 'b') {
        word.bytes = platform::decodeBase64(text);
    } else {
        QByteArray q = text.toByteArray();
        q.replace('_', ' ');
        word.bytes = platform::decodeQuotedPrintable(q);
    }
    end = close + 2;
    return true;
}

// The value cut into plain runs and encoded words; the blanks between two
// encoded words are dropped, adjacent words in the same charset joined.
QList<Piece> cutValue(QByteArrayView v)
{
    QList<Piece> pieces;
    QByteArray plain;
    auto flushPlain = [&] {
        if (!plain.isEmpty()) {
            pieces.append(Piece{false, {}, plain});
            plain.clear();
        }
    };
    qsizetype i = 0;
    while (i < v.size()) {
        Piece word;
        qsizetype end = 0;
        if (v.at(i) == '=' && i + 1 < v.size() && v.at(i + 1) == '?' && readWord(v, i, end, word)) {
            // Blanks alone between two encoded words are not text.
            bool onlyBlanks = !pieces.isEmpty() && pieces.last().encoded;
            for (char c : std::as_const(plain))
                onlyBlanks = onlyBlanks && isBlank(c);
            if (onlyBlanks)
                plain.clear();
            flushPlain();
            if (!pieces.isEmpty() && pieces.last().encoded
                && pieces.last().charset.compare(word.charset, Qt::CaseInsensitive) == 0)
                pieces.last().bytes += word.bytes;
            else
                pieces.append(std::move(word));
            i = end;
        } else {
            plain += v.at(i);
            ++i;
        }
    }
    flushPlain();
    return pieces;
}

// Bytes in a charset named by an encoded word, read as browsers read
// charset labels; a charset nothing here reads leaves the bytes unlabelled.
QString inCharset(const QByteArray &bytes, const QByteArray &charset, QByteArrayView messageCharset)
{
    const platform::TextEncoding e = platform::encodingForLabel(QString::fromLatin1(charset));
    if (!e.isNull())
        return reencodeText(bytes, e);
    return unlabelledHeaderText(bytes, messageCharset);
}

} // namespace

QString decodeHeaderText(QByteArrayView value, const AppText &app, QByteArrayView messageCharset)
{
    const QList<Piece> pieces = cutValue(value);
    // The text outside encoded words is read in one encoding, chosen from
    // all of its bytes.
    QByteArray plain;
    for (const Piece &p : pieces) {
        if (!p.encoded)
            plain += p.bytes;
    }
    const platform::TextEncoding plainEncoding = unlabelledHeaderEncoding(plain, messageCharset);

    QString out;
    for (const Piece &p : pieces) {
        if (p.encoded) {
            out += inCharset(p.bytes, p.charset, messageCharset);
        } else {
            QString text = reencodeText(p.bytes, plainEncoding);
            if (text.isEmpty())
                text = QString::fromLatin1(p.bytes);
            out += app.DecodeTexte(text, 5);
        }
    }
    return out;
}

QString CreerSujet(QByteArrayView subject, const AppText &app, QByteArrayView messageCharset)
{
    const QString text = decodeHeaderText(subject, app, messageCharset);
    return text.isEmpty() ? Localisation::Txt_AucunObj() : text;
}

QString CreerExped(QByteArrayView from, const AppText &app, QByteArrayView messageCharset)
{
    QString text = decodeHeaderText(from, app, messageCharset);
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

