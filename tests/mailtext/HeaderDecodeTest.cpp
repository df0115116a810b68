// Decoding of the sender and the subject for the list.
#include "pop3/EngineFixture.h"
#include "mailtext/HeaderDecode.h"

#include <gtest/gtest.h>

using enginetest::env;

TEST(HeaderDecode, Subjects)
{
    enginetest::FlagsGuard flags;
    struct Case {
        QByteArray subject;
        QString expected;
    };
    const Case cases[] = {
        {"", "Aucun objet"},
        {"=?UTF-8?B?" "?=", "Aucun objet"},
        {"=?UTF-8?B?w6l0w6k=?=", "été"},
        {"=?utf-8?b?w6l0w6k=?=", "été"},
        {"=?utf-8?q?caf=C3=A9_cr=C3=A8me?=", "café crème"},
        // Each word with its own encoding, whatever the others are.
        {"=?ISO-8859-1?Q?caf=E9?= =?UTF-8?B?w6k=?=", "caféé"},
        // The blank between two encoded words is not text; other text is.
        {"=?UTF-8?B?SGVs?= =?UTF-8?B?bG8=?=", "Hello"},
        {"=?UTF-8?Q?a?=\t =?UTF-8?Q?b?=", "ab"},
        {"=?UTF-8?Q?a?= - =?UTF-8?Q?b?=", "a - b"},
        // A character split across two words survives.
        {"=?UTF-8?B?w6nD?= =?UTF-8?B?qQ==?=", "éé"},
        {"Re: =?ISO-8859-1?Q?r=E9sum=E9?=", "Re: résumé"},
        {"=?UTF-8?Q?Hello?= world", "Hello world"},
        {"=?UTF-8?Q?a_b=5Fc?=", "a b_c"},
        {"=?UTF-8*fr?Q?caf=C3=A9?=", "café"},
        {"=?x-no-such-charset?Q?abc?=", "abc"},
        // Half a surrogate pair is no character.
        {"=?utf-7?q?+2D0-?=", "\uFFFD"},
        {"=?utf-7?q?a+2D3eAA-?=", "a\U0001F600"},
        {"Is it ok? Yes, 100%", "Is it ok? Yes, 100%"},
        // Raw bytes that are no UTF-8, in a message that names no charset.
        {"caf\xe9 iso-8859-1", "café iso-8859-1"},
        {"Tom &amp; Jerry", "Tom & Jerry"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.subject.toStdString());
        EXPECT_EQ(CreerSujet(c.subject, env().app), c.expected);
    }
}

TEST(HeaderDecode, Senders)
{
    enginetest::FlagsGuard flags;
    struct Case {
        QByteArray from;
        QString expected;
    };
    const Case cases[] = {
        {"Bob <bob@example.org>", "Bob <bob@example.org>"},
        {"=?UTF-8?B?SsO8cmdlbg==?= <j@example.org>", "Jürgen <j@example.org>"},
        {"=?ISO-8859-1?Q?Andr=E9?= =?ISO-8859-1?Q?_Martin?= <a@example.org>", "André Martin <a@example.org>"},
        {"\"Ann\"\r\n <ann@example.org>", "\"Ann\" <ann@example.org>"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        EXPECT_EQ(CreerExped(c.from, env().app), c.expected);
    }
}

// Bytes that no encoded word labels: valid UTF-8 is UTF-8, else the charset
// of the message's Content-Type, else windows-1252; a word's own label is
// read as browsers read it.
TEST(HeaderDecode, RawBytesAndLabels)
{
    enginetest::FlagsGuard flags;
    struct Case {
        QByteArray value;
        QByteArray messageCharset;
        QString expected;
    };
    const Case cases[] = {
        {"R\xc3\xa9union \xc3\xa0 14h", "", "Réunion à 14h"},
        {"R\xc3\xa9union", "iso-8859-1", "Réunion"},
        {"\xcf\xf0\xe8\xe2\xe5\xf2", "windows-1251", "Привет"},
        {"CEK\xddL\xddS\xdd", "windows-1254", "CEKİLİSİ"},
        {"CEK\xddL\xddS\xdd", "iso-8859-9", "CEKİLİSİ"},
        {"Re: \xcf\xf0\xe8\xe2\xe5\xf2 =?UTF-8?B?w6k=?=", "windows-1251", "Re: Привет é"},
        // A declared UTF-8 that the bytes are not, or no charset at all.
        {"caf\xe9 \x93ok\x94", "utf-8", "café “ok”"},
        {"caf\xe9 \x93ok\x94", "", "café “ok”"},
        {"caf\xe9", "no-such-charset", "café"},
        // Labels that stand for windows-1252.
        {"=?iso-8859-1?Q?president=92s?=", "", "president’s"},
        {"=?us-ascii?Q?2002=962009?=", "", "2002–2009"},
        // A word in a charset nothing reads: its bytes are unlabelled.
        {"=?x-no-such-charset?Q?caf=C3=A9?=", "", "café"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " / " + c.messageCharset.toStdString());
        EXPECT_EQ(decodeHeaderText(c.value, env().app, c.messageCharset), c.expected);
    }
    EXPECT_EQ(CreerSujet("\xcf\xf0\xe8\xe2\xe5\xf2", env().app, "windows-1251"), "Привет");
    EXPECT_EQ(CreerExped("\xc8\xe2\xe0\xed <i@example.org>", env().app, "windows-1251"),
              "Иван <i@example.org>");
}
