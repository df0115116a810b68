// The deleted-mail history held for the run: its entries, its trimming to
// the size limit at whole entries, and its file.
#include "mailtext/DateHeader.h"
#include "history/History.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

using history::History;

const QString kSeparator = QString(89, u'*') + u'\n';

TEST(HistoryLife, EntryLines)
{
    DateHeaders dates;
    dates.init();
    struct Case {
        const char *name;
        QString cc;
        QString pj;
        QString html;
        QString plain;
        QString size;
        QStringList lines; // after the date line
    };
    const Case cases[] = {
        {"no Cc, no attachment, plain text", {}, {}, {}, QStringLiteral("Hello\nthere"), QStringLiteral("1 234"),
         {QStringLiteral("De : Ann <a@x.org>"), QStringLiteral("À : me@example.com"), QStringLiteral("Objet : Hi"),
          QStringLiteral("Taille : 1 234 octets"), QStringLiteral("Pièces jointes : Aucune"), QStringLiteral("Hello"),
          QStringLiteral("there")}},
        {"Cc, attachments, the HTML text before the plain one", QStringLiteral("b@x.org"), QStringLiteral("a.pdf, b.png"),
         QStringLiteral("<readable html>"), QStringLiteral("plain"), QStringLiteral(">2 000"),
         {QStringLiteral("De : Ann <a@x.org>"), QStringLiteral("À : me@example.com"), QStringLiteral("Cc : b@x.org"),
          QStringLiteral("Objet : Hi"), QStringLiteral("Taille : >2 000 octets"),
          QStringLiteral("Pièces jointes : a.pdf, b.png"), QStringLiteral("<readable html>")}},
        {"both texts empty: an empty text line", {}, {}, {}, {}, QStringLiteral("9"),
         {QStringLiteral("De : Ann <a@x.org>"), QStringLiteral("À : me@example.com"), QStringLiteral("Objet : Hi"),
          QStringLiteral("Taille : 9 octets"), QStringLiteral("Pièces jointes : Aucune"), QString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EmailRecord r;
        r.EmailDestA = QStringLiteral("me@example.com");
        r.EmailDestCC = c.cc;
        r.EmailPJ = c.pj;
        r.EmailTHtml = c.html;
        r.EmailPText = c.plain;
        r.EmailTaille = c.size;
        r.EmailDate = QDateTime(QDate(2024, 6, 3), QTime(10, 0));
        const QString e = History::entry(r, QStringLiteral("Ann <a@x.org>"), QStringLiteral("Hi"), dates);

        ASSERT_TRUE(e.endsWith(u'\n' + kSeparator));
        QStringList lines = e.chopped(kSeparator.size() + 1).split(u'\n');
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("Date : ") + dates.Date_ft(r.EmailDate, true, true));
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(HistoryLife, TrimmingKeepsWholeEntries)
{
    // Four entries of 250 bytes each (with their separator lines).
    const QString body = QString(250 - kSeparator.size(), u'x');
    QString text;
    for (int i = 0; i < 4; ++i)
        text += body + kSeparator;
    ASSERT_EQ(text.toUtf8().size(), 1000);

    struct Case {
        const char *name;
        QString text;
        int limitKB;
        qsizetype kept; // characters kept from the end
    };
    const Case cases[] = {
        {"under the limit", text, 1, 1000},
        // 100 000 bytes of one entry with no separator after the cut point.
        {"no entry boundary to cut at", QString(100500, u'y'), 100, 100500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString t = History::trimmed(c.text, c.limitKB);
        EXPECT_EQ(t.size(), c.kept);
        EXPECT_TRUE(c.text.endsWith(t));
    }

    // Over the limit: everything up to the first separator from the
    // excess on goes, the rest are whole entries.
    QString big;
    const QString entry = QString(999, u'z') + u'\n' + kSeparator; // 1090 bytes
    for (int i = 0; i < 100; ++i)
        big += entry;
    const QString cut = History::trimmed(big, 100); // 109 000 bytes, 9 000 too many
    EXPECT_LE(cut.toUtf8().size(), 100000);
    EXPECT_EQ(cut.size() % entry.size(), 0);
    EXPECT_TRUE(big.endsWith(cut));
    EXPECT_EQ(cut.size(), big.size() - 9 * entry.size());
}

TEST(HistoryLife, FileRoundTripDropsBadBytesAndReportsAWriteFailure)
{
    QTemporaryDir dir;
    const platform::FileItem file(dir.path() + QStringLiteral("/Historic Removed Mess.txt"));
    {
        QFile f(file.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("De : \xc3\xa9t\xe9\n" + kSeparator.toUtf8());
    }
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    History h;
    h.HistCharger(platform::FileItem(dir.path() + QStringLiteral("/missing.txt")), platform::encodingUtf8());
    EXPECT_TRUE(h.HistMessSupp.isEmpty());
    h.HistCharger(file, platform::encodingUtf8());
    EXPECT_EQ(h.HistMessSupp, QStringLiteral("De : ét\n") + kSeparator);

    h.HistMessSupp += QStringLiteral("Objet : ü\n") + kSeparator;
    h.HistSauver(file, platform::encodingUtf8(), 200);
    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), h.HistMessSupp);
    EXPECT_THAT(errors.texts, testing::IsEmpty());

    h.HistSauver(platform::FileItem(dir.path() + QStringLiteral("/no/such/folder/h.txt")), platform::encodingUtf8(),
                 200);
    EXPECT_EQ(beeps.count(), 3);
    ASSERT_EQ(errors.texts.size(), 1);
    EXPECT_EQ(errors.texts.at(0),
              QStringLiteral("Error ! Please contact the authors.\nHistSauver, problem while writing file!"));
}

} // namespace
