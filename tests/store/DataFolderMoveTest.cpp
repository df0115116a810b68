// Moving or copying the data folder between the program's folder and the
// per-user folder, on real temporary folders: the layouts a move or a copy
// leaves, the question, and a failure at each step that leaves the data
// folder and DossierPref as they were.
#include "store/DataFolderMove.h"

#include "store/DataFolder.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <sys/stat.h>

using platform::FileItem;
using namespace store;

namespace {

constexpr int kMove = 1;
constexpr int kCancel = 2;
constexpr int kCopy = 3;

const QString kAppDataName = QString::fromUtf16(Fncts::kDataFolderName);
const QString kPortable = QString::fromUtf16(kPortableFolderName);
const QString kLink = QString::fromUtf16(kPortableLinkName);

int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A program folder, an application-data folder and a folder elsewhere that
// the portable link can lead to. The application-data folder may lie on
// another file system.
class FolderMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        base = QDir(tmp.path()).canonicalPath();
        for (const char *d : {"prog", "appdata", "elsewhere"})
            ASSERT_TRUE(QDir(base).mkpath(QLatin1String(d)));
        prog = FileItem(base + QStringLiteral("/prog"));
        appData = FileItem(base + QStringLiteral("/appdata"));
    }
    void TearDown() override { Fncts::DossierPref = FileItem(); }

    // A data folder as the program keeps it: 0700, its files 0600, a
    // sub-folder, and a hidden item that the count leaves out.
    void makeDataFolder(const QString &path)
    {
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/Sons")));
        for (const char *name : {"/Quillamorant Prefs.txt", "/Dico Block Word.txt", "/Sons/ding.wav", "/.hidden"}) {
            QFile f(path + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("content of ") + name);
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(f.fileName()).constData(), 0600), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0700), 0);
    }
    void expectDataFolder(const QString &path)
    {
        EXPECT_EQ(modeOf(path), 0700) << path.toStdString();
        EXPECT_EQ(modeOf(path + QStringLiteral("/Quillamorant Prefs.txt")), 0600);
        EXPECT_EQ(contentOf(path + QStringLiteral("/Sons/ding.wav")), QByteArray("content of /Sons/ding.wav"));
        EXPECT_EQ(contentOf(path + QStringLiteral("/.hidden")), QByteArray("content of /.hidden"));
    }
    // Nothing but the given names in a folder (hidden leftovers included).
    QStringList entries(const FileItem &folder) const
    {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
    }

    enum class From { AppData, PortableFolder, PortableLink };
    // Puts the data folder in place and answers the move the portable box
    // would ask for.
    FolderMove arrange(From from)
    {
        switch (from) {
        case From::AppData:
            makeDataFolder(appData.child(kAppDataName).path());
            Fncts::DossierPref = appData.child(kAppDataName);
            break;
        case From::PortableFolder:
            makeDataFolder(prog.child(kPortable).path());
            Fncts::DossierPref = prog.child(kPortable);
            break;
        case From::PortableLink:
            makeDataFolder(base + QStringLiteral("/elsewhere/data"));
            EXPECT_TRUE(QFile::link(base + QStringLiteral("/elsewhere/data"), prog.child(kLink).path()));
            Fncts::DossierPref = prog.child(kLink);
            break;
        }
        const bool portable = from == From::AppData;
        const std::optional<FolderMove> m = moveFor(portable, dataPlace(Fncts::DossierPref, prog), prog, appData);
        EXPECT_TRUE(m.has_value());
        return m.value_or(FolderMove{});
    }

    QTemporaryDir tmp;
    QString base;
    FileItem prog;
    FileItem appData;
};

TEST(FolderMoveCases, TheBoxAndThePlaceDecideTheMove)
{
    const FileItem prog(QStringLiteral("/opt/q"));
    const FileItem appData(QStringLiteral("/home/u/.local/share"));
    EXPECT_EQ(dataPlace(prog.child(kPortable), prog), DataPlace::PortableFolder);
    EXPECT_EQ(dataPlace(prog.child(kLink), prog), DataPlace::PortableLink);
    EXPECT_EQ(dataPlace(appData.child(kAppDataName), prog), DataPlace::Elsewhere);

    struct Case {
        bool portable;
        DataPlace place;
        std::optional<QStringList> move; // source folder, name, destination folder, name
    } const cases[] = {
        {true, DataPlace::Elsewhere, QStringList{appData.path(), kAppDataName, prog.path(), kPortable}},
        {true, DataPlace::PortableFolder, std::nullopt},
        {true, DataPlace::PortableLink, std::nullopt},
        {false, DataPlace::PortableFolder, QStringList{prog.path(), kPortable, appData.path(), kAppDataName}},
        {false, DataPlace::PortableLink, QStringList{prog.path(), kLink, appData.path(), kAppDataName}},
        {false, DataPlace::Elsewhere, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.portable << " " << int(c.place));
        const std::optional<FolderMove> m = moveFor(c.portable, c.place, prog, appData);
        ASSERT_EQ(m.has_value(), c.move.has_value());
        if (m) {
            EXPECT_EQ((QStringList{m->DossPrefSrc.path(), m->NomPrefSrc, m->DossPrefDest.path(), m->NomPrefDest}),
                      *c.move);
        }
    }
}

