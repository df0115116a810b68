// The word search against the straightforward one: every word searched in
// turn with QString::indexOf, without regard to case, each further search
// one character after the start of the previous occurrence.
#include "classify/WordMatcher.h"

#include <QChar>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using classify::WordMatcher;
using classify::WordOccurrence;

namespace {

struct Reference {
    int code = 1;
    QList<WordOccurrence> occurrences;
};

// The word loop as written out: block word j, then pass word j; without
// display only the first occurrence, block words skipped once one matched,
// the loop left once the outcome cannot change.
Reference straightforward(const QString &text, const QStringList &block, const QStringList &pass, bool display)
{
    Reference ref;
    const int nb = int(block.size());
    const int np = int(pass.size());
    auto search = [&](const QString &word, int j, bool isPass) {
        if (word.isEmpty())
            return false;
        if (!display)
            return text.indexOf(word, 0, Qt::CaseInsensitive) >= 0;
        bool any = false;
        for (qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive); p >= 0;
             p = text.indexOf(word, p + 1, Qt::CaseInsensitive)) {
            ref.occurrences.append({j, isPass, int(p), int(word.size())});
            any = true;
        }
        return any;
    };
    for (int j = 0; j < std::max(nb, np); ++j) {
        if (j < nb && (display || ref.code == 1) && search(block.at(j), j, false) && ref.code != 2)
            ref.code = 0;
        if (j < np && search(pass.at(j), j, true))
            ref.code = 2;
        if (!display && (ref.code == 2 || (ref.code == 0 && j >= np)))
            break;
    }
    return ref;
}

// Returns the verdict.
int expectSameAsStraightforward(const WordMatcher &m, const QString &text, const QString &context)
{
    int code = -1;
    for (bool display : {false, true}) {
        const Reference ref = straightforward(text, m.blockWords(), m.passWords(), display);
        code = ref.code;
        const WordMatcher::Result got = m.search(text, display);
        EXPECT_EQ(WordMatcher::verdictOf(got), ref.code) << context.toStdString() << " display " << display;
        if (display) {
            EXPECT_EQ(got.occurrences, ref.occurrences) << context.toStdString();
        }
    }
    return code;
}

QString pick(QRandomGenerator &rng, const QList<QString> &pieces, int count)
{
    QString s;
    for (int k = 0; k < count; ++k)
        s += pieces.at(rng.bounded(int(pieces.size())));
    return s;
}

} // namespace

// Positions found in the folded text are positions in the text: folding
// keeps every code point in as many UTF-16 units, and keeps the high
// surrogate of a pair (the comparison looks at it unfolded).
TEST(WordMatcher, FoldingKeepsEveryCodePointsLengthAndHighSurrogate)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const char32_t f = WordMatcher::fold(c);
        ASSERT_EQ(QChar::requiresSurrogates(c), QChar::requiresSurrogates(f)) << std::hex << quint32(c);
        if (QChar::requiresSurrogates(c)) {
            ASSERT_EQ(QChar::highSurrogate(c), QChar::highSurrogate(f)) << std::hex << quint32(c);
        }
    }
}

TEST(WordMatcher, Cases)
{
    struct Case {
        const char *name;
        QString text;
        QStringList block;
        QStringList pass;
        int code;
        QList<WordOccurrence> occurrences; // with display
    };
    const QString deseretUpper = QString::fromUcs4(U"\U00010400");
    const QString deseretLower = QString::fromUcs4(U"\U00010428");
    const Case cases[] = {
        {"empty lists", "anything at all", {}, {}, 1, {}},
        {"block word in capitals", "BUY NOW", {"buy"}, {}, 0, {{0, false, 0, 3}}},
        {"inside a longer word", "xxcasinoxx", {"casino"}, {}, 0, {{0, false, 2, 6}}},
        {"pass wins whatever the order", "friend casino", {"x", "casino"}, {"friend"}, 2,
         {{0, true, 0, 6}, {1, false, 7, 6}}},
        {"overlapping occurrences", "aaaa", {"aa"}, {}, 0, {{0, false, 0, 2}, {0, false, 1, 2}, {0, false, 2, 2}}},
        {"empty words never match", "text", {"", "zz"}, {""}, 1, {}},
        {"only empty words", "", {""}, {""}, 1, {}},
        {"accents without regard to case", "ÉTÉ", {"été"}, {}, 0, {{0, false, 0, 3}}},
        {"final sigma", "ΟΔΟΣ", {"οδος"}, {}, 0, {{0, false, 0, 4}}},
        {"Kelvin sign", "\u212A", {"k"}, {}, 0, {{0, false, 0, 1}}},
        {"supplementary plane", "x" + deseretUpper + "y", {deseretLower}, {}, 0, {{0, false, 1, 2}}},
        {"same word twice", "spam", {"spam", "spam"}, {}, 0, {{0, false, 0, 4}, {1, false, 0, 4}}},
        {"nested words", "unsubscribe", {"subscribe", "sub", "e"}, {}, 0,
         {{0, false, 2, 9}, {1, false, 2, 3}, {2, false, 10, 1}}},
    };
    for (const Case &c : cases) {
        const WordMatcher m(c.block, c.pass);
        const WordMatcher::Result all = m.search(c.text, true);
        EXPECT_EQ(WordMatcher::verdictOf(all), c.code) << c.name;
        EXPECT_EQ(WordMatcher::verdictOf(m.search(c.text, false)), c.code) << c.name;
        EXPECT_EQ(all.occurrences, c.occurrences) << c.name;
        expectSameAsStraightforward(m, c.text, QString::fromUtf8(c.name));
    }
}

