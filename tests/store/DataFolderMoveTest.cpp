// Moving or copying the data folder between the program's folder and the
// per-user folder, on real temporary folders: the layouts a move or a copy
// leaves, the question, a failure at each step that leaves the data folder
// and DossierPref as they were (the box naming the side that failed), the
// order in which the steps reach the disk, a move cut short at each step
// (or killed) after which the next start reads the accounts and their
// passwords, a source whose folder cannot be written or that cannot be read
// whole, and what stood in the way, kept.
#include "store/DataFolderMove.h"

#include "mailtext/AppText.h"
#include "store/DataFolder.h"
#include "store/Prefs.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/ScopedEnv.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

const QString kNotes = QStringLiteral("notes.txt");

// The preferences as far as a start goes: the window side answers nothing.
class NoWindows : public store::PrefsDesktop {
public:
    void CtrlFenetrOuv() override {}
    QRect mainScreenArea() const override { return {0, 0, 1920, 1080}; }
};

// The preferences store of one run, on whatever Fncts::DossierPref names.
struct PrefsRun {
    PrefsRun() { text.CreerEncodTab(); }
    AppSettings app;
    WinMainModel win;
    AppText text;
    ViewStates views;
    NoWindows windows;
    store::PrefsStore store{app, win, text, views, windows, QSize(400, 300)};
};

// A preferences file with an account and its two passwords, as the program
// writes it (once: it holds the time of its writing).
QByteArray writtenPreferences()
{
    QTemporaryDir dir;
    const FileItem saved = Fncts::DossierPref;
    Fncts::DossierPref = FileItem(dir.path());
    PrefsRun run;
    ParamCpte a;
    a.UserCpte = QStringLiteral("Anna");
    a.UserNameIn = QStringLiteral("anna");
    a.UserPassIn = QStringLiteral("Pop Secret 1");
    a.ServerPOP = QStringLiteral("pop.x.org");
    a.UserNameOut = QStringLiteral("anna");
    a.UserPassOut = QStringLiteral("smtp sEcret");
    a.ServerSMTP = QStringLiteral("smtp.x.org");
    run.win.accounts = {a};
    run.store.PrefsSauver(true);
    Fncts::DossierPref = saved;
    return contentOf(dir.path() + u'/' + QString::fromUtf16(store::kPrefsFileName));
}