TEST_F(FolderMoveTest, MoveAndCopyLayouts)
{
    struct Case {
        const char *name;
        From from;
        int answer;
        QStringList progAfter;
        QStringList appDataAfter;
        QString dataAfter; // DossierPref, relative to the temporary folder
        bool linkTargetKept;
    };
    const Case cases[] = {
        {"to the portable place, move", From::AppData, kMove, {kPortable}, {}, "prog/" + kPortable, false},
        {"to the portable place, copy", From::AppData, kCopy, {kPortable}, {kAppDataName}, "prog/" + kPortable, false},
        {"from the portable folder, move", From::PortableFolder, kMove, {}, {kAppDataName}, "appdata/" + kAppDataName,
         false},
        {"from the portable folder, copy", From::PortableFolder, kCopy, {kPortable}, {kAppDataName},
         "appdata/" + kAppDataName, false},
        {"from the portable link, move: the link goes, its folder stays", From::PortableLink, kMove, {}, {kAppDataName},
         "appdata/" + kAppDataName, true},
        {"from the portable link, copy", From::PortableLink, kCopy, {kLink}, {kAppDataName}, "appdata/" + kAppDataName,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const FileItem &f : {prog, appData, FileItem(base + QStringLiteral("/elsewhere"))})
            ASSERT_TRUE(QDir(f.path()).removeRecursively() && QDir().mkpath(f.path()));
        const FolderMove m = arrange(c.from);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({c.answer});
        testsupport::ErrorCapture errors;

        DeplDossPref(m);

        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests[0].message, QStringLiteral("Souhaitez-vous déplacer ou copier le dossier préférences ?"));
        EXPECT_EQ(dialogs.requests[0].actionCaption, QStringLiteral("Déplacer"));
        EXPECT_EQ(dialogs.requests[0].cancelCaption, QStringLiteral("Annuler"));
        EXPECT_EQ(dialogs.requests[0].alternateCaption, QStringLiteral("Copier"));
        EXPECT_EQ(beeps.count(), 1);
        EXPECT_TRUE(errors.texts.isEmpty());
        EXPECT_EQ(entries(prog), c.progAfter);
        EXPECT_EQ(entries(appData), c.appDataAfter);
        EXPECT_EQ(Fncts::DossierPref.path(), base + u'/' + c.dataAfter);
        expectDataFolder(Fncts::DossierPref.path());
        if (c.linkTargetKept)
            expectDataFolder(base + QStringLiteral("/elsewhere/data"));
        if (c.answer == kCopy && c.from != From::PortableLink)
            expectDataFolder(m.DossPrefSrc.child(m.NomPrefSrc).path());
    }
}

TEST_F(FolderMoveTest, AMoveAcrossFileSystems)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/quill-move-XXXXXX"));
    if (!other.isValid())
        GTEST_SKIP() << "no second file system to move to";
    appData = FileItem(other.path());
    const FolderMove m = arrange(From::PortableFolder);
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({kMove});

    DeplDossPref(m);

    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(Fncts::DossierPref, appData.child(kAppDataName));
    expectDataFolder(appData.child(kAppDataName).path());
    EXPECT_TRUE(entries(prog).isEmpty());
    EXPECT_EQ(entries(appData), QStringList{kAppDataName});
}

TEST_F(FolderMoveTest, CancelAndRefusalsChangeNothing)
{
    struct Case {
        const char *name;
        std::function<void(FolderMove &)> spoil;
        QList<int> answers;
        int questions;
        int beeps;
        QStringList errors; // their first lines
    };
    const QString report = QStringLiteral("Error ! Please contact the authors.");
    const Case cases[] = {
        {"cancel", [](FolderMove &) {}, {kCancel}, 1, 1, {}},
        {"the box closed without a button", [](FolderMove &) {}, {0}, 1, 3, {report + QStringLiteral(" DeplDossPref rep = 0")}},
        {"a source that is not the data folder", [](FolderMove &m) { m.NomPrefSrc = QStringLiteral("other"); }, {kMove}, 0,
         1, {report + QStringLiteral(" DeplDossPref B")}},
        {"no destination folder", [this](FolderMove &m) { m.DossPrefDest = FileItem(base + QStringLiteral("/gone")); },
         {kMove}, 1, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(prog.path()).removeRecursively() && QDir().mkpath(prog.path()));
        FolderMove m = arrange(From::PortableFolder);
        c.spoil(m);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs(c.answers);
        testsupport::ErrorCapture errors;

        DeplDossPref(m);

        EXPECT_EQ(dialogs.requests.size(), c.questions);
        EXPECT_EQ(beeps.count(), c.beeps);
        ASSERT_EQ(errors.texts.size(), c.errors.size());
        for (int i = 0; i < c.errors.size(); ++i)
            EXPECT_TRUE(QString(errors.texts[i]).replace(u'\n', u' ').startsWith(c.errors[i])) << errors.texts[i].toStdString();
        EXPECT_EQ(Fncts::DossierPref, prog.child(kPortable));
        expectDataFolder(prog.child(kPortable).path());
        EXPECT_TRUE(entries(appData).isEmpty());
    }
}

