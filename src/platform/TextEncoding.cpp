#include "platform/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QSysInfo>

#include <iterator>
#include <utility>

namespace platform {

namespace {

struct Row {
    const char *label;
    qint64 code;
    const char *internetName; // "" when no name is registered
    const char *converter;    // the name we hand to Qt; nullptr for none known
};

// The codes are ours and must never change: saved preferences refer to list
// positions, and equal codes mean "the same encoding". They are 0x1000 plus
// the row's position, except the two Windows-1252 rows, which are one
// encoding under two labels and share 0x500.
//
// Code page 737 has no registered Internet name; it is given "IBM737" (the
// name its converter answers to) so that no entry before ISO-8859-1 can be
// dropped for lack of a name, which would move the default charset.
constexpr Row kRows[] = {
    {"UTF8", 0x1000, "UTF-8", "UTF-8"},
    {"UTF16", 0x1001, "UTF-16", "UTF-16"},
    {"UTF16BE", 0x1002, "UTF-16BE", "UTF-16BE"},
    {"UTF16LE", 0x1003, "UTF-16LE", "UTF-16LE"},
    {"UTF32", 0x1004, "UTF-32", "UTF-32"},
    {"UTF32BE", 0x1005, "UTF-32BE", "UTF-32BE"},
    {"UTF32LE", 0x1006, "UTF-32LE", "UTF-32LE"},
    {"ASCII", 0x1007, "US-ASCII", "US-ASCII"},
    {"DOSArabic", 0x1008, "IBM864", "IBM864"},
    {"DOSBalticRim", 0x1009, "IBM775", "IBM775"},
    {"DOSCanadianFrench", 0x100A, "IBM863", "IBM863"},
    {"DOSChineseSimplif", 0x100B, "GBK", "GBK"},
    {"DOSCyrillic", 0x100C, "IBM855", "IBM855"},
    {"DOSGreek", 0x100D, "IBM737", "IBM737"},
    {"DOSGreek1", 0x100E, "IBM851", "IBM851"},
    {"DOSGreek2", 0x100F, "IBM869", "IBM869"},
    {"DOSHebrew", 0x1010, "IBM862", "IBM862"},
    {"DOSIcelandic", 0x1011, "IBM861", "IBM861"},
    {"DOSLatin1", 0x1012, "IBM850", "IBM850"},
    {"DOSLatin2", 0x1013, "IBM852", "IBM852"},
    {"DOSLatinUS", 0x1014, "IBM437", "IBM437"},
    {"DOSNordic", 0x1015, "IBM865", "IBM865"},
    {"DOSPortuguese", 0x1016, "IBM860", "IBM860"},
    {"DOSRussian", 0x1017, "IBM866", "IBM866"},
    {"DOSTurkish", 0x1018, "IBM857", "IBM857"},
    {"ISOLatin1", 0x1019, "ISO-8859-1", "ISO-8859-1"},
    {"ISOLatin2", 0x101A, "ISO-8859-2", "ISO-8859-2"},
    {"ISOLatin3", 0x101B, "ISO-8859-3", "ISO-8859-3"},
    {"ISOLatin4", 0x101C, "ISO-8859-4", "ISO-8859-4"},
    {"ISOLatin5", 0x101D, "ISO-8859-9", "ISO-8859-9"},
    {"ISOLatin6", 0x101E, "ISO-8859-10", "ISO-8859-10"},
    {"ISOLatin7", 0x101F, "ISO-8859-13", "ISO-8859-13"},
    {"ISOLatin8", 0x1020, "ISO-8859-14", "ISO-8859-14"},
    {"ISOLatin9", 0x1021, "ISO-8859-15", "ISO-8859-15"},
    {"ISOLatinArabic", 0x1022, "ISO-8859-6", "ISO-8859-6"},
    {"ISOLatinCyrillic", 0x1023, "ISO-8859-5", "ISO-8859-5"},
    {"ISOLatinGreek", 0x1024, "ISO-8859-7", "ISO-8859-7"},
    {"ISOLatinHebrew", 0x1025, "ISO-8859-8", "ISO-8859-8"},
    {"KOI8_R", 0x1026, "KOI8-R", "KOI8-R"},
    {"MacArabic", 0x1027, "", nullptr},
    {"MacArmenian", 0x1028, "", nullptr},
    {"MacBengali", 0x1029, "", nullptr},
    {"MacBurmese", 0x102A, "", nullptr},
    {"MacCeltic", 0x102B, "", nullptr},
    {"MacCentralEurRoman", 0x102C, "", "x-mac-centraleurroman"},
    {"MacChineseSimp", 0x102D, "", nullptr},
    {"MacChineseTrad", 0x102E, "", nullptr},
    {"MacCroatian", 0x102F, "", nullptr},
    {"MacCyrillic", 0x1030, "", "x-mac-cyrillic"},
    {"MacDevanagari", 0x1031, "", nullptr},
    {"MacDingbats", 0x1032, "", nullptr},
    {"MacEthiopic", 0x1033, "", nullptr},
    {"MacExtArabic", 0x1034, "", nullptr},
    {"MacGaelic", 0x1035, "", nullptr},
    {"MacGeorgian", 0x1036, "", nullptr},
    {"MacGreek", 0x1037, "", "x-mac-greek"},
    {"MacGujarati", 0x1038, "", nullptr},
    {"MacGurmukhi", 0x1039, "", nullptr},
    {"MacHebrew", 0x103A, "", nullptr},
    {"MacIcelandic", 0x103B, "", nullptr},
    {"MacJapanese", 0x103C, "", nullptr},
    {"MacKannada", 0x103D, "", nullptr},
    {"MacKhmer", 0x103E, "", nullptr},
    {"MacKorean", 0x103F, "", nullptr},
    {"MacLaotian", 0x1040, "", nullptr},
    {"MacMalayalam", 0x1041, "", nullptr},
    {"MacMongolian", 0x1042, "", nullptr},
    {"MacOriya", 0x1043, "", nullptr},
    {"MacRoman", 0x1044, "macintosh", "macintosh"},
    {"MacRomanian", 0x1045, "", nullptr},
    {"MacSinhalese", 0x1046, "", nullptr},
    {"MacSymbol", 0x1047, "", nullptr},
    {"MacTamil", 0x1048, "", nullptr},
    {"MacTelugu", 0x1049, "", nullptr},
    {"MacThai", 0x104A, "", nullptr},
    {"MacTibetan", 0x104B, "", nullptr},
    {"MacTurkish", 0x104C, "", "x-mac-turkish"},
    {"MacVietnamese", 0x104D, "", nullptr},
    {"WindowsANSI", 0x500, "windows-1252", "windows-1252"},
    {"WindowsArabic", 0x104F, "windows-1256", "windows-1256"},
    {"WindowsBalticRim", 0x1050, "windows-1257", "windows-1257"},
    {"WindowsCyrillic", 0x1051, "windows-1251", "windows-1251"},
    {"WindowsGreek", 0x1052, "windows-1253", "windows-1253"},
    {"WindowsHebrew", 0x1053, "windows-1255", "windows-1255"},
    {"WindowsKoreanJohab", 0x1054, "", nullptr},
    {"WindowsLatin1", 0x500, "windows-1252", "windows-1252"},
    {"WindowsLatin2", 0x1056, "windows-1250", "windows-1250"},
    {"WindowsLatin5", 0x1057, "windows-1254", "windows-1254"},
    {"WindowsVietnamese", 0x1058, "windows-1258", "windows-1258"},
};
static_assert(std::size(kRows) == 89);

QList<TextEncoding> buildTable()
{
    QList<TextEncoding> list;
    list.reserve(qsizetype(std::size(kRows)));
    for (const Row &row : kRows) {
        TextEncoding e;
        e.label = QString::fromLatin1(row.label);
        e.code = row.code;
        e.internetName = QString::fromLatin1(row.internetName);
        // Keep a converter only when this machine's Qt can open it both ways.
        if (row.converter && QStringDecoder(row.converter).isValid() && QStringEncoder(row.converter).isValid())
            e.converterName = QByteArray(row.converter);
        list.append(e);
    }
    return list;
}

enum class Order { Big, Little };

Order hostOrder()
{
    return QSysInfo::ByteOrder == QSysInfo::BigEndian ? Order::Big : Order::Little;
}

quint32 unitAt(QByteArrayView b, qsizetype i, int size, Order order)
{
    quint32 v = 0;
    for (int k = 0; k < size; ++k) {
        const int shift = order == Order::Big ? 8 * (size - 1 - k) : 8 * k;
        v |= quint32(quint8(b[i + k])) << shift;
    }
    return v;
}

// Qt's UTF-16/UTF-32 converters accept odd lengths, lone surrogates and
// values past U+10FFFF without reporting an error, so those are checked
// here. The byte order is the one Qt's converter reads: a byte-order mark
// when there is one (only for the names without BE/LE), else the name's
// order, else the machine's.
bool isValidUtf16(QByteArrayView b, const QByteArray &name)
{
    if (b.size() % 2)
        return false;
    Order order = hostOrder();
    qsizetype i = 0;
    if (name.endsWith("BE"))
        order = Order::Big;
    else if (name.endsWith("LE"))
        order = Order::Little;
    else if (b.size() >= 2 && quint8(b[0]) == 0xFE && quint8(b[1]) == 0xFF)
        order = Order::Big, i = 2;
    else if (b.size() >= 2 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xFE)
        order = Order::Little, i = 2;
    for (; i < b.size(); i += 2) {
        const quint32 u = unitAt(b, i, 2, order);
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 2 >= b.size())
                return false;
            const quint32 low = unitAt(b, i + 2, 2, order);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            i += 2;
        }
    }
    return true;
}

