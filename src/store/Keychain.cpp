/*
 * Answers keychain and dock-badge requests, which do no keychain work here: each reports a
 * developer error and returns "#" or "\n#". The one exception is LireIntKey with an empty account,
 * which returns "#" without a report. The real work is parsing a keychain query's answer text.
 * ExtractResultClef takes the creator code or the password from that text; a password given in
 * both hex and quoted forms goes through Conv_Hexa_Octal_to_UTF8, which decodes both with the
 * helpers below and keeps the quoted one.
 */
#include "store/Keychain.h"

#include "platform/InternalError.h"

#include <QByteArray>

#include <cctype>

namespace store {

namespace {

void developerError(const QString &what)
{
    platform::reportToAuthors(what);
}

// The text between the first double quote after from and the next one;
// -1 for from gives none.
QString quotedAfter(const QString &text, qsizetype from)
{
    if (from < 0)
        return {};
    const qsizetype close = text.indexOf(u'"', from);
    // With no closing quote the rest of the text is returned, so a cut-off answer still gives its
    // tail.
    return close < 0 ? text.mid(from) : text.mid(from, close - from);
}

// Bytes written as hex digits; a text that is not whole hex digit pairs
// gives nothing.
QByteArray fromHexDigits(const QString &hex)
{
    const QByteArray ascii = hex.trimmed().toLatin1();
    // An odd count or any non-hex character gives empty bytes rather than a partial decode: "4G"
    // and "414" both give nothing.
    if (ascii.size() % 2 != 0)
        return {};
    for (char c : ascii) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(ascii);
}

// Octal escapes (a backslash and three octal digits) and escaped
// backslashes and quotes, as bytes.
QByteArray unescapeOctal(const QString &quoted)
{
    const QByteArray in = quoted.toUtf8();
    QByteArray out;
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Each of the three octal digits gives three bits, so "\303" becomes (3<<6)|(0<<3)|3 =
        // 195, one byte. The pair "\303\251" gives the UTF-8 bytes of "é".
        if (in[i] == '\\' && i + 3 < in.size() && isOctal(in[i + 1]) && isOctal(in[i + 2]) && isOctal(in[i + 3])) {
            out.append(char(((in[i + 1] - '0') << 6) | ((in[i + 2] - '0') << 3) | (in[i + 3] - '0')));
            i += 3;
        } else if (in[i] == '\\' && i + 1 < in.size() && (in[i + 1] == '\\' || in[i + 1] == '"')) {
            // Skips the backslash and keeps the character after it, so a backslash not followed by
            // three octal digits, a backslash or a quote stays as it is.
            out.append(in[++i]);
        } else {
            out.append(in[i]);
        }
    }
    return out;
}

} // namespace

QString LireIntKey(const QString &account, const QString &, const QString &, const QString &, const QString &,
                   const QString &, const QString &, const QString &, const QString &, const QString &,
                   const QString &, const QString &)
{
    if (account.isEmpty())
        return QStringLiteral("#");
    developerError(QStringLiteral("LireIntKey doesn't work with Window !"));
    return QStringLiteral("#");
}

QString ExtractResultClef(const QString &answer, bool password)
{
    constexpr auto ci = Qt::CaseInsensitive;
    if (!password) {
        const qsizetype crtr = answer.indexOf(QStringLiteral("crtr"), 0, ci);
        if (crtr < 0)
            return {};
        // The value is the text between `="` after "crtr" and the next quote. For example, `crtr
        // ="abcd"` gives "abcd". Any missing marker gives empty.
        const qsizetype eq = answer.indexOf(QStringLiteral("=\""), crtr, ci);
        if (eq < 0)
            return {};
        const qsizetype close = answer.indexOf(u'"', eq + 2);
        return close < 0 ? QString() : answer.mid(eq + 2, close - eq - 2);
    }

    const QString head = QStringLiteral("password: ");
    const qsizetype direct = answer.indexOf(head + u'"', 0, ci);
    // The plain form `password: "abc"` needs no decoding: the text runs from just after the
    // opening quote to the next quote.
    if (direct >= 0)
        return quotedAfter(answer, direct + head.size() + 1);
    const qsizetype at = answer.indexOf(head, 0, ci);
    if (at < 0)
        return {};
    const qsizetype from = at + head.size();
    const qsizetype hex = answer.indexOf(QStringLiteral("0x"), from, ci);
    if (hex < 0)
        return {};
    // The hex digits run from after "0x" to the first double space. Without a double space the hex
    // form is empty.
    const qsizetype blanks = answer.indexOf(QStringLiteral("  "), hex + 2);
    const QString hexForm = blanks < 0 ? QString() : answer.mid(hex + 2, blanks - hex - 2);
    const qsizetype quote = answer.indexOf(QStringLiteral("  \""), from);
    QString quotedForm;
    if (quote >= 0) {
        const qsizetype open = quote + 3;
        const qsizetype close = answer.indexOf(u'"', open);
        if (close >= 0) {
            quotedForm = answer.mid(open, close - open);
            // The quoted form stops at its first escaped NUL, so "ab\000" keeps only "ab".
            const qsizetype nul = quotedForm.indexOf(QStringLiteral("\\000"));
            if (nul >= 0)
                quotedForm.truncate(nul);
        }
    }
    return Conv_Hexa_Octal_to_UTF8(hexForm, quotedForm);
}

QString Conv_Hexa_Octal_to_UTF8(const QString &hexForm, const QString &quotedForm)
{
    const QString fromHex = hexForm.isEmpty() ? QString() : QString::fromUtf8(fromHexDigits(hexForm));
    if (quotedForm.isEmpty())
        return fromHex;
    const QString fromQuoted = QString::fromUtf8(unescapeOctal(quotedForm));
    // The difference is only reported; the quoted form is returned either way.
    if (!fromHex.isEmpty() && fromHex != fromQuoted)
        developerError(QStringLiteral("Conv_Hexa_Octal_to_UTF8 doesn't have the same result."));
    return fromQuoted;
}

QString LireAppKey(const QString &)
{
    developerError(QStringLiteral("LireAppKey, you shouldn't access this Method!"));
    return QStringLiteral("\n#");
}

QString EffAppKey(const QString &)
{
    developerError(QStringLiteral("EffAppKey, you shouldn't access this Method!"));
    return QStringLiteral("#");
}

QString CreerAppKey(const QString &, const QString &, const QString &, bool)
{
    developerError(QStringLiteral("CreerAppKey, you shouldn't access this Method!"));
    return QStringLiteral("#");
}

void DessBadgeIcDock(const QString &)
{
    developerError(QStringLiteral("BadgeIcDock, you shouldn't access this Method because only for MacOS!"));
}

} // namespace store