TEST_F(FolderMoveTest, ADataFolderGoneMeanwhileIsReportedAfterACancel)
{
    const FolderMove m = arrange(From::PortableFolder);
    ASSERT_TRUE(QDir(prog.child(kPortable).path()).removeRecursively());
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({kCancel});
    testsupport::ErrorCapture errors;
    DeplDossPref(m);
    EXPECT_EQ(beeps.count(), 4);
    EXPECT_EQ(errors.texts, QStringList{QStringLiteral("Error ! Please contact the authors.\nPrefsClose, problem with Prefs folder!")});
}

// Each file operation made to fail in turn, for a move to the per-user
// folder that already holds an old data folder: the source, the old folder
// and DossierPref stay, and no copy is left behind.
TEST_F(FolderMoveTest, AFailureAtAnyStepLeavesTheDataFolderWhole)
{
    enum Step { CopyTree, CountCopy, SetOldAside, RenameCopy, RemoveOld, RemoveSource };
    struct Case {
        const char *name;
        Step step;
        bool moved; // the move still succeeds
        int beeps;
    } const cases[] = {
        {"the copy fails", CopyTree, false, 2},
        {"the copy holds fewer items", CountCopy, false, 2},
        {"the old folder cannot be set aside", SetOldAside, false, 2},
        {"the copy cannot take its name", RenameCopy, false, 2},
        // Too late to fail: the data folder stands in its new place.
        {"the old folder cannot be removed", RemoveOld, true, 1},
        {"the source cannot be removed", RemoveSource, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const FileItem &f : {prog, appData})
            ASSERT_TRUE(QDir(f.path()).removeRecursively() && QDir().mkpath(f.path()));
        const FolderMove m = arrange(From::PortableFolder);
        ASSERT_TRUE(QDir().mkpath(appData.child(kAppDataName).path() + QStringLiteral("/old")));

        const FolderSteps real = FolderSteps::real();
        FolderSteps steps = real;
        int counts = 0;
        switch (c.step) {
        case CopyTree:
            // A partial copy, then the failure.
            steps.copyTree = [](const FileItem &, const FileItem &to) {
                to.createFolder(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                return false;
            };
            break;
        case CountCopy:
            steps.countVisible = [&](const FileItem &f) { return real.countVisible(f) - (counts++ == 1 ? 1 : 0); };
            break;
        case SetOldAside:
        case RenameCopy:
            steps.rename = [&](const FileItem &item, const QString &name) {
                const bool isCopy = item.name().contains(QStringLiteral(".copy-"));
                if ((c.step == SetOldAside && item.name() == kAppDataName) || (c.step == RenameCopy && isCopy))
                    return false;
                return real.rename(item, name);
            };
            break;
        case RemoveOld:
            steps.removeTree = [&](const FileItem &item) {
                return item.name().contains(QStringLiteral(".old-")) ? false : real.removeTree(item);
            };
            break;
        case RemoveSource:
            steps.removeTree = [&](const FileItem &item) { return item.name() == kPortable ? false : real.removeTree(item); };
            break;
        }
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({kMove});

        DeplDossPref(m, steps);

        EXPECT_EQ(beeps.count(), c.beeps);
        if (c.moved) {
            EXPECT_EQ(Fncts::DossierPref, appData.child(kAppDataName));
            expectDataFolder(appData.child(kAppDataName).path());
            EXPECT_FALSE(QFileInfo::exists(appData.child(kAppDataName).path() + QStringLiteral("/old")));
        } else {
            EXPECT_EQ(Fncts::DossierPref, prog.child(kPortable));
            expectDataFolder(prog.child(kPortable).path());
            EXPECT_EQ(entries(prog), QStringList{kPortable});
            EXPECT_EQ(entries(appData), QStringList{kAppDataName}) << "no copy left behind";
            EXPECT_TRUE(QFileInfo(appData.child(kAppDataName).path() + QStringLiteral("/old")).isDir())
                << "the old folder is back in place";
        }
    }
}

// What stands under a fixed name in the destination is replaced as an
// item: a link there goes as a link, and the folder it leads to keeps all
// it holds.
TEST_F(FolderMoveTest, ALinkInTheWayIsReplacedNotFollowed)
{
    const FolderMove m = arrange(From::AppData);
    const QString target = base + QStringLiteral("/elsewhere/precious");
    makeDataFolder(target);
    ASSERT_TRUE(QFile::link(target, prog.child(kPortable).path()));
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({kMove});

    DeplDossPref(m);

    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(prog.child(kPortable).isSymLink());
    expectDataFolder(prog.child(kPortable).path());
    expectDataFolder(target);
    EXPECT_EQ(entries(FileItem(target)), (QStringList{QStringLiteral(".hidden"), QStringLiteral("Dico Block Word.txt"),
                                                      QStringLiteral("Quillamorant Prefs.txt"), QStringLiteral("Sons")}));
}

} // namespace
