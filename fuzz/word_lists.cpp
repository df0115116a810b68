// A word-list file ("Dico Block Word.txt", "Dico LetPass Word.txt") as any
// editor, encoding or damaged disk may leave it. Properties: every entry is
// one line of well-formed lower-case text; the file this program writes of
// the entries is valid UTF-8, reads back to the same entries and is written
// again byte for byte; a message that holds an entry matches it, and an
// empty entry matches nothing.
#include "FuzzSupport.h"

#include "classify/WordLists.h"
#include "platform/TextEncoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    const QStringList entries = WordLists::entriesFromBytes(fuzz::bytesOf(bytes, size));
    for (const QString &e : entries) {
        FUZZ_CHECK(!e.contains(u'\n') && !e.contains(u'\r') && fuzz::wellFormed(e), fuzz::shown(e));
        FUZZ_CHECK(e.toLower() == e, fuzz::shown(e));
        if (!e.isEmpty())
            FUZZ_CHECK(WordLists::containsWord(QStringLiteral("Subject: ") + e + QStringLiteral(" !"), e),
                       fuzz::shown(e));
        FUZZ_CHECK(!WordLists::containsWord(e, QString()), fuzz::shown(e));
    }

    const QByteArray written = WordLists::bytesFromEntries(entries);
    FUZZ_CHECK(platform::isValidUtf8(written), fuzz::shown(written));
    const QStringList back = WordLists::entriesFromBytes(written);
    FUZZ_CHECK(back == entries,
               QStringLiteral("%1 entries read back as %2: \"%3\"")
                   .arg(entries.size())
                   .arg(back.size())
                   .arg(fuzz::shown(written)));
    FUZZ_CHECK(WordLists::bytesFromEntries(back) == written, fuzz::shown(written));
    env.clear();
    return 0;
}