const QByteArray &preferencesWithAnAccount()
{
    static const QByteArray bytes = writtenPreferences();
    return bytes;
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
        dataHome.set(QFile::encodeName(appData.path()));
    }
    void TearDown() override { Fncts::DossierPref = FileItem(); }

    // A data folder as the program keeps it: 0700, the preferences with an
    // account and its passwords, files 0600, a sub-folder of sounds, and a
    // hidden item that the count leaves out.
    void makeDataFolder(const QString &path, int sounds = 0)
    {
        ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/Sons")));
        const QString prefs = path + u'/' + QString::fromUtf16(store::kPrefsFileName);
        ASSERT_TRUE(writeFile(prefs, preferencesWithAnAccount()));
        ASSERT_EQ(::chmod(QFile::encodeName(prefs).constData(), 0600), 0);
        for (int i = 0; i < sounds; ++i)
            ASSERT_TRUE(writeFile(path + QStringLiteral("/Sons/s%1.wav").arg(i), QByteArray(200, 'w')));
        for (const char *name : {"/Dico Block Word.txt", "/Sons/ding.wav", "/.hidden"}) {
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
        EXPECT_EQ(contentOf(path + QStringLiteral("/Quillamorant Prefs.txt")), preferencesWithAnAccount());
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
    FolderMove arrange(From from, int sounds = 0)
    {
        switch (from) {
        case From::AppData:
            makeDataFolder(appData.child(kAppDataName).path(), sounds);
            Fncts::DossierPref = appData.child(kAppDataName);
            break;
        case From::PortableFolder:
            makeDataFolder(prog.child(kPortable).path(), sounds);
            Fncts::DossierPref = prog.child(kPortable);
            break;
        case From::PortableLink:
            makeDataFolder(base + QStringLiteral("/elsewhere/data"), sounds);
            EXPECT_TRUE(QFile::link(base + QStringLiteral("/elsewhere/data"), prog.child(kLink).path()));
            Fncts::DossierPref = prog.child(kLink);
            break;
        }
        const bool portable = from == From::AppData;
        const std::optional<FolderMove> m = moveFor(portable, dataPlace(Fncts::DossierPref, prog), prog, appData);
        EXPECT_TRUE(m.has_value());
        return m.value_or(FolderMove{});
    }

    // Empties the three folders for the next case.
    void reset()
    {
        for (const char *d : {"prog", "appdata", "elsewhere"}) {
            QDir folder(base + u'/' + QLatin1String(d));
            ASSERT_TRUE(folder.removeRecursively() && folder.mkpath(folder.path()));
        }
    }

    // A copy of the folders under root as they are at this moment: what a
    // crash now would leave on disk.
    static std::unique_ptr<QTemporaryDir> snapshot(const QString &root)
    {
        namespace fs = std::filesystem;
        auto snap = std::make_unique<QTemporaryDir>();
        for (const char *d : {"prog", "appdata", "elsewhere"}) {
            std::error_code ec;
            fs::copy(fs::path(QFile::encodeName(root).toStdString()) / d,
                     fs::path(QFile::encodeName(snap->path()).toStdString()) / d,
                     fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
            EXPECT_FALSE(ec) << ec.message();
        }
        return snap;
    }

    // The next start on the folders under root, as they are now: what an
    // interrupted move left is removed, the data folder chosen and its
    // preferences read. It must find the whole data folder (items visible
    // items) with the account and both its passwords, and nothing hidden
    // left in either place.
    testing::AssertionResult startsWhole(const QString &root, qint64 items)
    {
        const FileItem p(root + QStringLiteral("/prog"));
        const FileItem a(root + QStringLiteral("/appdata"));
        dataHome.set(QFile::encodeName(a.path()));
        removeMoveLeftovers(p, a);
        const FileItem before = Fncts::DossierPref;
        const bool chosen = Fncts::ChoixDossPref(p);
        const FileItem folder = DossierPrefResolu();
        PrefsRun run;
        const bool firstUse = run.store.PrefsCharger();
        Fncts::DossierPref = before;
        dataHome.set(QFile::encodeName(appData.path()));

        QStringList hidden;
        for (const FileItem &f : {p, a})
            hidden += entries(f).filter(QRegularExpression(QStringLiteral("^\\.")));
        if (!hidden.isEmpty())
            return testing::AssertionFailure() << "left: " << hidden.join(u' ').toStdString();
        if (!chosen)
            return testing::AssertionFailure() << "no data folder";
        const qint64 count = Fncts::CountVis_fSH(folder);
        if (count != items)
            return testing::AssertionFailure() << folder.path().toStdString() << " holds " << count << " items of "
                                               << items;
        if (firstUse || run.win.accounts.size() != 1)
            return testing::AssertionFailure() << "started as a first use, from " << folder.path().toStdString();
        const ParamCpte &account = run.win.accounts.front();
        if (account.UserCpte != QStringLiteral("Anna") || account.UserPassIn != QStringLiteral("Pop Secret 1")
            || account.UserPassOut != QStringLiteral("smtp sEcret"))
            return testing::AssertionFailure() << "the account or its passwords are lost";
        return testing::AssertionSuccess();
    }

    // Puts an item of the user's where the move goes: a folder with notes.
    void putNotesAt(const FileItem &item)
    {
        ASSERT_TRUE(QDir().mkpath(item.path()));
        ASSERT_TRUE(writeFile(item.path() + u'/' + kNotes, "my notes"));
    }
    // The names under which folder keeps those notes.
    QStringList notesIn(const FileItem &folder) const
    {
        QStringList found;
        for (const QString &name : entries(folder)) {
            if (contentOf(folder.child(name).path() + u'/' + kNotes) == "my notes")
                found.append(name);
        }
        return found;
    }

    // A move or copy of a data folder that spoil made unreadable in part:
    // the box names the folder that was read, and nothing changes.
    void expectUnreadSourceNamed(From from, int answer, const std::function<void(const QString &)> &spoil)
    {
        reset();
        const FolderMove m = arrange(from);
        const FileItem before = Fncts::DossierPref;
        const QString read = DossierPrefResolu().path();
        spoil(read);
        const QStringList progBefore = entries(prog);
        const QStringList appDataBefore = entries(appData);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({answer});

        DeplDossPref(m);

        ::chmod(QFile::encodeName(read + QStringLiteral("/Sons")).constData(), 0700);
        ::chmod(QFile::encodeName(read + QStringLiteral("/Sons/ding.wav")).constData(), 0600);
        EXPECT_EQ(beeps.count(), 2);
        ASSERT_EQ(dialogs.requests.size(), 2);
        EXPECT_EQ(dialogs.requests[1].message,
                  QStringLiteral("Le dossier préférences “%1/” n'a pas pu être lu en entier. Il reste où il était, "
                                 "inchangé.")
                      .arg(read));
        EXPECT_EQ(Fncts::DossierPref, before);
        EXPECT_EQ(entries(prog), progBefore);
        EXPECT_EQ(entries(appData), appDataBefore) << "no copy left behind";
        expectDataFolder(read);
    }

    QTemporaryDir tmp;
    QString base;
    FileItem prog;
    FileItem appData;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME"};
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
    const QString noPlace = QStringLiteral("Le dossier préférences n'a pas pu être placé dans “%1/gone”. Il reste "
                                           "où il était, inchangé.")
                                .arg(base);
    struct Case {
        const char *name;
        std::function<void(FolderMove &)> spoil;
        QList<int> answers;
        QStringList boxes; // after the question, when there is one
        int beeps;
        QStringList errors; // their first lines
    };
    const QString question = QStringLiteral("Souhaitez-vous déplacer ou copier le dossier préférences ?");
    const QString report = QStringLiteral("Error ! Please contact the authors.");
    const Case cases[] = {
        {"cancel", [](FolderMove &) {}, {kCancel}, {question}, 1, {}},
        {"the box closed without a button", [](FolderMove &) {}, {0}, {question}, 3,
         {report + QStringLiteral(" DeplDossPref rep = 0")}},
        {"a source that is not the data folder", [](FolderMove &m) { m.NomPrefSrc = QStringLiteral("other"); }, {kMove},
         {}, 1, {report + QStringLiteral(" DeplDossPref B")}},
        {"no destination folder", [this](FolderMove &m) { m.DossPrefDest = FileItem(base + QStringLiteral("/gone")); },
         {kMove}, {question, noPlace}, 2, {}},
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

        QStringList boxes;
        for (const Fncts::DialogBoxRequest &r : dialogs.requests)
            boxes.append(r.message);
        EXPECT_EQ(boxes, c.boxes);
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
// and DossierPref stay, no copy is left behind, and the user is told which
// side failed.
TEST_F(FolderMoveTest, AFailureAtAnyStepLeavesTheDataFolderWhole)
{
    enum Step {
        CopyTree,
        CountCopy,
        SyncCopy,
        SetOldAside,
        RenameCopy,
        SyncDest,
        SetSourceAside,
        SyncSource,
        RemoveSource
    };
    enum Told { NotPlaced, CannotLeave, Kept };
    struct Case {
        const char *name;
        Step step;
        bool moved; // the move still succeeds
        int beeps;
        Told told;
    } const cases[] = {
        {"the copy fails", CopyTree, false, 2, NotPlaced},
        {"the copy holds fewer items", CountCopy, false, 2, NotPlaced},
        {"the copy cannot reach the disk", SyncCopy, false, 2, NotPlaced},
        {"the old folder cannot be set aside", SetOldAside, false, 2, NotPlaced},
        {"the copy cannot take its name", RenameCopy, false, 2, NotPlaced},
        {"the copy's name cannot reach the disk", SyncDest, false, 2, NotPlaced},
        {"the source cannot leave its place", SetSourceAside, false, 2, CannotLeave},
        // Too late to fail: the source is out of its place, and what is
        // left of it goes at the next start.
        {"the source's leaving cannot reach the disk", SyncSource, true, 1, Kept},
        {"the source cannot be removed", RemoveSource, true, 1, Kept},
    };
    const QString oldKept = kAppDataName + QStringLiteral(" (ancien)");
    const QMap<Told, QString> texts = {
        {NotPlaced, QStringLiteral("Le dossier préférences n'a pas pu être placé dans “%1/”. Il reste où il était, "
                                   "inchangé.")
                        .arg(appData.path())},
        {CannotLeave, QStringLiteral("Le dossier préférences ne peut pas être déplacé : le dossier “%1/” qui le "
                                     "contient n'est pas modifiable. Rien n'a été changé ; vous pouvez le copier.")
                          .arg(prog.path())},
        {Kept, QStringLiteral("L'élément “%1” qui se trouvait déjà dans “%2/” a été conservé sous le nom “%3”.")
                   .arg(kAppDataName, appData.path(), oldKept)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const FolderMove m = arrange(From::PortableFolder);
        putNotesAt(appData.child(kAppDataName));

        const FolderSteps real = FolderSteps::real();
        FolderSteps steps = real;
        int counts = 0;
        switch (c.step) {
        case CopyTree:
            // A partial copy, then the failure.
            steps.copyTree = [](const FileItem &, const FileItem &to) {
                to.createFolder(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                return CopyEnd::TargetUnwritten;
            };
            break;
        case CountCopy:
            steps.countVisible = [&](const FileItem &f) { return real.countVisible(f) - (counts++ == 1 ? 1 : 0); };
            break;
        case SyncCopy:
            steps.syncFileSystem = [](const FileItem &) { return false; };
            break;
        case SyncDest:
        case SyncSource:
            steps.syncFolder = [&](const FileItem &folder) {
                return folder != (c.step == SyncDest ? appData : prog) && real.syncFolder(folder);
            };
            break;
        case SetOldAside:
        case RenameCopy:
        case SetSourceAside:
            steps.rename = [&](const FileItem &item, const QString &name) {
                const bool refused = (c.step == SetOldAside && item.name() == kAppDataName)
                    || (c.step == RenameCopy && item.name().contains(QStringLiteral(".copy-")))
                    || (c.step == SetSourceAside && item.name() == kPortable);
                return !refused && real.rename(item, name);
            };
            break;
        case RemoveSource:
            steps.removeTree = [&](const FileItem &item) {
                return !item.name().contains(QStringLiteral(".gone-")) && real.removeTree(item);
            };
            break;
        }
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({kMove});

        DeplDossPref(m, steps);

        EXPECT_EQ(beeps.count(), c.beeps);
        ASSERT_EQ(dialogs.requests.size(), 2);
        EXPECT_EQ(dialogs.requests[1].message, texts[c.told]);
        if (c.moved) {
            EXPECT_EQ(Fncts::DossierPref, appData.child(kAppDataName));
            expectDataFolder(appData.child(kAppDataName).path());
            EXPECT_EQ(notesIn(appData), QStringList{oldKept});
            removeMoveLeftovers(prog, appData);
            EXPECT_EQ(entries(prog), QStringList()) << "the source is gone at the next start";
        } else {
            EXPECT_EQ(dialogs.requests[1].iconKind, Fncts::DialogIcon::Caution);
            EXPECT_EQ(Fncts::DossierPref, prog.child(kPortable));
            expectDataFolder(prog.child(kPortable).path());
            EXPECT_EQ(entries(prog), QStringList{kPortable});
            EXPECT_EQ(entries(appData), QStringList{kAppDataName}) << "no copy left behind";
            EXPECT_EQ(notesIn(appData), QStringList{kAppDataName}) << "the old folder is back in place";
        }
    }
}

// The order in which a move's steps reach the disk, seen through the steps:
// the copy is on the disk before any name leads to it, the names in the
// destination (the copy in place, what stood there set aside) before the
// source leaves its place, and the source's leaving before it is removed.
// Otherwise a power cut soon after a move could keep the renames and the
// removal and lose the copy's contents (ext4 writes data late).
TEST_F(FolderMoveTest, EachStepIsOnTheDiskBeforeTheNextOneReliesOnIt)
{
    struct Case {
        const char *name;
        From from;
        int answer;
        bool inTheWay;
        QStringList steps;
    };
    const QString copyInAppData = QStringLiteral(".fr.Samvik.Quillamorant Datas.copy-*");
    const QString copyInProg = QStringLiteral(".QuillamorantPrefs.copy-*");
    const Case cases[] = {
        {"move from the portable folder, an older folder in the way", From::PortableFolder, kMove, true,
         {"copy QuillamorantPrefs to " + copyInAppData, "sync the file system of " + copyInAppData,
          "rename fr.Samvik.Quillamorant Datas to fr.Samvik.Quillamorant Datas (ancien)",
          "rename " + copyInAppData + " to fr.Samvik.Quillamorant Datas", "sync the folder appdata",
          "rename QuillamorantPrefs to .QuillamorantPrefs.gone-*", "sync the folder prog",
          "remove .QuillamorantPrefs.gone-*"}},
        {"move from the portable link", From::PortableLink, kMove, false,
         {"copy data to " + copyInAppData, "sync the file system of " + copyInAppData,
          "rename " + copyInAppData + " to fr.Samvik.Quillamorant Datas", "sync the folder appdata",
          "rename QuillamorantPrefs.lnk to .QuillamorantPrefs.lnk.gone-*", "sync the folder prog",
          "remove .QuillamorantPrefs.lnk.gone-*"}},
        {"copy to the portable place", From::AppData, kCopy, false,
         {"copy fr.Samvik.Quillamorant Datas to " + copyInProg, "sync the file system of " + copyInProg,
          "rename " + copyInProg + " to QuillamorantPrefs", "sync the folder prog"}},
    };
    // An item's name, the random part of a hidden name left out.
    auto named = [](const FileItem &item) {
        return item.name().replace(QRegularExpression(QStringLiteral("-[0-9a-f]{8}$")), QStringLiteral("-*"));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const FolderMove m = arrange(c.from);
        if (c.inTheWay)
            putNotesAt(m.DossPrefDest.child(m.NomPrefDest));
        QStringList done;
        const FolderSteps real = FolderSteps::real();
        FolderSteps steps = real;
        steps.copyTree = [&](const FileItem &from, const FileItem &to) {
            done.append(QStringLiteral("copy %1 to %2").arg(named(from), named(to)));
            return real.copyTree(from, to);
        };
        steps.syncFileSystem = [&](const FileItem &item) {
            done.append(QStringLiteral("sync the file system of ") + named(item));
            return real.syncFileSystem(item);
        };
        steps.syncFolder = [&](const FileItem &folder) {
            done.append(QStringLiteral("sync the folder ") + named(folder));
            return real.syncFolder(folder);
        };
        steps.rename = [&](const FileItem &item, const QString &name) {
            done.append(QStringLiteral("rename %1 to %2").arg(named(item), named(item.parent().child(name))));
            return real.rename(item, name);
        };
        steps.removeTree = [&](const FileItem &item) {
            done.append(QStringLiteral("remove ") + named(item));
            return real.removeTree(item);
        };
        testsupport::DialogCapture dialogs({c.answer});

        DeplDossPref(m, steps);

        EXPECT_EQ(done.join(u'\n').toStdString(), c.steps.join(u'\n').toStdString());
        EXPECT_EQ(Fncts::DossierPref, m.DossPrefDest.child(m.NomPrefDest));
        expectDataFolder(Fncts::DossierPref.path());
    }
}

// A source that cannot be read whole is named as what failed (not the
// destination), and nothing changes.
TEST_F(FolderMoveTest, ASourceWithAPipeIsNamedAsUnread)
{
    expectUnreadSourceNamed(From::AppData, kMove, [](const QString &folder) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/Sons/pipe")).constData(), 0600), 0);
    });
}

TEST_F(FolderMoveTest, ASourceTheUserCannotReadIsNamedAsUnread)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file: this runs as another user";
    {
        SCOPED_TRACE("a sound the user cannot read, moved");
        expectUnreadSourceNamed(From::PortableFolder, kMove, [](const QString &folder) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder + QStringLiteral("/Sons/ding.wav")).constData(), 0), 0);
        });
    }
    {
        SCOPED_TRACE("a sub-folder the user cannot list, copied through the link");
        expectUnreadSourceNamed(From::PortableLink, kCopy, [](const QString &folder) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder + QStringLiteral("/Sons")).constData(), 0300), 0);
        });
    }
}