// A generated corpus over an alphabet chosen for case folding's corners.
TEST(WordMatcher, SameAsStraightforwardOnGeneratedCorpus)
{
    const QList<QString> pieces = {
        "a", "A", "b", "B", "e", "é", "É", "s", "S", "ß", "ẞ", "σ", "ς", "Σ", "k", "K", "\u212A", "ſ",
        "i", "I", "İ", "ı", "0", "@", ".", " ", "\n",
        QString::fromUcs4(U"\U00010400"), QString::fromUcs4(U"\U00010428"),
    };
    QRandomGenerator rng(20240305);
    QSet<int> codesSeen;
    for (int round = 0; round < 150; ++round) {
        QStringList block, pass;
        const int nb = rng.bounded(0, 40);
        const int np = rng.bounded(0, 40);
        for (int k = 0; k < nb; ++k)
            block << pick(rng, pieces, rng.bounded(0, 5));
        for (int k = 0; k < np; ++k)
            pass << pick(rng, pieces, rng.bounded(0, 6));
        const WordMatcher m(block, pass);
        for (int t = 0; t < 4; ++t) {
            const QString text = pick(rng, pieces, rng.bounded(0, 700));
            codesSeen << expectSameAsStraightforward(m, text, QStringLiteral("round %1 text %2").arg(round).arg(t));
        }
    }
    // The corpus reaches every outcome.
    EXPECT_EQ(codesSeen, (QSet<int>{0, 1, 2}));
}

// Lists with a very large alphabet keep their transitions sparse; the
// outcome must not change.
TEST(WordMatcher, LargeAlphabetSameAsStraightforward)
{
    QRandomGenerator rng(7);
    auto cjk = [&](int n) {
        QString s;
        for (int k = 0; k < n; ++k)
            s += QChar(char16_t(0x4E00 + rng.bounded(6000)));
        return s;
    };
    QStringList block, pass;
    for (int k = 0; k < 2000; ++k) {
        block << cjk(rng.bounded(1, 5));
        pass << cjk(rng.bounded(2, 6));
    }
    const WordMatcher m(block, pass);
    for (int t = 0; t < 9; ++t) {
        QString text = cjk(3000);
        // Plant a few words so that matches are found.
        text.insert(rng.bounded(int(text.size())), block.at(rng.bounded(2000)));
        if (t % 3 == 0)
            text.insert(rng.bounded(int(text.size())), pass.at(rng.bounded(2000)));
        expectSameAsStraightforward(m, text, QStringLiteral("text %1").arg(t));
    }
}

// Thousands of words over a few hundred letters make more nodes than keep a
// full row of transitions; words made of shared pieces, and texts made of
// the words themselves, take the search deep into the automaton and back
// along its failure links, across the nodes with full rows and those
// without, with many overlapping occurrences.
TEST(WordMatcher, ManyWordsSharingPiecesSameAsStraightforward)
{
    QRandomGenerator rng(31337);
    QList<QString> letters;
    for (char16_t u = 0x100; u < 0x180; ++u) // Latin Extended-A: capitals and small letters
        letters << QString(QChar(u));
    for (char16_t u = 0x400; u < 0x460; ++u) // Cyrillic: capitals and small letters
        letters << QString(QChar(u));
    for (char16_t u = u'a'; u <= u'z'; ++u)
        letters << QString(QChar(u)) << QString(QChar(u)).toUpper();
    QList<QString> pieces;
    for (int k = 0; k < 60; ++k)
        pieces << pick(rng, letters, rng.bounded(1, 4));
    auto word = [&] { return pick(rng, pieces, rng.bounded(1, 4)) + pick(rng, letters, rng.bounded(0, 3)); };
    QStringList block, pass;
    for (int k = 0; k < 1500; ++k) {
        block << word();
        // Longer, so that a text holds one only where one was put.
        pass << (k % 50 == 0 ? QString() : word() + word() + word());
    }
    const WordMatcher m(block, pass);
    QSet<int> codesSeen;
    for (int t = 0; t < 10; ++t) {
        QString text;
        while (text.size() < 1500) {
            const int kind = rng.bounded(4);
            text += kind == 0 ? pick(rng, letters, 3) : kind == 1 ? pick(rng, pieces, 2) : block.at(rng.bounded(1500));
        }
        if (t % 2 == 0)
            text += pass.at(rng.bounded(1500));
        codesSeen << expectSameAsStraightforward(m, text, QStringLiteral("text %1").arg(t));
    }
    EXPECT_TRUE(codesSeen.contains(0) && codesSeen.contains(2));
}

TEST(WordMatcher, BuiltFromTellsAChangedList)
{
    QStringList block{"a", "b"};
    const QStringList pass{"c"};
    const WordMatcher m(block, pass);
    EXPECT_TRUE(m.builtFrom(block, pass));
    EXPECT_TRUE(m.builtFrom(QStringList{"a", "b"}, QStringList{"c"}));
    block[1] = QStringLiteral("x");
    EXPECT_FALSE(m.builtFrom(block, pass));
    EXPECT_FALSE(m.builtFrom(QStringList{"a", "b"}, QStringList{}));
}
