#include "platform/TextEncoding.h"

#include <QSet>

#include <gtest/gtest.h>

using platform::TextEncoding;
using platform::encodingTable;

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

TEST(TextEncoding, TableShape)
{
    const QList<TextEncoding> &t = encodingTable();
    ASSERT_EQ(t.size(), 89);

    QSet<QString> labels;
    for (const TextEncoding &e : t) {
        EXPECT_FALSE(e.isNull()) << e.label.toStdString();
        labels.insert(e.label.toLower());
    }
    EXPECT_EQ(labels.size(), 89) << "labels must differ without regard to case";

    EXPECT_EQ(t[0].label, QStringLiteral("UTF8"));
    EXPECT_EQ(t[25].label, QStringLiteral("ISOLatin1"));
    EXPECT_EQ(t[25].internetName, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(t[88].label, QStringLiteral("WindowsVietnamese"));

    // Nothing before the default charset may be dropped by the clean-up:
    // every entry up to it needs a name and a code no earlier entry has.
    QSet<QString> names;
    QSet<qint64> codes;
    for (int i = 0; i <= 25; ++i) {
        EXPECT_FALSE(t[i].internetName.isEmpty()) << i;
        names.insert(t[i].internetName.toLower());
        codes.insert(t[i].code);
    }
    EXPECT_EQ(names.size(), 26);
    EXPECT_EQ(codes.size(), 26);
    EXPECT_EQ(t[13].internetName, QStringLiteral("IBM737"));

    // The one shared encoding: two labels, one code, one name.
    EXPECT_EQ(t[78].label, QStringLiteral("WindowsANSI"));
    EXPECT_EQ(t[85].label, QStringLiteral("WindowsLatin1"));
    for (int i : {78, 85}) {
        EXPECT_EQ(t[i].code, 0x500) << i;
        EXPECT_EQ(t[i].internetName, QStringLiteral("windows-1252")) << i;
    }

    // Apart from that pair, distinct entries have distinct codes.
    QSet<qint64> allCodes;
    for (const TextEncoding &e : t)
        allCodes.insert(e.code);
    EXPECT_EQ(allCodes.size(), 88);

    // Only the Mac encodings other than Mac Roman, and Johab, lack a name.
    for (int i = 0; i < t.size(); ++i) {
        const bool unnamed = (i >= 39 && i <= 77 && i != 68) || i == 84;
        EXPECT_EQ(t[i].internetName.isEmpty(), unnamed) << i << " " << t[i].label.toStdString();
    }
}

// Every registered name must open a converter on this machine (Debian's
// ICU-backed Qt); a misspelt converter name would silently fall back to
// Latin-1.
TEST(TextEncoding, EveryNamedEntryConverts)
{
    for (const TextEncoding &e : encodingTable()) {
        if (!e.internetName.isEmpty()) {
            EXPECT_TRUE(e.canConvert()) << e.label.toStdString();
        }
    }
    EXPECT_FALSE(encodingTable()[84].canConvert()); // Johab: no converter here
}

TEST(TextEncoding, RoundTrips)
{
    const struct {
        const char *internetName;
        const char16_t *text;
        QByteArray encoded; // empty: only check the round trip
    } cases[] = {
        {"UTF-8", u"café – ½ 😀", bytes({'c', 'a', 'f', 0xC3, 0xA9, ' ', 0xE2, 0x80, 0x93, ' ', 0xC2, 0xBD, ' ', 0xF0, 0x9F, 0x98, 0x80})},
        {"ISO-8859-1", u"été", bytes({0xE9, 't', 0xE9})},
        {"windows-1252", u"€ “ok”", bytes({0x80, ' ', 0x93, 'o', 'k', 0x94})},
        {"KOI8-R", u"Привет", bytes({0xF0, 0xD2, 0xC9, 0xD7, 0xC5, 0xD4})},
        {"IBM737", u"Αβγ", bytes({0x80, 0x99, 0x9A})},
        {"ISO-8859-7", u"Ελλάδα", {}},
        {"GBK", u"中文", bytes({0xD6, 0xD0, 0xCE, 0xC4})},
        {"UTF-16BE", u"A😀", bytes({0x00, 'A', 0xD8, 0x3D, 0xDE, 0x00})},
        {"UTF-32LE", u"Aé", bytes({'A', 0, 0, 0, 0xE9, 0, 0, 0})},
        {"UTF-16", u"Zürich", {}},
        {"macintosh", u"é", bytes({0x8E})},
    };
    for (const auto &c : cases) {
        const TextEncoding e = platform::encodingByInternetName(QString::fromLatin1(c.internetName));
        ASSERT_FALSE(e.isNull()) << c.internetName;
        const QString text = QString::fromUtf16(c.text);
        const QByteArray enc = e.encode(text);
        if (!c.encoded.isEmpty()) {
            EXPECT_EQ(enc, c.encoded) << c.internetName;
        }
        EXPECT_EQ(e.decode(enc), text) << c.internetName;
        EXPECT_TRUE(e.isValidData(enc)) << c.internetName;
    }
}

// A converter may let a surrogate through without its pair (UTF-7 and
// UTF-16 do); decoded text never holds one.
TEST(TextEncoding, NoSurrogateWithoutItsPairIsDecoded)
{
    const struct {
        const char *label;
        QByteArray bytes;
        const char16_t *text;
    } cases[] = {
        {"utf-7", "+2D0-", u"\uFFFD"},
        {"utf-7", "a+2D0-b+2D3eAA-", u"a\uFFFDb\U0001F600"},
        {"utf-7", "+3gA-", u"\uFFFD"},
        {"utf-7", "+2D3YPQ-", u"\uFFFD\uFFFD"},
        {"UTF-16BE", bytes({0xD8, 0x3D, 0x00, 'A'}), u"\uFFFDA"},
        {"UTF-16LE", bytes({0x00, 0xDC, 'A', 0x00}), u"\uFFFDA"},
        {"UTF-16BE", bytes({0xD8, 0x3D, 0xDE, 0x00}), u"\U0001F600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.bytes.toHex().toStdString());
        const TextEncoding e = platform::encodingForLabel(QString::fromLatin1(c.label));
        ASSERT_TRUE(e.canConvert());
        EXPECT_EQ(e.decode(c.bytes), QString::fromUtf16(c.text));
        EXPECT_EQ(e.decodeKeepingBom(c.bytes), QString::fromUtf16(c.text));
    }
}

// A byte-order mark at the start is left out, unless it is asked for.
TEST(TextEncoding, DecodingKeepsALeadingBomOnlyWhenAsked)
{
    for (const char *name : {"UTF-8", "UTF-16BE", "UTF-16LE", "UTF-16", "UTF-32LE"}) {
        SCOPED_TRACE(name);
        const TextEncoding e = platform::encodingByInternetName(QString::fromLatin1(name));
        ASSERT_TRUE(e.canConvert());
        const QString text = QStringLiteral("\uFEFFa\uFEFF");
        const QByteArray bytes = e.encode(text);
        EXPECT_EQ(e.decodeKeepingBom(bytes), text);
        EXPECT_EQ(e.decode(bytes), QStringLiteral("a\uFEFF"));
    }
}

TEST(TextEncoding, LookupByInternetName)
{
    EXPECT_EQ(platform::encodingByInternetName(u"iso-8859-1").label, QStringLiteral("ISOLatin1"));
    EXPECT_EQ(platform::encodingByInternetName(u"WINDOWS-1252").label, QStringLiteral("WindowsANSI"));
    EXPECT_TRUE(platform::encodingByInternetName(u"").isNull());
    EXPECT_TRUE(platform::encodingByInternetName(u"x-no-such-charset").isNull());
    EXPECT_EQ(platform::encodingUtf8().internetName, QStringLiteral("UTF-8"));
    EXPECT_EQ(platform::encodingUtf16().internetName, QStringLiteral("UTF-16"));
}

// Charset labels as browsers read them: the labels of a narrower encoding
// stand for the wider one real mail uses under them.
TEST(TextEncoding, EncodingForLabel)
{
    struct Case {
        const char *label;
        const char *internetName; // nullptr: no encoding
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"us-ascii", "windows-1252", "president\x92s", u"president’s"_qs},
        {"ISO-8859-1", "windows-1252", "2002\x96" "2009", u"2002–2009"_qs},
        {" latin1 ", "windows-1252", "caf\xe9", u"café"_qs},
        {"ISO8859_1", "windows-1252", "\x80", u"€"_qs},
        {"iso-8859-9", "windows-1254", "\x9f\xdd", u"Ÿİ"_qs},
        {"gb2312", "GBK", "\x81\x40", u"丂"_qs},
        {"tis-620", "windows-874", "\x96\xa1", u"–ก"_qs},
        {"utf8", "UTF-8", "caf\xc3\xa9", u"café"_qs},
        {"windows-1251", "windows-1251", "\xcf\xf0", u"Пр"_qs},
        {"Big5", "Big5", "\xa4\xa4", u"中"_qs},
        {"x-no-such-charset", nullptr, {}, {}},
        {"", nullptr, {}, {}},
    };
    for (const Case &c : cases) {
        const platform::TextEncoding e = platform::encodingForLabel(QString::fromLatin1(c.label));
        if (!c.internetName) {
            EXPECT_TRUE(e.isNull()) << c.label;
            continue;
        }
        ASSERT_TRUE(e.canConvert()) << c.label;
        EXPECT_EQ(e.internetName.compare(QLatin1String(c.internetName), Qt::CaseInsensitive), 0)
            << c.label << " gives " << e.internetName.toStdString();
        EXPECT_EQ(e.decode(c.bytes), c.text) << c.label;
        // Table entries keep their own code; other encodings share one outside it.
        EXPECT_EQ(e.code == platform::kOutsideTable, platform::encodingByInternetName(e.internetName).isNull())
            << c.label;
    }
}

TEST(TextEncoding, ValidData)
{
    const struct {
        const char *internetName;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"UTF-8", QByteArray("plain ascii"), true},
        {"UTF-8", QByteArray(), true},
        {"UTF-8", bytes({0xEF, 0xBF, 0xBF, 0xF4, 0x8F, 0xBF, 0xBF}), true}, // U+FFFF, U+10FFFF
        {"UTF-8", bytes({'a', 0xC3}), false},                               // truncated at the end
        {"UTF-8", bytes({0xE2, 0x82, 'x'}), false},                         // truncated in the middle
        {"UTF-8", bytes({0xC0, 0xAF}), false},                              // overlong "/"
        {"UTF-8", bytes({0xE0, 0x80, 0xAF}), false},                        // overlong, three bytes
        {"UTF-8", bytes({0xF0, 0x80, 0x80, 0xAF}), false},                  // overlong, four bytes
        {"UTF-8", bytes({'a', 0x80, 'b'}), false},                          // lone continuation byte
        {"UTF-8", bytes({0xED, 0xA0, 0x80}), false},                        // surrogate
        {"UTF-8", bytes({0xF4, 0x90, 0x80, 0x80}), false},                  // above U+10FFFF
        {"UTF-8", bytes({0xFF}), false},
        {"US-ASCII", bytes({'a', 0xE9}), false},
        {"ISO-8859-3", bytes({0xA5}), false}, // unassigned in Latin-3
        {"GBK", bytes({0xD6}), false},        // first byte of a pair, cut
        {"UTF-16BE", bytes({0x00, 'A', 0x00}), false},
        {"UTF-16BE", bytes({0xDC, 0x00}), false},             // lone low surrogate
        {"UTF-16LE", bytes({0x3D, 0xD8, 'A', 0x00}), false}, // high surrogate, no low
        {"UTF-16", bytes({0xFE, 0xFF, 0x00, 'A'}), true},
        {"UTF-32BE", bytes({0x00, 0x11, 0x00, 0x00}), false}, // above U+10FFFF
        {"UTF-32LE", bytes({'A', 0, 0}), false},
    };
    for (const auto &c : cases) {
        const TextEncoding e = platform::encodingByInternetName(QString::fromLatin1(c.internetName));
        ASSERT_FALSE(e.isNull()) << c.internetName;
        EXPECT_EQ(e.isValidData(c.data), c.valid) << c.internetName << " " << c.data.toHex(' ').toStdString();
    }
    EXPECT_EQ(platform::isValidUtf8(bytes({0xC3, 0xA9})), true);
    EXPECT_EQ(platform::isValidUtf8(bytes({0xC3})), false);
}

TEST(TextEncoding, EntryWithoutConverterReadsLatin1)
{
    const TextEncoding johab = encodingTable()[84];
    ASSERT_FALSE(johab.canConvert());
    EXPECT_EQ(johab.decode(bytes({'a', 0xE9})), QStringLiteral("aé"));
    EXPECT_TRUE(johab.isValidData(bytes({0xFF})));

    // Invalid bytes in a converting encoding become U+FFFD, not nothing.
    EXPECT_EQ(platform::encodingUtf8().decode(bytes({'a', 0xFF, 'b'})), QStringLiteral("a\uFFFDb"));
}