bool isValidUtf32(QByteArrayView b, const QByteArray &name)
{
    if (b.size() % 4)
        return false;
    Order order = hostOrder();
    qsizetype i = 0;
    if (name.endsWith("BE"))
        order = Order::Big;
    else if (name.endsWith("LE"))
        order = Order::Little;
    else if (b.size() >= 4 && unitAt(b, 0, 4, Order::Big) == 0xFEFF)
        order = Order::Big, i = 4;
    else if (b.size() >= 4 && unitAt(b, 0, 4, Order::Little) == 0xFEFF)
        order = Order::Little, i = 4;
    for (; i < b.size(); i += 4) {
        const quint32 u = unitAt(b, i, 4, order);
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
            return false;
    }
    return true;
}

} // namespace

bool isValidUtf8(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const quint8 c = quint8(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        quint8 lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90; // overlong
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false; // continuation byte, C0/C1 overlong lead, F5..FF
        }
        if (n - i < len)
            return false;
        const quint8 second = quint8(bytes[i + 1]);
        if (second < lo || second > hi)
            return false;
        for (int k = 2; k < len; ++k) {
            const quint8 cont = quint8(bytes[i + k]);
            if (cont < 0x80 || cont > 0xBF)
                return false;
        }
        i += len;
    }
    return true;
}

