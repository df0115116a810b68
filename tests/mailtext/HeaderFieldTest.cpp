/*
 * Checks AppText::EntreTetT, which returns the text after a head found in any letter case, up to a
 * tail, a line end or the end of the text. A table of named cases fixes single behaviours.
 * referenceEntreTetT states the same rules as a plain loop of searches, and 30000 seeded random
 * inputs must give the same result from both. A 200000-line input checks that many heads without a
 * tail are passed over.
 */
#include "mailtext/AppText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// One call and its expected value. lineEndStop ends the value at the first CR or LF after the
// head, start is where the head search begins, and lineStart requires the head to open the text or
// follow CR or LF.
struct Case {
    const char *what;
    QString text;
    QString head;
    QString tail;
    bool lineEndStop;
    int start;
    bool lineStart;
    QString value;
};

TEST(EntreTetT, HeaderValues)
{
    const QString msg = QStringLiteral("Reply-To: r@x\r\nIn-Reply-To: <id@x>\r\nto: first@x\r\nTo: second@x\r\n");
    const Case cases[] = {
        {"head at 0 counts as a line start", "To: a@x\nb", "To: ", "", true, 0, true, "a@x"},
        {"Reply-To and In-Reply-To are passed over; small letters match; CR LF stops at CR", msg, "To: ", "", true,
         0, true, "first@x"},
        {"no blank after the colon", "To:a@x\n", "To: ", "", true, 0, true, ""},
        {"two blanks keep the second", "To:  a@x\n", "To: ", "", true, 0, true, " a@x"},
        {"two To lines: the first", "X: 1\nTo: a\nTo: b\n", "To: ", "", true, 0, true, "a"},
        {"head ending the text", "X\nTo: ", "To: ", "", true, 0, true, ""},
        {"head followed by a line end", "To: \nTo: b", "To: ", "", true, 0, true, ""},
        {"empty text", "", "To: ", "", true, 0, true, ""},
        {"start beyond the end", "To: a", "To: ", "", true, 99, true, ""},
        {"start past the first head", "To: a\nTo: b", "To: ", "", true, 1, true, "b"},
        {"CC head, any capitals", "Cc: c@x\r\n", "CC: ", "", true, 0, true, "c@x"},
        {"not at a line start", "X-To: a\n", "To: ", "", true, 0, true, ""},
        {"anywhere without the line-start rule", "X-To: a\n", "To: ", "", true, 0, false, "a"},
        {"no tail, no stop: the whole rest", "<p a>\nb", "<p", "", false, 0, false, " a>\nb"},
        {"tail on the head's line", "<p a>\nb", "<p", ">", true, 0, false, " a"},
        {"tail missing after the first head, no stop", "<p a <p b", "<p", ">", false, 0, false, ""},
        {"tail on a later line, with stop: next head whose line holds it", "H:a\nb T\nH:c T\n", "H:", "T", true, 0,
         false, "c "},
        {"tail on a later line, with stop, no such head", "H:a\nb T\n", "H:", "T", true, 0, false, ""},
        {"tail on a later line, without stop", "H:a\nb T\n", "H:", "T", false, 0, false, "a\nb "},
        {"tail beginning at the line end counts", "H:abc\r\nx", "H:", "\r\n", true, 0, false, "abc"},
        {"tail in any capitals", "<TITLE>x</Title>", "<title>", "</TITLE>", false, 0, false, "x"},
        {"head directly followed by its tail", "<p><p a>", "<p", ">", false, 0, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppText::EntreTetT(c.text, c.head, c.tail, c.lineEndStop, c.start, c.lineStart), c.value) << c.what;
}

// The extraction as a plain loop of searches.
QString referenceEntreTetT(const QString &text, const QString &head, const QString &tail, bool stop, int start,
                           bool lineStart)
{
    const qsizetype n = text.size();
    // Returns the first head at or after from, or -1. With lineStart, a match that is not at 0 and
    // not after CR or LF is skipped and the search resumes one character later, so overlapping
    // matches are still seen.
    auto findHead = [&](qsizetype from) {
        qsizetype p = text.indexOf(head, from, Qt::CaseInsensitive);
        while (p >= 0 && lineStart && p > 0 && text.at(p - 1) != u'\r' && text.at(p - 1) != u'\n')
            p = text.indexOf(head, p + 1, Qt::CaseInsensitive);
        return p;
    };
    qsizetype p = findHead(std::min<qsizetype>(start, n));
    while (p >= 0) {
        const qsizetype v = p + head.size();
        qsizetype e = n;
        if (stop)
            for (e = v; e < n && text.at(e) != u'\r' && text.at(e) != u'\n'; ++e) {
            }
        if (tail.isEmpty())
            return text.mid(v, e - v);
        // The tail is searched from v to the end of the text and accepted if it begins at or
        // before e, so a tail that starts right at the line end counts. With "H:a\nb T\nH:c T\n",
        // head "H:", tail "T" and stop set, the first value ends at 3 but the tail is at 6. The
        // search resumes at 4 and finds the head at 8; its line ends at 13 and the tail at 12
        // gives "c ".
        const qsizetype t = text.indexOf(tail, v, Qt::CaseInsensitive);
        if (t >= 0 && t <= e)
            return text.mid(v, t - v);
        // Without stop, e is n, so a first head whose tail is missing ends the search with an
        // empty result. With stop, the search moves on only while later lines remain.
        if (e >= n)
            return {};
        p = findHead(e + 1);
    }
    return {};
}

TEST(EntreTetT, EqualsThePlainLoopOnRandomTexts)
{
    // The fixed seed draws the same inputs on every run, so a failure can be reproduced from the
    // printed values.
    std::mt19937 rng(5);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // The pieces mix letter cases, CR, LF and the Kelvin sign U+212A beside "k" heads, so both
    // versions must agree on case-insensitive matching and line ends.
    const QStringList bits = {"<p", "<P", ">", "\r", "\n", "\r\n", "a", " ", "T", "t", "<", "p", "\u212A"};
    const QStringList heads = {"<p", "<", "To: ", "p>", "\u212A", "k"};
    const QStringList tails = {"", ">", "\n", "t", "p>", "\r\n"};
    for (int i = 0; i < 30000; ++i) {
        QString text;
        for (int j = pick(30); j > 0; --j)
            text += bits.at(pick(int(bits.size())));
        const QString head = heads.at(pick(int(heads.size())));
        const QString tail = tails.at(pick(int(tails.size())));
        const bool stop = pick(2);
        const bool lineStart = pick(2);
        const int start = pick(int(text.size()) + 3);
        ASSERT_EQ(AppText::EntreTetT(text, head, tail, stop, start, lineStart),
                  referenceEntreTetT(text, head, tail, stop, start, lineStart))
            << text.toStdString() << " | " << head.toStdString() << " | " << tail.toStdString() << " | " << stop
            << lineStart << start;
    }
}

TEST(EntreTetT, ManyHeadsWithoutTailsEndQuickly)
{
    // Each head on its own line, the tail nowhere: one search for it, not one per head.
    const QString text = QStringLiteral("H:x\n").repeated(200000);
    // The tail appears nowhere, so the result is empty; appending "H:y T" puts a tail on the last
    // head's line, which gives "y ".
    EXPECT_EQ(AppText::EntreTetT(text, QStringLiteral("H:"), QStringLiteral("T"), true, 0, true), QString());
    EXPECT_EQ(AppText::EntreTetT(text + QStringLiteral("H:y T"), QStringLiteral("H:"), QStringLiteral("T"), true, 0,
                                 true),
              QStringLiteral("y "));
}

} // namespace
