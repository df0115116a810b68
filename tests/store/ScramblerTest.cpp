/*
 * Checks CoDec, which turns text into a string of printable symbols with a key and, given false as
 * its third argument, turns that string back into the text. The tests cover fixed vectors in both
 * directions, round trips over many texts and keys, empty text or key, symbols CoDec never writes,
 * and type 0. Type picks the output alphabet: type 2 writes only lowercase letters and type 1
 * writes pairs of printable ASCII symbols. Warnings are gathered with ErrorCapture, so the tests
 * can check when CoDec warns.
 */
#include "store/Scrambler.h"

#include "support/ErrorCapture.h"

#include <gtest/gtest.h>

using Fncts::CoDec;

namespace {

// One fixed case: text and key are turned from UTF-8 into QString before use, and scrambled is the
// exact output expected for that type.
struct Vector {
    const char *text; // UTF-8
    const char *key;  // UTF-8
    int type;
    const char *scrambled;
};

// Fixed vectors: stored passwords depend on every symbol's position, and on
// the key cycle starting at the key's second byte.
const Vector kVectors[] = {
    {"\x19", "\x01", 2, "ba"},                  // 26
    {"\xC3\xA9", "V=", 2, "aajv"},              // 0xC3 + '=' = 256 -> 0; 0xA9 + 'V' = 255
    {"\x01\x01\x01\x01", "\x01\x02", 2, "adacadac"}, // key bytes 2, 1, 2, 1
    {"A", "\x01", 1, "#&"},                     // 66 = 1 * 62 + 4
    {"a", "\x01", 1, "#a"},                     // 98 = 1 * 62 + 36
    {"\xC3\xA9", "ab", 1, "!b!-"},              // 37 and 10
};

TEST(Scrambler, FixedVectorsBothWays)
{
    for (const Vector &v : kVectors) {
        const QString text = QString::fromUtf8(v.text);
        const QString key = QString::fromUtf8(v.key);
        // The streamed expected string names the failing vector, since a loop gives no other
        // label.
        EXPECT_EQ(CoDec(text, key, true, v.type), QString::fromUtf8(v.scrambled)) << v.scrambled;
        EXPECT_EQ(CoDec(QString::fromUtf8(v.scrambled), key, false, v.type), text) << v.scrambled;
    }
}

TEST(Scrambler, RoundTripsAndStaysInItsAlphabet)
{
    // The 300-character text is longer than any key, so the key cycles many times; the emoji gives
    // four UTF-8 bytes from a surrogate pair.
    const QString texts[] = {QStringLiteral("x"), QStringLiteral("Mot de passe: 8 TAB\tfin"),
                             QStringLiteral("été œuvre ß"), QStringLiteral("emoji 😀 and 中文"),
                             QString(300, u'z')};
    // The last key holds non-ASCII letters, so some key bytes are above 127.
    const QString keys[] = {QStringLiteral("tGaRunK"), QStringLiteral("QuoVanDirek"), QStringLiteral("k"),
                            QStringLiteral("clé€")};
    for (const int type : {1, 2}) {
        for (const QString &key : keys) {
            for (const QString &text : texts) {
                const QString s = CoDec(text, key, true, type);
                SCOPED_TRACE((text + QStringLiteral(" / ") + key).toStdString());
                // Each UTF-8 byte becomes two symbols, as in the vector where "é" (two bytes)
                // gives four letters.
                EXPECT_EQ(s.size(), 2 * text.toUtf8().size());
                for (qsizetype i = 0; i < s.size(); ++i) {
                    const QChar c = s[i];
                    // Every symbol is printable ASCII other than space and ':', whatever the type.
                    EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127 && c != u':') << int(c.unicode());
                    if (type == 2) {
                        EXPECT_TRUE(c >= u'a' && c <= u'z');
                    }
                    if (type == 1 && i % 2 == 0) {
                        // Even positions hold the high part of each byte, so only five symbols can
                        // appear there.
                        EXPECT_TRUE(QStringLiteral("!#$%&").contains(c)); // 255 div 62 = 4
                    }
                }
                EXPECT_EQ(CoDec(s, key, false, type), text);
                // Restoring ignores letter case.
                EXPECT_EQ(CoDec(s.toUpper(), key, false, type), text);
            }
        }
    }
}

TEST(Scrambler, EmptyTextOrKeyComesBackUnchanged)
{
    testsupport::ErrorCapture errors;
    // Type 0 is included to show that empty input returns before any type check, since the capture
    // must stay empty.
    for (const int type : {0, 1, 2}) {
        for (const bool encode : {true, false}) {
            EXPECT_EQ(CoDec(QString(), QStringLiteral("k"), encode, type), QString());
            EXPECT_EQ(CoDec(QStringLiteral("abc"), QString(), encode, type), QStringLiteral("abc"));
        }
    }
    EXPECT_TRUE(errors.texts.isEmpty()); // no warning without work
}

TEST(Scrambler, ForeignInputRestoresWithoutError)
{
    const QString key = QStringLiteral("\x01");
    // "#&" is "A"; a lone last symbol still gives a byte: 1 * 62 - 1.
    EXPECT_EQ(CoDec(QStringLiteral("#&#"), key, false, 1), QStringLiteral("A="));
    // Symbols outside the alphabet count as -1: -62 - 1 - 1 + 256 = 0xC0,
    // not UTF-8 on its own.
    EXPECT_EQ(CoDec(QStringLiteral("::"), key, false, 1), QString(QChar(0xFFFD)));
}

TEST(Scrambler, ByteAlphabetWarnsOncePerCallAndStillWorks)
{
    testsupport::ErrorCapture errors;
    // Four bytes give eight symbols; encoding and decoding are separate calls, hence the two
    // identical warnings checked below.
    const QString s = CoDec(QStringLiteral("pass"), QStringLiteral("k"), true, 0);
    EXPECT_EQ(s.size(), 8);
    EXPECT_EQ(CoDec(s, QStringLiteral("k"), false, 0), QStringLiteral("pass"));
    EXPECT_EQ(errors.texts, QStringList(2, QStringLiteral("Error ! Please contact the authors.\n"
                                                          "CoDec. TypeCrypt = 0 shouldn't be used !")));
}

} // namespace
