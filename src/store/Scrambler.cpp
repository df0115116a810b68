#include "store/Scrambler.h"

#include "platform/InternalError.h"

#include <QByteArray>

namespace Fncts {

namespace {

// The order of these symbols is part of every stored password: it must
// never change. 26 symbols, the digits, the lower-case letters.
constexpr char kAlphabet1[] = "!#$%&()*+,-./;<=>?[]^_{|}~0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kAlphabet2[] = "abcdefghijklmnopqrstuvwxyz";
static_assert(sizeof(kAlphabet1) - 1 == 62);
static_assert(sizeof(kAlphabet2) - 1 == 26);

struct Alphabet {
    const char *symbols = nullptr; // none: the 256 byte values
    int size = 256;

    QChar symbol(int position) const
    {
        return symbols ? QChar(QLatin1Char(symbols[position])) : QChar(char16_t(position));
    }

    // Position of c, letter case ignored; -1 when c is not a symbol.
    int position(QChar c) const
    {
        if (!symbols)
            return c.unicode() < 256 ? int(c.unicode()) : -1;
        const char16_t u = c.unicode();
        if (u >= 128)
            return -1;
        const char lower = (u >= 'A' && u <= 'Z') ? char(u - 'A' + 'a') : char(u);
        for (int i = 0; i < size; ++i) {
            if (symbols[i] == lower)
                return i;
        }
        return -1;
    }
};

Alphabet alphabetOf(int type)
{
    switch (type) {
    case 0:
        platform::reportToAuthors(QStringLiteral("CoDec. TypeCrypt = 0 shouldn't be used !"));
        return {};
    case 2:
        return {kAlphabet2, 26};
    default:
        return {kAlphabet1, 62};
    }
}

} // namespace

QString CoDec(const QString &text, const QString &key, bool encode, int type)
{
    const QByteArray k = key.toUtf8();
    if (k.isEmpty() || text.isEmpty())
        return text;
    const Alphabet alphabet = alphabetOf(type);
    const int m = alphabet.size;
    const qsizetype n = k.size();
    // Byte p (from 1) takes key byte p mod n: the cycle starts at the key's
    // second byte.
    auto keyByte = [&](qsizetype p) { return int(quint8(k[p % n])); };

    if (encode) {
        const QByteArray bytes = text.toUtf8();
        QString out;
        out.reserve(bytes.size() * 2);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const int v = (int(quint8(bytes[i])) + keyByte(i + 1)) % 256;
            out.append(alphabet.symbol(v / m));
            out.append(alphabet.symbol(v % m));
        }
        return out;
    }

    QByteArray bytes;
    bytes.reserve(text.size() / 2 + 1);
    for (qsizetype i = 0, q = 1; i < text.size(); i += 2, ++q) {
        const int h = alphabet.position(text[i]);
        // A lone last symbol stands for the high part; its low part is 0.
        const int l = i + 1 < text.size() ? alphabet.position(text[i + 1]) : 0;
        int d = h * m + l - keyByte(q);
        if (d < 0)
            d += 256;
        bytes.append(char(d & 0xFF));
    }
    return QString::fromUtf8(bytes);
}

} // namespace Fncts