// What stands under the destination's name (a folder the user made beside
// the program, an older data folder, a file, a link) is set aside under a
// free name and kept as it was, a link as a link; the user is told where.
TEST_F(FolderMoveTest, WhatStandsInTheWayIsKeptUnderAFreeName)
{
    enum Kind { NotesFolder, File, LinkToNotes };
    struct Case {
        const char *name;
        From from;
        Kind kind;
        bool firstNameTaken; // "… (ancien)" is there already
    } const cases[] = {
        {"the user's folder beside the program", From::AppData, NotesFolder, false},
        {"a file beside the program", From::AppData, File, false},
        {"a link beside the program", From::AppData, LinkToNotes, false},
        {"an older data folder, its first free name taken", From::PortableFolder, NotesFolder, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const FolderMove m = arrange(c.from);
        const FileItem inTheWay = m.DossPrefDest.child(m.NomPrefDest);
        const FileItem notes(base + QStringLiteral("/elsewhere/notes"));
        switch (c.kind) {
        case NotesFolder: putNotesAt(inTheWay); break;
        case File: ASSERT_TRUE(writeFile(inTheWay.path(), "a file")); break;
        case LinkToNotes:
            putNotesAt(notes);
            ASSERT_TRUE(QFile::link(notes.path(), inTheWay.path()));
            break;
        }
        if (c.firstNameTaken) {
            ASSERT_TRUE(writeFile(inTheWay.path() + QStringLiteral(" (ancien)"), "taken"));
        }
        const QString keptName = m.NomPrefDest + (c.firstNameTaken ? QStringLiteral(" (ancien 2)") : QStringLiteral(" (ancien)"));
        const FileItem kept = m.DossPrefDest.child(keptName);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({kMove});

        DeplDossPref(m);

        EXPECT_EQ(beeps.count(), 1);
        EXPECT_EQ(Fncts::DossierPref, inTheWay);
        expectDataFolder(inTheWay.path());
        switch (c.kind) {
        case NotesFolder: EXPECT_EQ(notesIn(m.DossPrefDest), QStringList{keptName}); break;
        case File: EXPECT_EQ(contentOf(kept.path()), "a file"); break;
        case LinkToNotes:
            EXPECT_EQ(QFileInfo(kept.path()).symLinkTarget(), notes.path());
            EXPECT_EQ(entries(notes), QStringList{kNotes});
            break;
        }
        ASSERT_EQ(dialogs.requests.size(), 2);
        EXPECT_EQ(dialogs.requests[1].message,
                  QStringLiteral("L'élément “%1” qui se trouvait déjà dans “%2/” a été conservé sous le nom “%3”.")
                      .arg(m.NomPrefDest, m.DossPrefDest.path(), keptName));
        EXPECT_EQ(dialogs.requests[1].actionCaption, QStringLiteral("Ok"));
    }
}

// A move cut short before each of its file operations, and halfway through
// each removal (the files at the top gone, the folders not yet, as the
// removal goes): whatever a crash at that moment leaves, the next start
// reads the whole data folder with its account and passwords, and the
// folder that stood in the way is still there. (A folder the user made
// beside the program is the portable data folder for any start before the
// move sets it aside: that case is not the move's to mend.)
TEST_F(FolderMoveTest, AMoveCutShortAtAnyStepStartsOnTheWholeDataFolder)
{
    struct Case {
        const char *name;
        From from;
        bool inTheWay;
    } const cases[] = {
        {"from the portable folder", From::PortableFolder, false},
        {"from the portable folder, an older folder in the way", From::PortableFolder, true},
        {"to the portable place", From::AppData, false},
        {"from the portable link", From::PortableLink, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const FolderMove m = arrange(c.from, 20);
        const qint64 items = Fncts::CountVis_fSH(DossierPrefResolu());
        if (c.inTheWay)
            putNotesAt(m.DossPrefDest.child(m.NomPrefDest));

        std::vector<std::unique_ptr<QTemporaryDir>> crashes;
        auto crash = [&] { crashes.push_back(snapshot(base)); };
        const FolderSteps real = FolderSteps::real();
        FolderSteps steps = real;
        steps.copyTree = [&](const FileItem &from, const FileItem &to) {
            crash();
            return real.copyTree(from, to);
        };
        steps.rename = [&](const FileItem &item, const QString &name) {
            crash();
            return real.rename(item, name);
        };
        steps.removeTree = [&](const FileItem &item) {
            crash();
            if (item.isDir()) {
                for (const FileItem &e : item.children().value_or(QList<FileItem>())) {
                    if (!e.isDir())
                        real.removeTree(e);
                }
                crash();
            }
            return real.removeTree(item);
        };
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({kMove});

        DeplDossPref(m, steps);
        crash();

        EXPECT_EQ(Fncts::DossierPref, m.DossPrefDest.child(m.NomPrefDest));
        EXPECT_GE(crashes.size(), 4u);
        for (std::size_t i = 0; i < crashes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "crash " << i << " of " << crashes.size());
            const QString root = crashes[i]->path();
            EXPECT_TRUE(startsWhole(root, items));
            if (c.inTheWay) {
                const FileItem dest(root + u'/' + m.DossPrefDest.name());
                EXPECT_EQ(notesIn(dest).size(), 1);
            }
        }
    }
}

// The move run by a child process that is killed at moments spread over
// the time a whole move takes: after each, the next start reads the whole
// data folder with its account and passwords.
TEST_F(FolderMoveTest, AKilledMoveStartsOnTheWholeDataFolder)
{
    constexpr int kSounds = 3000;
    constexpr int kKills = 8;
    // Runs the move in a child; kills it after killAfterUs (never when
    // negative). The time the child lived, in microseconds.
    qint64 items = 0;
    auto runMove = [&](qint64 killAfterUs) {
        reset();
        const FolderMove m = arrange(From::PortableFolder, kSounds);
        items = Fncts::CountVis_fSH(DossierPrefResolu());
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({kMove});
        QElapsedTimer clock;
        clock.start();
        const pid_t child = ::fork();
        if (child == 0) {
            DeplDossPref(m);
            ::_exit(Fncts::DossierPref == appData.child(kAppDataName) ? 0 : 1);
        }
        EXPECT_GT(child, 0);
        if (killAfterUs >= 0) {
            ::usleep(useconds_t(killAfterUs));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (killAfterUs < 0) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the whole move failed";
        }
        return clock.nsecsElapsed() / 1000;
    };
    const qint64 whole = runMove(-1);
    EXPECT_TRUE(startsWhole(base, items));
    for (int k = 1; k <= kKills; ++k) {
        const qint64 at = whole * k / (kKills + 1);
        SCOPED_TRACE(testing::Message() << "killed after " << at << " us of " << whole);
        runMove(at);
        EXPECT_TRUE(startsWhole(base, items));
    }
}

// Leftovers of a move cut short go at the next start; nothing else there
// does, and a link among them goes as a link.
TEST_F(FolderMoveTest, OnlyWhatAMoveLeftIsRemovedAtStart)
{
    const FileItem target(base + QStringLiteral("/elsewhere/data"));
    makeDataFolder(target.path());
    const QStringList leftovers = {QStringLiteral(".QuillamorantPrefs.copy-0123abcd"),
                                   QStringLiteral(".QuillamorantPrefs.gone-ffffffff"),
                                   QStringLiteral(".fr.Samvik.Quillamorant Datas.copy-00000000"),
                                   QStringLiteral(".fr.Samvik.Quillamorant Datas.gone-9a8b7c6d")};
    const QStringList others = {QStringLiteral(".QuillamorantPrefs.old-0123abcd"),
                                QStringLiteral(".QuillamorantPrefs.copy-0123abc"),
                                QStringLiteral(".QuillamorantPrefs.copy-0123abcd0"),
                                QStringLiteral(".QuillamorantPrefsXcopy-0123abcd"),
                                QStringLiteral("QuillamorantPrefs.copy-0123abcd"),
                                QStringLiteral(".Other.copy-0123abcd"),
                                QStringLiteral("QuillamorantPrefs (ancien)"),
                                kPortable};
    for (const FileItem &place : {prog, appData}) {
        for (const QString &name : leftovers + others)
            makeDataFolder(place.child(name).path());
    }
    ASSERT_TRUE(QFile::link(target.path(), prog.child(QStringLiteral(".QuillamorantPrefs.lnk.gone-12345678")).path()));

    removeMoveLeftovers(prog, appData);

    QStringList kept = others;
    kept.sort();
    for (const FileItem &place : {prog, appData}) {
        QStringList left = entries(place);
        left.sort();
        EXPECT_EQ(left, kept);
    }
    expectDataFolder(target.path());
}

// A source in a folder the user cannot write (the program installed by
// root) cannot leave its place: the move does not start, the user is told,
// and the data folder stays whole where the next start takes it; a copy
// still works.
TEST_F(FolderMoveTest, ASourceInAFolderThatCannotBeWrittenIsNeverEmptied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes any folder: this runs as another user";
    struct Case {
        const char *name;
        From from;
        int answer;
        bool copied;
    } const cases[] = {
        {"move from the portable folder", From::PortableFolder, kMove, false},
        {"move from the portable link", From::PortableLink, kMove, false},
        {"copy from the portable folder", From::PortableFolder, kCopy, true},
    };
    const QString refused = QStringLiteral("Le dossier préférences ne peut pas être déplacé : le dossier “%1/” qui "
                                           "le contient n'est pas modifiable. Rien n'a été changé ; vous pouvez le "
                                           "copier.")
                                .arg(prog.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const FolderMove m = arrange(c.from);
        const FileItem before = Fncts::DossierPref;
        const qint64 items = Fncts::CountVis_fSH(DossierPrefResolu());
        ASSERT_EQ(::chmod(QFile::encodeName(prog.path()).constData(), 0555), 0);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({c.answer});

        DeplDossPref(m);

        ASSERT_EQ(::chmod(QFile::encodeName(prog.path()).constData(), 0755), 0);
        expectDataFolder(DossierPrefResolu().path());
        expectDataFolder(Fncts::GetItemMoT_f(before, true).path());
        EXPECT_TRUE(startsWhole(base, items));
        if (c.copied) {
            EXPECT_EQ(beeps.count(), 1);
            EXPECT_EQ(Fncts::DossierPref, appData.child(kAppDataName));
            EXPECT_EQ(dialogs.requests.size(), 1);
        } else {
            EXPECT_EQ(beeps.count(), 2);
            EXPECT_EQ(Fncts::DossierPref, before);
            EXPECT_TRUE(entries(appData).isEmpty());
            ASSERT_EQ(dialogs.requests.size(), 2);
            EXPECT_EQ(dialogs.requests[1].message, refused);
        }
    }
}

} // namespace