bool TextEncoding::canConvert() const
{
    return !converterName.isEmpty();
}

namespace {

// text with every surrogate that is not half of a pair replaced by U+FFFD:
// such a character is no character, and no encoding can write it back.
QString withoutLoneSurrogates(QString text)
{
    // Most text holds no surrogate at all: a plain scan, which the compiler
    // can vectorise, says so for a fraction of a full validation's cost.
    const char16_t *units = reinterpret_cast<const char16_t *>(std::as_const(text).utf16());
    unsigned surrogates = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        surrogates |= unsigned((units[i] & 0xF800u) == 0xD800u);
    if (surrogates == 0)
        return text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString decodeWith(const TextEncoding &encoding, QByteArrayView bytes, QStringConverter::Flags flags)
{
    if (!encoding.canConvert()) {
        // Nothing on this machine reads this encoding: keep every byte as
        // one Latin-1 character rather than lose the text.
        return QString::fromLatin1(bytes);
    }
    QStringDecoder decoder(encoding.converterName.constData(), flags | QStringConverter::Flag::Stateless);
    return withoutLoneSurrogates(decoder.decode(bytes));
}

} // namespace

QString TextEncoding::decode(QByteArrayView bytes) const
{
    return decodeWith(*this, bytes, {});
}

QString TextEncoding::decodeKeepingBom(QByteArrayView bytes) const
{
    return decodeWith(*this, bytes, QStringConverter::Flag::ConvertInitialBom);
}

QByteArray TextEncoding::encode(QStringView text) const
{
    if (!canConvert())
        return text.toLatin1(); // same fallback as decode()
    QStringEncoder encoder(converterName.constData(), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

bool TextEncoding::isValidData(QByteArrayView bytes) const
{
    if (!canConvert())
        return true; // read as Latin-1, where every byte is a character
    if (converterName == "UTF-8")
        return isValidUtf8(bytes);
    if (converterName.startsWith("UTF-16"))
        return isValidUtf16(bytes, converterName);
    if (converterName.startsWith("UTF-32"))
        return isValidUtf32(bytes, converterName);
    // A fresh stateless decoder: a sequence cut at the end is an error too.
    QStringDecoder decoder(converterName.constData(), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes); // the conversion runs here
    Q_UNUSED(text);
    return !decoder.hasError();
}

const QList<TextEncoding> &encodingTable()
{
    static const QList<TextEncoding> table = buildTable();
    return table;
}

TextEncoding encodingUtf8()
{
    return encodingTable().at(0);
}

TextEncoding encodingUtf16()
{
    return encodingTable().at(1);
}

namespace {

// Labels that stand for a wider encoding than they name, and that encoding.
struct LabelRow {
    const char *label;
    const char *encoding;
};
constexpr LabelRow kWiderLabels[] = {
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"},       {"cp1252", "windows-1252"},
    {"cp819", "windows-1252"},          {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"},     {"iso-ir-100", "windows-1252"},  {"iso8859-1", "windows-1252"},
    {"iso88591", "windows-1252"},       {"iso_8859-1", "windows-1252"},  {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},             {"latin1", "windows-1252"},      {"us-ascii", "windows-1252"},
    {"x-cp1252", "windows-1252"},       {"cp1254", "windows-1254"},      {"csisolatin5", "windows-1254"},
    {"iso-8859-9", "windows-1254"},     {"iso-ir-148", "windows-1254"},  {"iso8859-9", "windows-1254"},
    {"iso88599", "windows-1254"},       {"iso_8859-9", "windows-1254"},  {"iso_8859-9:1989", "windows-1254"},
    {"l5", "windows-1254"},             {"latin5", "windows-1254"},      {"x-cp1254", "windows-1254"},
    {"dos-874", "windows-874"},         {"iso-8859-11", "windows-874"},  {"iso8859-11", "windows-874"},
    {"iso885911", "windows-874"},       {"tis-620", "windows-874"},      {"chinese", "GBK"},
    {"csgb2312", "GBK"},                {"csiso58gb231280", "GBK"},      {"gb2312", "GBK"},
    {"gb_2312", "GBK"},                 {"gb_2312-80", "GBK"},           {"iso-ir-58", "GBK"},
    {"x-gbk", "GBK"},
};

QString widerEncoding(const QString &label)
{
    for (const LabelRow &row : kWiderLabels) {
        if (label.compare(QLatin1String(row.label), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(row.encoding);
    }
    return label;
}

} // namespace

TextEncoding encodingForLabel(QStringView label)
{
    const QString name = widerEncoding(label.trimmed().toString());
    if (name.isEmpty())
        return {};
    TextEncoding e = encodingByInternetName(name);
    if (!e.isNull() && e.canConvert())
        return e;
    const QByteArray converter = name.toLatin1();
    if (QString::fromLatin1(converter) != name)
        return {}; // no converter has a name outside Latin-1
    QStringDecoder decoder(converter.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    // Another spelling of a name the converter knows ("utf8", "ISO8859_1")
    // is read as that name is.
    if (const char *canonical = decoder.name(); canonical && *canonical) {
        const QString known = widerEncoding(QString::fromLatin1(canonical));
        e = encodingByInternetName(known);
        if (!e.isNull() && e.canConvert())
            return e;
    }
    TextEncoding outside;
    outside.label = name;
    outside.code = kOutsideTable;
    outside.internetName = name;
    outside.converterName = converter;
    return outside;
}

TextEncoding encodingByInternetName(QStringView name)
{
    if (name.isEmpty())
        return {};
    for (const TextEncoding &e : encodingTable()) {
        if (name.compare(e.internetName, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

} // namespace platform
