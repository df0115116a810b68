// The deleted-mail history held for the run: its entries, its trimming to
// the size limit at whole entries, and its file.
#include "history/History.h"
#include "history/LogWindow.h"
#include "mailtext/DateHeader.h"
#include "support/AppTextEnv.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <functional>

#include <unistd.h>

namespace {

using history::History;
using platform::FileItem;

const QString kSeparator = QString(89, u'*') + u'\n';

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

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

TEST(HistoryLife, TrimmingCutsAtWholeEntries)
{
    const QString stars(89, u'*');
    auto entry = [&stars](const QString &body, const QString &eol = QStringLiteral("\n")) {
        return body + eol + stars + eol;
    };
    const QString x99 = entry(QString(99, u'x'));             // 190 bytes, its separator at byte 100
    const QString y911 = entry(QString(820, u'y'));           // 911 bytes
    const QString e691 = entry(QString(300, u'\u00e9'));     // 691 bytes in 391 characters
    // 591 bytes whose lines hold runs of asterisks that are no separator:
    // one inside a line (at byte 5), one of 100 (at byte 99).
    const QString runs = QStringLiteral("note ") + stars + QStringLiteral(" end\n") + QString(100, u'*')
        + QStringLiteral("\n") + entry(QString(300, u'q'));
    struct Case {
        const char *name;
        QString text;
        QString expected;
    };
    // Four entries of 250 bytes.
    const QString at1000 = entry(QString(159, u'a')) + entry(QString(159, u'b')) + entry(QString(159, u'c'))
        + entry(QString(159, u'd'));
    const Case cases[] = {
        {"exactly at the limit: unchanged", at1000, at1000},
        {"one byte over: the oldest entry goes whole", QStringLiteral("z") + at1000, at1000.mid(250)},
        // 1101 bytes: the excess is 101, and the separator that begins at
        // byte 100 is the one cut at.
        {"a separator at byte excess - 1", x99 + y911, y911},
        // 1382 bytes: 382 too many. Counted in characters the first
        // separator (character 301) would lie before the cut and the text
        // would be lost; counted in bytes (601) it is the one cut at.
        {"multi-byte text counts bytes", e691 + e691, e691},
        // 1303 bytes: the cut begins at byte 302, past the first separator
        // (301) and before both runs.
        {"asterisks inside a line, or more than 89, are no separator",
         entry(QString(300, u'p')) + runs + entry(QString(230, u'r')), entry(QString(230, u'r'))},
        {"CR LF line ends are skipped whole",
         entry(QString(200, u'a'), QStringLiteral("\r\n")) + entry(QString(800, u'b'), QStringLiteral("\r\n")),
         entry(QString(800, u'b'), QStringLiteral("\r\n"))},
        {"no separator after the cut: nothing is kept", entry(QString(100, u'a')) + QString(1000, u'y'), QString()},
        {"under the limit without any separator: unchanged", QString(1000, u'y'), QString(1000, u'y')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(History::trimmed(c.text, 1), c.expected);
    }
    // The limit is in thousands of bytes, counted in 64 bits.
    EXPECT_EQ(History::trimmed(at1000, 2147483), at1000);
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

// A purge's entries reach the disk with the whole history before anything
// else sees them; when the file cannot be written the history stays as it
// was, and nothing is reported here (the purge tells the user).
TEST(HistoryLife, EntriesAreAppendedOnlyOnceWritten)
{
    QTemporaryDir dir;
    const FileItem file(dir.path() + QStringLiteral("/Historic Removed Mess.txt"));
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    History h;
    QStringList seen;
    QObject::connect(&h, &History::appended, [&seen](const QString &text) { seen << text; });
    const QString one = QStringLiteral("Objet : one\n") + kSeparator;
    EXPECT_TRUE(h.appendWritten(one, file, platform::encodingUtf8()));
    EXPECT_EQ(readBytes(file.path()), one.toUtf8());
    const QString two = QStringLiteral("Objet : two\n") + kSeparator;
    EXPECT_FALSE(h.appendWritten(two, FileItem(dir.path() + QStringLiteral("/no/such/h.txt")), platform::encodingUtf8()));
    EXPECT_EQ(h.HistMessSupp, one);
    EXPECT_EQ(seen, QStringList{one});
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_THAT(errors.texts, testing::IsEmpty());
}

// A file this run could not read is kept as a copy before its first
// replacement. The check before a purge's deletions asks for that copy as
// the write will: when it cannot be made, the check says no (and the write
// would fail); once it can, the copy is made there and then.
TEST(HistoryLife, TheCheckMakesTheCopyOfAnUnreadFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const FileItem file(dir.path() + QStringLiteral("/Historic Removed Mess.txt"));
    const QByteArray old = "Objet : old\n" + kSeparator.toUtf8();
    ASSERT_TRUE(writeBytes(file.path(), old));
    ASSERT_TRUE(QFile::setPermissions(file.path(), QFileDevice::Permissions()));
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    History h;
    h.HistCharger(file, platform::encodingUtf8());
    ASSERT_EQ(errors.texts.size(), 1) << "the file could not be read";
    const QString more = QStringLiteral("Objet : new\n") + kSeparator;
    EXPECT_FALSE(h.canTake(file, platform::encodingUtf8(), more));
    EXPECT_FALSE(h.appendWritten(more, file, platform::encodingUtf8()));
    ASSERT_TRUE(QFile::setPermissions(file.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readBytes(file.path()), old) << "left alone";
    EXPECT_FALSE(QFile::exists(file.path() + QStringLiteral(".bak")));

    EXPECT_TRUE(h.canTake(file, platform::encodingUtf8(), more));
    EXPECT_EQ(readBytes(file.path() + QStringLiteral(".bak")), old) << "copied by the check";
    EXPECT_TRUE(h.appendWritten(more, file, platform::encodingUtf8()));
    EXPECT_EQ(readBytes(file.path()), more.toUtf8());
    EXPECT_EQ(readBytes(file.path() + QStringLiteral(".bak")), old);
}

// What reading leaves of files that are not what the program writes.
TEST(HistoryLife, ReadingOddFiles)
{
    QTemporaryDir dir;
    const QByteArray sep = kSeparator.toUtf8();
    struct Case {
        const char *name;
        std::function<bool(const QString &path)> make;
        QString text; // the history afterwards
        int beeps;
        int errors;
    };
    const QString before = QStringLiteral("kept\n") + kSeparator;
    const Case cases[] = {
        {"a byte-order mark is left out",
         [&sep](const QString &p) { return writeBytes(p, "\xEF\xBB\xBF" "De : a\n" + sep); },
         QStringLiteral("De : a\n") + kSeparator, 0, 0},
        {"CR LF line ends stay as they are",
         [](const QString &p) { return writeBytes(p, "De : a\r\n" + QByteArray(89, '*') + "\r\n"); },
         QStringLiteral("De : a\r\n") + QString(89, u'*') + QStringLiteral("\r\n"), 0, 0},
        {"invalid bytes in the middle are dropped",
         [&sep](const QString &p) { return writeBytes(p, "Objet : ab\xFF\xFE\xC3" "cd\n" + sep); },
         QStringLiteral("Objet : abcd\n") + kSeparator, 0, 0},
        {"a folder cannot be read: reported, nothing lost", [](const QString &p) { return QDir().mkdir(p); }, before,
         3, 1},
        {"a link that leads nowhere is no file",
         [&dir](const QString &p) { return QFile::link(dir.filePath(QStringLiteral("gone")), p); }, before, 0, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("h%1.txt").arg(++n));
        ASSERT_TRUE(c.make(path));
        testsupport::BeepCounter beeps;
        testsupport::ErrorCapture errors;
        History h;
        h.HistMessSupp = before;
        h.HistCharger(FileItem(path), platform::encodingUtf8());
        EXPECT_EQ(h.HistMessSupp, c.text);
        EXPECT_EQ(beeps.count(), c.beeps);
        EXPECT_EQ(errors.texts.size(), c.errors);
        if (QFileInfo(path).isDir()) {
            // Nor is the folder replaced at the quit; the history stays.
            EXPECT_FALSE(h.HistSauver(FileItem(path), platform::encodingUtf8(), 200));
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_EQ(h.HistMessSupp, before);
        }
    }
}

// Each encoding of the export's list writes every character it has and a
// "?" for each one it lacks, and the file reads back as written.
TEST(HistoryExport, EveryEncodingWritesEachCharacterOrAQuestionMark)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("Objet : caf\u00e9 \u20ac \u03a9mega \u4e2d\u6587 \U0001F600\n") + kSeparator;
    const QList<uint> wanted = text.toUcs4();
    const QList<platform::TextEncoding> &encodings = testsupport::env().app.EncodFich;
    ASSERT_FALSE(encodings.isEmpty());
    QMap<QString, QString> written;
    for (qsizetype i = 0; i < encodings.size(); ++i) {
        const platform::TextEncoding &e = encodings.at(i);
        SCOPED_TRACE(e.label.toStdString());
        ASSERT_TRUE(e.canConvert());
        const FileItem file(dir.filePath(QStringLiteral("export%1.txt").arg(i)));
        History h;
        h.HistMessSupp = text;
        FileItem fichLog;
        ASSERT_TRUE(h.exportTo(file, e, 200, fichLog));
        EXPECT_EQ(fichLog, file);
        const QString back = e.decode(readBytes(file.path()));
        const QList<uint> got = back.toUcs4();
        ASSERT_EQ(got.size(), wanted.size()) << back.toStdString();
        for (qsizetype k = 0; k < got.size(); ++k) {
            if (got[k] != wanted[k]) {
                EXPECT_TRUE(got[k] == u'?' && wanted[k] > 0x7F) << "character " << k << " of " << back.toStdString();
            }
        }
        if (e.internetName.startsWith(QLatin1String("UTF-"))) {
            EXPECT_EQ(back, text);
        }
        History again;
        again.HistCharger(file, e);
        EXPECT_EQ(again.HistMessSupp, back);
        written[e.internetName] = back.section(u'\n', 0, 0);
    }
    EXPECT_EQ(written.value(QStringLiteral("ISO-8859-1")), QStringLiteral("Objet : caf\u00e9 ? ?mega ?? ?"));
    EXPECT_EQ(written.value(QStringLiteral("windows-1252")), QStringLiteral("Objet : caf\u00e9 \u20ac ?mega ?? ?"));
    EXPECT_EQ(written.value(QStringLiteral("GBK")).right(4), QStringLiteral("\u4e2d\u6587 ?"));
}

// A character is checked on its own when its line holds one the encoding
// lacks (here a surrogate without its pair): a U+FEFF is a character like
// any other, the "?" is written in the encoding, and the history's size
// counts what is written.
TEST(HistoryExport, AByteOrderMarkCharacterNextToALoneSurrogateIsWritten)
{
    const QString text = QStringLiteral("a") + QChar(0xD83D) + QChar(0xFEFF) + QStringLiteral("b\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", QByteArray("a?\xEF\xBB\xBF" "b\n")},
        {"UTF-16LE", QByteArray("a\0?\0\xFF\xFE" "b\0\n\0", 10)},
        {"windows-1252", QByteArray("a??b\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::TextEncoding e = platform::encodingByInternetName(QString::fromLatin1(c.name));
        ASSERT_TRUE(e.canConvert());
        EXPECT_EQ(history::encodeOrQuestionMark(e, text), c.bytes);
    }
    EXPECT_EQ(history::utf8Size(text), qint64(history::encodeOrQuestionMark(platform::encodingUtf8(), text).size()));
}

// The export replaces a regular file and nothing else (a link to a file
// gives way to a file of its own, the file it led to is left alone); a
// refusal changes nothing, not even the history's length.
TEST(HistoryExport, ReplacesOnlyARegularFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    ASSERT_TRUE(writeBytes(target, "old"));
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("folder"))));
    struct Case {
        const char *name;
        std::function<bool(const QString &path)> make;
        bool written;
    };
    const Case cases[] = {
        {"a folder", [](const QString &p) { return QDir().mkdir(p); }, false},
        {"a link to a folder", [&dir](const QString &p) { return QFile::link(dir.filePath(QStringLiteral("folder")), p); },
         false},
        {"a link that leads nowhere",
         [&dir](const QString &p) { return QFile::link(dir.filePath(QStringLiteral("nothing")), p); }, false},
        {"a file in a folder that is gone", [](const QString &) { return true; }, false},
        {"a regular file", [](const QString &p) { return writeBytes(p, "old"); }, true},
        {"a link to a regular file", [&target](const QString &p) { return QFile::link(target, p); }, true},
    };
    // 300 entries of 1,000 bytes, over a limit of 100 thousand bytes.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QString(909, u'm') + u'\n' + kSeparator;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString path = dir.filePath(QStringLiteral("item%1").arg(++n));
        if (!c.written && QString::fromLatin1(c.name).contains(QLatin1String("gone")))
            path = dir.filePath(QStringLiteral("gone/log.txt"));
        ASSERT_TRUE(c.make(path));
        const QFileInfo was(path);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({1});
        History h;
        h.HistMessSupp = text;
        const FileItem previous(dir.filePath(QStringLiteral("previous.txt")));
        FileItem fichLog = previous;
        EXPECT_EQ(h.exportTo(FileItem(path), platform::encodingUtf8(), 100, fichLog), c.written);
        const QFileInfo now(path);
        if (!c.written) {
            EXPECT_EQ(now.isSymLink(), was.isSymLink());
            EXPECT_EQ(fichLog, previous);
            EXPECT_EQ(h.HistMessSupp, text);
            EXPECT_EQ(now.isDir(), was.isDir());
            EXPECT_EQ(beeps.count(), 1);
            ASSERT_EQ(dialogs.requests.size(), 1);
            EXPECT_EQ(dialogs.requests.at(0).message, QStringLiteral("Remplacement impossible !"));
            EXPECT_EQ(dialogs.requests.at(0).actionCaption, QStringLiteral("Ok"));
            EXPECT_TRUE(dialogs.requests.at(0).cancelCaption.isEmpty());
            EXPECT_EQ(dialogs.requests.at(0).iconKind, Fncts::DialogIcon::Caution);
            continue;
        }
        EXPECT_EQ(fichLog, FileItem(path));
        EXPECT_TRUE(dialogs.requests.isEmpty());
        // Trimmed in memory too, and written whole in a regular file.
        EXPECT_LE(h.HistMessSupp.size(), 100000);
        EXPECT_TRUE(text.endsWith(h.HistMessSupp));
        EXPECT_FALSE(now.isSymLink());
        EXPECT_TRUE(now.isFile());
        EXPECT_EQ(QString::fromUtf8(readBytes(path)), h.HistMessSupp);
    }
    EXPECT_EQ(readBytes(target), QByteArray("old")) << "the file a link led to is left alone";
}

TEST(HistoryWindowRules, GroupedNumbers)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "     0"},        {200, "     200"},         {250, "     250"},
        {1500, "    1 500"},  {9900, "    9 900"},       {1234567, "   1 234 567"},
        {-200, "-     200"},  {999999999999999999, "999 999 999 999 999 999"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(history::groupedNumber(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(history::sizeLimitTooltip(1500),
              QStringLiteral("    1 500 ko (\u2248 caract\u00e8res)\rTaille maximum de l'historique"));
}

} // namespace
