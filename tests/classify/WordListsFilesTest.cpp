/*
 * Tests how word lists become file bytes and back, and how WordListFiles loads both lists into a
 * WinMainModel and saves them again. WordLists::entriesFromBytes and bytesFromEntries are checked
 * on bytes alone, including their round trip. The fixture points Fncts::DossierPref at a fresh
 * temporary folder and restores the old value afterwards, so DicosCharger and DicosSauver read and
 * write only there. The tests then inspect the files, beeps, dialogs and error texts. The failures
 * covered are a folder standing where a file should be, a missing or dangling data folder, and a
 * full disk.
 */
#include "classify/WordLists.h"

#include "support/FullDisk.h"

#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "toolkit/Fncts.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FileItem;

namespace {

// A missing fixture reads as fixed non-empty bytes, so a comparison with it fails instead of
// matching an empty file.
QByteArray fixture(const char *name)
{
    QFile f(testsupport::testDataPath(QStringLiteral("classify"), QString::fromUtf8(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing fixture");
}

// The file names that DicosCharger and DicosSauver use inside the data folder.
const QString kBlock = QStringLiteral("Dico Block Word.txt");
const QString kPass = QStringLiteral("Dico LetPass Word.txt");
// The one error text reported for each list whose file could not be written.
const QString kWriteError
    = QStringLiteral("Error ! Please contact the authors.\nEnregistrerDicos, problem while writing file!");

TEST(WordListBytes, EntriesFromBytes)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QStringList entries;
    };
    // Each LF, CR or CRLF ends a line, a final line end adds no empty entry, and a file holding
    // one line end gives one empty entry. "a\n\rb\n" splits into "a", "" and "b" because only CR
    // followed by LF counts as a single end. Entries are lowered but otherwise kept as typed,
    // blanks and repeats included, and invalid UTF-8 bytes are dropped, so "\xC3(X" becomes "(x".
    const Case cases[] = {
        {"empty file", "", {}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"mixed line ends", "a\r\nb\nc\rd\n", {"a", "b", "c", "d"}},
        {"truncated last line", "a\nb", {"a", "b"}},
        {"one line end only", "\n", {""}},
        {"empty lines kept", "a\n\n\r\n\rb\n", {"a", "", "", "", "b"}},
        {"CR then LF is one line end, LF then CR two", "a\n\rb\n", {"a", "", "b"}},
        {"blanks and repeats kept", " sex \nsex\nsex\n", {" sex ", "sex", "sex"}},
        {"upper case lowered", "Viagra\nÉTÉ\nMAKE Money\n", {"viagra", "été", "make money"}},
        {"byte-order mark skipped", "\xEF\xBB\xBFViagra\n", {"viagra"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        // Only the file's own mark is skipped: a U+FEFF in a line is its entry's.
        {"a mark that begins a later line", "a\n\xEF\xBB\xBF" "b\n", {"a", u"\uFEFFb"_qs}},
        {"a second mark after the file's", "\xEF\xBB\xBF\xEF\xBB\xBFViagra\n", {u"\uFEFFviagra"_qs}},
        {"a mark inside a line", "vi\xEF\xBB\xBF" "agra\n", {u"vi\uFEFFagra"_qs}},
        {"a mark after an invalid byte is kept", "\xFF\xEF\xBB\xBFok\n", {u"\uFEFFok"_qs}},
        {"invalid bytes dropped, then lowered", "Vi\xFF" "agra\n\xC3(X\n", {"viagra", "(x"}},
        {"a line of invalid bytes only", "\xFF\xFE\nok\n", {"", "ok"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordLists::entriesFromBytes(c.bytes), c.entries) << c.name;
}

// Whatever the entries, their file reads back as them: a first entry that
// begins with U+FEFF gets the file's own mark in front of its own.
TEST(WordListBytes, EntriesReadBackAsTheyWereWritten)
{
    const QStringList lists[] = {
        {u"\uFEFFviagra"_qs, "sex"},
        {"a", u"\uFEFFb"_qs, u"c\uFEFF"_qs},
        {u"\uFEFF"_qs},
        {"plain", "words"},
        {},
    };
    for (const QStringList &entries : lists) {
        const QByteArray bytes = WordLists::bytesFromEntries(entries);
        EXPECT_EQ(WordLists::entriesFromBytes(bytes), entries) << bytes.toStdString();
        // Writing what was read gives the same bytes again, so a load followed by a save leaves a
        // program-written file unchanged.
        EXPECT_EQ(WordLists::bytesFromEntries(WordLists::entriesFromBytes(bytes)), bytes) << bytes.toStdString();
    }
    // A mark is added only before a first entry that starts with U+FEFF; a later entry's own mark
    // is written as it is.
    EXPECT_EQ(WordLists::bytesFromEntries({u"\uFEFFx"_qs}), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\n"));
    EXPECT_EQ(WordLists::bytesFromEntries({"x", u"\uFEFFy"_qs}), QByteArray("x\n\xEF\xBB\xBFy\n"));
}

TEST(WordListBytes, ContainsWordNeverFindsAnEmptyWord)
{
    struct Case {
        const char *text;
        const char *word;
        bool contained;
    };
    // Matching ignores case and finds the word anywhere in the text; an empty word is never found,
    // even in an empty text.
    const Case cases[] = {
        {"Buy VIAGRA now", "viagra", true},
        {"viagra", "Viagra", true},
        {"make money", "money", true},
        {"money", "make money", false},
        {"anything", "", false},
        {"", "", false},
        {"", "a", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WordLists::containsWord(QString::fromUtf8(c.text), QString::fromUtf8(c.word)), c.contained)
            << c.text << " / " << c.word;
    }
}

// A temporary data folder installed as the program's data folder.
class WordListFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The folder is named by its link-resolved path both here and in Fncts::DossierPref, so
        // paths built by at() name the same items the program reaches.
        dir = QDir(tmp.path()).canonicalPath();
        savedFolder = Fncts::DossierPref;
        Fncts::DossierPref = FileItem(dir);
    }
    void TearDown() override { Fncts::DossierPref = savedFolder; }

    QString at(const QString &name) const { return dir + QLatin1Char('/') + name; }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // An unreadable item reads as "<unreadable>", which no expected content equals.
    QByteArray read(const QString &name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    testsupport::ScopedVirtualClock clock;
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    testsupport::ErrorCapture errors;
    QTemporaryDir tmp;
    QString dir;
    FileItem savedFolder;
    WinMainModel model;
    WordListFiles files;
};

TEST_F(WordListFilesTest, FilesWrittenByTheProgramRoundTripByteForByte)
{
    write(kBlock, fixture("block-written.txt"));
    write(kPass, fixture("pass-written.txt"));
    ASSERT_TRUE(files.DicosCharger(model));
    EXPECT_EQ(model.DicoBloquer,
              QStringList({"viagra", " sex ", "", "make money", "make money", "été à gogo", "*** spam ***"}));
    EXPECT_EQ(model.NbPasser(), 2);

    // The files are removed before saving, so matching bytes afterwards can only come from
    // DicosSauver.
    QFile::remove(at(kBlock));
    QFile::remove(at(kPass));
    files.DicosSauver(model);
    EXPECT_EQ(read(kBlock), fixture("block-written.txt"));
    EXPECT_EQ(read(kPass), fixture("pass-written.txt"));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(errors.texts.isEmpty());
}

// Lines end with "\n" on this platform: a hand-edited file (byte-order mark,
// CR LF and CR line ends, capitals, an invalid byte, no final line end) is
// written back in the program's own form with the same entries.
TEST_F(WordListFilesTest, HandEditedFileIsWrittenBackInTheProgramsForm)
{
    write(kBlock, fixture("block-hand-edited.txt"));
    ASSERT_TRUE(files.DicosCharger(model));
    files.DicosSauver(model);
    EXPECT_EQ(read(kBlock), fixture("block-written.txt"));
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(WordListFilesTest, MissingFilesGiveTheBuiltInListsWrittenOnlyAtQuit)
{
    ASSERT_TRUE(files.DicosCharger(model));
    EXPECT_EQ(model.DicoBloquer,
              QStringList({"*** spam ***", "drug", "enhanced size", "enlargement pill", "free doctor consultation",
                           "little blue pill", "make money", "making money", "our pill", "penis", "sex", "viagra",
                           "videos x", "xxx"}));
    EXPECT_EQ(model.NbPasser(), 3);
    for (const QString &entry : model.DicoPasser)
        EXPECT_TRUE(entry.contains(QStringLiteral("example."))) << entry.toStdString();
    // With no files, loading falls back to the built-in lists but creates nothing; the files
    // appear only when DicosSauver runs.
    EXPECT_FALSE(QFile::exists(at(kBlock)));
    EXPECT_FALSE(QFile::exists(at(kPass)));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(dialogs.requests.isEmpty());

    files.DicosSauver(model);
    EXPECT_EQ(WordLists::entriesFromBytes(read(kBlock)), model.DicoBloquer);
    EXPECT_EQ(WordLists::entriesFromBytes(read(kPass)), model.DicoPasser);
}

TEST_F(WordListFilesTest, AnEmptiedListStaysEmptyAcrossRuns)
{
    // An empty block file loads as an empty list, not the built-in one; only a missing file brings
    // in the built-ins.
    write(kBlock, "");
    ASSERT_TRUE(files.DicosCharger(model));
    EXPECT_EQ(model.NbBloquer(), 0);
    EXPECT_EQ(model.NbPasser(), 3); // its file is missing

    model.DicoPasser.clear();
    files.DicosSauver(model);
    // Empty lists are saved as empty files, which a fresh model then loads as two empty lists.
    EXPECT_EQ(read(kBlock), QByteArray());
    EXPECT_EQ(read(kPass), QByteArray());

    WinMainModel next;
    ASSERT_TRUE(WordListFiles().DicosCharger(next));
    EXPECT_EQ(next.NbBloquer(), 0);
    EXPECT_EQ(next.NbPasser(), 0);
}

// A folder in place of a file: it exists but cannot be read as a file.
TEST_F(WordListFilesTest, UnreadableFileIsReportedAndNeverReplaced)
{
    struct Case {
        const char *name;
        bool blockUnreadable;
        bool passUnreadable;
        QString named;
    };
    const Case cases[] = {
        {"block file", true, false, kBlock},
        {"pass file", false, true, kPass},
        {"both: the pass file is named", true, true, kPass},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the folder, since the case before may have left a folder in a file's
        // place.
        QDir(dir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir));
        write(kBlock, "viagra\n");
        write(kPass, "example.com\n");
        if (c.blockUnreadable) {
            QFile::remove(at(kBlock));
            ASSERT_TRUE(QDir(dir).mkdir(kBlock));
        }
        if (c.passUnreadable) {
            QFile::remove(at(kPass));
            ASSERT_TRUE(QDir(dir).mkdir(kPass));
        }
        WinMainModel m;
        WordListFiles f;
        testsupport::BeepCounter localBeeps;
        testsupport::DialogCapture localDialogs;
        testsupport::ErrorCapture localErrors;

        // However many files are unreadable, DicosCharger returns false with one beep and one
        // caution dialog; with both unreadable the dialog names the pass file.
        EXPECT_FALSE(f.DicosCharger(m));
        EXPECT_EQ(localBeeps.count(), 1);
        ASSERT_EQ(localDialogs.requests.size(), 1);
        const Fncts::DialogBoxRequest &box = localDialogs.requests.first();
        EXPECT_EQ(box.message,
                  QStringLiteral("Erreur pendant le chargement de “") + c.named
                      + QStringLiteral("”.\nL'application va quitter."));
        EXPECT_EQ(box.explanation, QString());
        EXPECT_EQ(box.actionCaption, QStringLiteral("Quitter"));
        EXPECT_EQ(box.cancelCaption, QString());
        EXPECT_EQ(box.alternateCaption, QString());
        EXPECT_EQ(box.iconKind, Fncts::DialogIcon::Caution);
        // The readable file is loaded, the unreadable one adds nothing and
        // is not replaced by the built-in list.
        EXPECT_EQ(m.DicoBloquer, c.blockUnreadable ? QStringList() : QStringList({"viagra"}));
        EXPECT_EQ(m.DicoPasser, c.passUnreadable ? QStringList() : QStringList({"example.com"}));

        // Should a save still come, the unreadable item stays as it is.
        localBeeps.at.clear();
        // The save leaves each folder in place. Each failed file costs three beeps and one write
        // error text, so two failures give 6 beeps and two texts.
        f.DicosSauver(m);
        EXPECT_EQ(QFileInfo(at(kBlock)).isDir(), c.blockUnreadable);
        EXPECT_EQ(QFileInfo(at(kPass)).isDir(), c.passUnreadable);
        const int failures = int(c.blockUnreadable) + int(c.passUnreadable);
        EXPECT_EQ(localBeeps.count(), 3 * failures);
        EXPECT_EQ(localErrors.texts, QStringList(failures, kWriteError));
    }
}

TEST_F(WordListFilesTest, FileUnreadableAtStartIsKeptAsBakBeforeBeingReplaced)
{
    ASSERT_TRUE(QDir(dir).mkdir(kBlock));
    // The load fails on the folder. When the save finds a readable file there, it first renames
    // that file with ".bak" and then writes the new list; the pass file, whose load did not fail,
    // gets no backup.
    EXPECT_FALSE(files.DicosCharger(model));
    // The file became readable again before the save.
    ASSERT_TRUE(QDir(dir).rmdir(kBlock));
    write(kBlock, "older words\n");
    model.DicoBloquer = {QStringLiteral("newer")};

    files.DicosSauver(model);
    EXPECT_EQ(read(kBlock + QStringLiteral(".bak")), QByteArray("older words\n"));
    EXPECT_EQ(read(kBlock), QByteArray("newer\n"));
    EXPECT_FALSE(QFile::exists(at(kPass + QStringLiteral(".bak"))));
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(WordListFilesTest, NoDataFolderAtQuitWritesAndSaysNothing)
{
    ASSERT_TRUE(files.DicosCharger(model));
    // Three folders that cannot be written into: none set, one that does not exist, and a link to
    // the missing one.
    const FileItem gone(dir + QStringLiteral("/gone"));
    const FileItem dangling(dir + QStringLiteral("/dangling"));
    ASSERT_TRUE(QFile::link(gone.path(), dangling.path()));
    for (const FileItem &folder : {FileItem(), gone, dangling}) {
        Fncts::DossierPref = folder;
        files.DicosSauver(model);
    }
    // The save creates nothing, not even the missing folder, and reports nothing; only the link
    // made here remains.
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList({"dangling"}));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(WordListFilesTest, AFileThatCannotBeWrittenIsReportedAndTheOtherStillWritten)
{
    ASSERT_TRUE(files.DicosCharger(model));
    // A folder in the block file's place makes that write fail with three beeps and one error, and
    // the pass file is still written after it.
    ASSERT_TRUE(QDir(dir).mkdir(kBlock));
    files.DicosSauver(model);
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(errors.texts, QStringList({kWriteError}));
    EXPECT_TRUE(QFileInfo(at(kBlock)).isDir());
    EXPECT_EQ(WordLists::entriesFromBytes(read(kPass)), model.DicoPasser);
}

// A disk that filled up while the program ran: the lists it had keep their
// bytes (an emptied block list would let every spam through), and the user
// hears of it.
TEST_F(WordListFilesTest, AFullDiskKeepsTheListsAsTheyWere)
{
    write(kBlock, "casino\nviagra\nloan\nlottery\n");
    write(kPass, "project\nfamily\n");
    ASSERT_TRUE(files.DicosCharger(model));
    model.DicoBloquer << QStringLiteral("bitcoin");
    model.DicoPasser << QStringLiteral("club");
    {
        // FullDisk is active only inside this block.
        testsupport::FullDisk full(8);
        ASSERT_TRUE(full.active());
        files.DicosSauver(model);
    }
    // Both files keep their old bytes after the failed save, and each failure gives three beeps
    // and one error.
    EXPECT_EQ(read(kBlock), QByteArray("casino\nviagra\nloan\nlottery\n"));
    EXPECT_EQ(read(kPass), QByteArray("project\nfamily\n"));
    EXPECT_EQ(beeps.count(), 6);
    EXPECT_EQ(errors.texts, QStringList({kWriteError, kWriteError}));
    // Only the two list files are in the folder, hidden ones included, so a failed write leaves no
    // extra file behind.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList({kBlock, kPass}));
}

TEST_F(WordListFilesTest, LinksToTheDataFolderAndToAFileAreFollowed)
{
    // data -> real folder; the block file there is a link to a file elsewhere.
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("real")));
    ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("real")), at(QStringLiteral("data"))));
    write(QStringLiteral("elsewhere/words.txt"), "Viagra\n");
    ASSERT_TRUE(QFile::link(at(QStringLiteral("elsewhere/words.txt")), at(QStringLiteral("real/") + kBlock)));
    Fncts::DossierPref = FileItem(at(QStringLiteral("data")));

    ASSERT_TRUE(files.DicosCharger(model));
    EXPECT_EQ(model.DicoBloquer, QStringList({"viagra"}));
    model.DicoBloquer.append(QStringLiteral("xxx"));
    files.DicosSauver(model);
    // The save writes through both links: the block file stays a link and its target receives the
    // new list, while the pass file is created in real through the data link.
    EXPECT_TRUE(QFileInfo(at(QStringLiteral("real/") + kBlock)).isSymLink());
    EXPECT_EQ(read(QStringLiteral("elsewhere/words.txt")), QByteArray("viagra\nxxx\n"));
    EXPECT_EQ(WordLists::entriesFromBytes(read(QStringLiteral("real/") + kPass)), model.DicoPasser);
}

} // namespace
