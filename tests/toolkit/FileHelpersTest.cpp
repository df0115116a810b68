/*
 * Tests the file helpers in Fncts on real temporary folders: presence and resolution of links,
 * stored path texts and reading them back, removal that never follows a link, counting visible
 * items, revealing an item through a replaceable Desktop, choosing the application-data folder,
 * and replacing a file's contents at once. FileTree builds a small tree with every kind of link,
 * DataFolderStep points XDG_DATA_HOME at a temporary folder, and Replace starts from a 1000-byte
 * file. Two Replace tests run the replace in a forked child stopped by ptrace at each system call,
 * so the folder can be looked at between any two calls.
 */
#include "toolkit/FileHelpers.h"

#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/FullDisk.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FileItem;

namespace {

// Permission tests skip when this is true, since the super-user is not bound by the mode bits.
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// A small tree with every kind of entry, beside a folder that a link in the
// tree points to:
//   tree/a.txt  tree/.hidden  tree/sub/b.txt  tree/sub/.cfg/c.txt
//   tree/file-link -> tree/a.txt     tree/dangling -> nowhere
//   tree/outside-link -> outside/    tree/loop -> tree/loop
//   outside/keep.txt
class FileTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The canonical path is kept so expected paths compare equal to resolved ones even when
        // the temporary folder lies below a link.
        base = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("tree/sub/.cfg")));
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("outside")));
        for (const char *f : {"tree/a.txt", "tree/.hidden", "tree/sub/b.txt", "tree/sub/.cfg/c.txt", "outside/keep.txt"})
            touch(QString::fromUtf8(f));
        link(QStringLiteral("tree/a.txt"), QStringLiteral("tree/file-link"));
        link(QStringLiteral("nowhere"), QStringLiteral("tree/dangling"));
        link(QStringLiteral("outside"), QStringLiteral("tree/outside-link"));
        // The link names itself, so following it never reaches an entry that is not a link.
        link(QStringLiteral("tree/loop"), QStringLiteral("tree/loop"));
    }

    QString at(const QString &rel) const { return base + QLatin1Char('/') + rel; }
    FileItem item(const char *rel) const { return FileItem(at(QString::fromUtf8(rel))); }

    void touch(const QString &rel)
    {
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // QFile::link takes the target first and the link's own path second.
    void link(const QString &target, const QString &rel) { ASSERT_TRUE(QFile::link(at(target), at(rel))); }

    QTemporaryDir tmp;
    QString base;
};

// "present" asks whether the entry itself exists, a link included; "leadsSomewhere" follows links.
// Dangling and looping links are present but lead nowhere, and resolving them yields a null item;
// a missing plain path resolves to itself.
TEST_F(FileTree, PresenceAndResolution)
{
    const struct {
        const char *rel;     // nullptr: none
        bool present;        // without following
        bool leadsSomewhere; // following links
        const char *resolvesTo;
    } cases[] = {
        {nullptr, false, false, nullptr},
        {"tree/a.txt", true, true, "tree/a.txt"},
        {"tree/sub", true, true, "tree/sub"},
        {"tree/missing", false, false, "tree/missing"},
        {"tree/file-link", true, true, "tree/a.txt"},
        {"tree/outside-link", true, true, "outside"},
        {"tree/dangling", true, false, nullptr},
        {"tree/loop", true, false, nullptr},
    };
    for (const auto &c : cases) {
        const FileItem it = c.rel ? item(c.rel) : FileItem();
        const char *label = c.rel ? c.rel : "none";
        EXPECT_EQ(Fncts::PasNil_Existe_Alias(it, false), c.present) << label;
        EXPECT_EQ(Fncts::PasNil_Existe_Alias(it, true), c.leadsSomewhere) << label;
        const FileItem got = Fncts::GetItemMoT_f(it, true);
        EXPECT_EQ(got.path(), c.resolvesTo ? at(QString::fromUtf8(c.resolvesTo)) : QString()) << label;
    }
    // Without following, a link is given back as it is.
    EXPECT_EQ(Fncts::GetItemMoT_f(item("tree/dangling"), false), item("tree/dangling"));
    // The root folder resolves to itself.
    EXPECT_EQ(Fncts::GetItemMoT_f(FileItem(QStringLiteral("/")), true), FileItem(QStringLiteral("/")));
}

// With true, the stored text ends in a slash only for a real folder, not for a link to one
// (outside-link); without it no text ends in a slash. Reading the text back without following
// gives the same item.
TEST_F(FileTree, StoredPathTextsRoundTrip)
{
    const struct {
        const char *rel;
        bool endsWithSlash;
    } cases[] = {{"tree/a.txt", false}, {"tree/sub", true}, {"tree/dangling", false}, {"tree/outside-link", false}};
    for (const auto &c : cases) {
        const FileItem it = item(c.rel);
        const QString text = Fncts::AbsPath_f(it, true);
        EXPECT_EQ(text.endsWith(QLatin1Char('/')), c.endsWithSlash) << c.rel;
        EXPECT_FALSE(Fncts::AbsPath_f(it, false).endsWith(QLatin1Char('/'))) << c.rel;
        EXPECT_EQ(Fncts::GetFitemAbsPath(text, false), it) << c.rel;
    }
    // The root keeps its single slash and a null item gives an empty text.
    EXPECT_EQ(Fncts::AbsPath_f(FileItem(QStringLiteral("/")), true), QStringLiteral("/"));
    EXPECT_EQ(Fncts::GetFitemAbsPath(QStringLiteral("/"), true), FileItem(QStringLiteral("/")));
    EXPECT_TRUE(Fncts::AbsPath_f(FileItem(), true).isEmpty());
}

// Only an exact absolute path of an existing item is read back: relative text, doubled or trailing
// slashes, "." or ".." parts and a missing folder all give a null item.
TEST_F(FileTree, PathTextsThatAreNotFound)
{
    const QString tree = at(QStringLiteral("tree"));
    const QString texts[] = {
        QString(),
        QStringLiteral("tree/a.txt"), // relative
        tree + QStringLiteral("/sub//b.txt"),
        tree + QStringLiteral("/sub/b.txt//"),
        tree + QStringLiteral("/./a.txt"),
        tree + QStringLiteral("/sub/../a.txt"),
        tree + QStringLiteral("/sub/.."),
        tree + QStringLiteral("/gone/b.txt"),
    };
    for (const QString &t : texts)
        EXPECT_TRUE(Fncts::GetFitemAbsPath(t, false).isNull()) << qPrintable(t);
}

// With true, a missing item is still given when its folder exists; a link is followed, and a
// dangling one gives null. With false the link itself is given.
TEST_F(FileTree, PathTextOfAGoneItemInAnExistingFolder)
{
    const FileItem got = Fncts::GetFitemAbsPath(at(QStringLiteral("tree/sub/new.txt")), true);
    EXPECT_EQ(got, item("tree/sub/new.txt"));
    EXPECT_FALSE(got.exists());

    EXPECT_EQ(Fncts::GetFitemAbsPath(at(QStringLiteral("tree/file-link")), true), item("tree/a.txt"));
    EXPECT_EQ(Fncts::GetFitemAbsPath(at(QStringLiteral("tree/file-link")), false), item("tree/file-link"));
    EXPECT_TRUE(Fncts::GetFitemAbsPath(at(QStringLiteral("tree/dangling")), true).isNull());
}

TEST_F(FileTree, RemovalNeverFollowsALink)
{
    Fncts::ArretUrg = false;
    EXPECT_FALSE(Fncts::RemoveFileOrFolder(item("tree"), false));
    EXPECT_FALSE(item("tree").exists());
    EXPECT_TRUE(QFile::exists(at(QStringLiteral("outside/keep.txt"))));

    EXPECT_TRUE(Fncts::RemoveFileOrFolder(FileItem(), false));
    EXPECT_FALSE(Fncts::ArretUrg);
}

TEST_F(FileTree, RemovalOfASingleFileOrLink)
{
    EXPECT_FALSE(Fncts::RemoveFileOrFolder(item("tree/outside-link"), false));
    EXPECT_FALSE(item("tree/outside-link").exists());
    EXPECT_TRUE(item("outside/keep.txt").exists());
    EXPECT_FALSE(Fncts::RemoveFileOrFolder(item("tree/a.txt"), false));
    EXPECT_FALSE(item("tree/a.txt").exists());
}

// With the second argument true and ArretUrg already set, nothing is removed and true is returned;
// a null item in that mode sets ArretUrg, which is cleared again for later tests.
TEST_F(FileTree, StopModeRemovesNothingOnceStopped)
{
    Fncts::ArretUrg = true;
    EXPECT_TRUE(Fncts::RemoveFileOrFolder(item("tree"), true));
    EXPECT_TRUE(item("tree/sub/b.txt").exists());

    Fncts::ArretUrg = false;
    EXPECT_TRUE(Fncts::RemoveFileOrFolder(FileItem(), true));
    EXPECT_TRUE(Fncts::ArretUrg);
    Fncts::ArretUrg = false;
}

// sub can be read and entered but not written, so its entries cannot be removed: true reports what
// is left, while a.txt beside it is removed. Write permission is given back before the checks so
// the temporary folder can be deleted.
TEST_F(FileTree, RemovalReportsWhatIsLeft)
{
    if (runningAsRoot())
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const QString sub = at(QStringLiteral("tree/sub"));
    ASSERT_TRUE(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_TRUE(Fncts::RemoveFileOrFolder(item("tree"), false));
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(item("tree/sub/b.txt").exists());
    EXPECT_FALSE(item("tree/a.txt").exists());
}

// The folder passed in counts itself even when its name is hidden: .cfg plus c.txt make 2. A plain
// file, a missing item or none counts 0.
TEST_F(FileTree, VisibleItemCount)
{
    // tree, a.txt, sub, b.txt, c.txt (inside a hidden folder), and the four
    // links; not .hidden, not .cfg, nothing of outside/.
    EXPECT_EQ(Fncts::CountVis_fSH(item("tree")), 9);
    EXPECT_EQ(Fncts::CountVis_fSH(item("tree/sub/.cfg")), 2);
    EXPECT_EQ(Fncts::CountVis_fSH(item("tree/a.txt")), 0);
    EXPECT_EQ(Fncts::CountVis_fSH(item("tree/missing")), 0);
    EXPECT_EQ(Fncts::CountVis_fSH(FileItem()), 0);
}

// One unreadable folder anywhere below makes the whole count 0.
TEST_F(FileTree, VisibleItemCountOfAFolderThatCannotBeRead)
{
    if (runningAsRoot())
        GTEST_SKIP() << "file permissions do not bind the super-user";
    const QString sub = at(QStringLiteral("tree/sub"));
    ASSERT_TRUE(QFile::setPermissions(sub, QFileDevice::WriteOwner));
    const int n = Fncts::CountVis_fSH(item("tree"));
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(n, 0);
}

// Records what the helpers ask of the desktop.
class FakeDesktop final : public Fncts::Desktop {
public:
    FakeDesktop() { previous_ = Fncts::setDesktop(this); }
    ~FakeDesktop() override { Fncts::setDesktop(previous_); }

    void showInFileManager(const QUrl &item, std::function<void()> failed) override
    {
        shown.append(item);
        if (!fileManagerAnswers)
            failed();
    }
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }

    bool fileManagerAnswers = true;
    QList<QUrl> shown;
    QList<QUrl> opened;

private:
    Fncts::Desktop *previous_ = nullptr;
};

// The name holds blanks, a semicolon and "$(...)", and must come back unchanged from the URL's
// local path. When the file manager fails, the item's folder is opened instead; for "/" nothing is
// shown and "/" itself is opened.
TEST_F(FileTree, ShowInFileManagerFallsBackToTheFolder)
{
    touch(QStringLiteral("tree/sub/name with blanks; $(x).txt"));
    const FileItem it = item("tree/sub/name with blanks; $(x).txt");
    for (const bool answers : {true, false}) {
        FakeDesktop fake;
        fake.fileManagerAnswers = answers;
        Fncts::RevealEltFinder(it);
        ASSERT_EQ(fake.shown.size(), 1);
        EXPECT_EQ(fake.shown.first().toLocalFile(), it.path());
        EXPECT_EQ(fake.opened, answers ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(at(QStringLiteral("tree/sub")))});
    }
    FakeDesktop fake;
    Fncts::RevealEltFinder(FileItem(QStringLiteral("/")));
    EXPECT_TRUE(fake.shown.isEmpty());
    EXPECT_EQ(fake.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/"))});
}

// The data-folder step, with the application-data folder in a temporary
// folder.
class DataFolderStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        saved = qgetenv("XDG_DATA_HOME");
        hadSaved = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        dataHome = QDir(tmp.path()).canonicalPath() + QStringLiteral("/share");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        // DossierPref is cleared so each test sees only what DefDossAppDataPref sets.
        Fncts::DossierPref = FileItem();
    }
    void TearDown() override
    {
        if (hadSaved)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        Fncts::DossierPref = FileItem();
    }
    // data() is the folder name the helper uses now; older() is the older folder name it may
    // rename.
    QString data(const QString &rel = {}) const
    {
        return dataHome + QStringLiteral("/fr.Samvik.Quillamorant Datas") + (rel.isEmpty() ? QString() : QLatin1Char('/') + rel);
    }
    QString older(const QString &rel = {}) const
    {
        return dataHome + QStringLiteral("/Quillamorant") + (rel.isEmpty() ? QString() : QLatin1Char('/') + rel);
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir tmp;
    QString dataHome;
    QByteArray saved;
    bool hadSaved = false;
};

// Nothing: the folder is created empty (a count of 1 is the folder itself) with mode 0700. Only
// the current folder: kept. Only the older folder: renamed to the current name, so its marker
// reads "old". Both: the current one is used and the older one stays. No case beeps or reports an
// error.
TEST_F(DataFolderStep, ChoosesRenamesOrCreates)
{
    enum Setup { Nothing, DataOnly, OlderOnly, Both };
    const struct {
        Setup setup;
        const char *dataHolds; // the marker file's content in the data folder, or nullptr
        bool olderRemains;
    } cases[] = {
        {Nothing, nullptr, false},
        {DataOnly, "new", false},
        {OlderOnly, "old", false},
        {Both, "new", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.setup));
        // Removing the data home means the Nothing case also lacks every parent folder, which the
        // helper must make.
        QDir(dataHome).removeRecursively();
        if (c.setup != Nothing) {
            ASSERT_TRUE(QDir().mkpath(dataHome));
        }
        if (c.setup == DataOnly || c.setup == Both) {
            ASSERT_TRUE(QDir().mkpath(data()));
            write(data(QStringLiteral("marker")), "new");
        }
        if (c.setup == OlderOnly || c.setup == Both) {
            ASSERT_TRUE(QDir().mkpath(older()));
            write(older(QStringLiteral("marker")), "old");
        }
        testsupport::BeepCounter beeps;
        testsupport::ErrorCapture errors;

        EXPECT_TRUE(Fncts::DefDossAppDataPref());
        EXPECT_EQ(Fncts::DossierPref, FileItem(data()));
        EXPECT_TRUE(Fncts::DossierPref.isDir());
        if (c.dataHolds) {
            EXPECT_EQ(read(data(QStringLiteral("marker"))), QByteArray(c.dataHolds));
        } else {
            EXPECT_EQ(Fncts::CountVis_fSH(Fncts::DossierPref), 1);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(data()).constData(), &st), 0);
            // 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
            EXPECT_EQ(st.st_mode & 07777, 0700u);
        }
        EXPECT_EQ(QFile::exists(older()), c.olderRemains);
        EXPECT_EQ(beeps.count(), 0);
        EXPECT_TRUE(errors.texts.isEmpty());
    }
}

// A regular file stands where the data home's parent folder must be, so no folder can be made: the
// call fails silently and clears DossierPref set just before.
TEST_F(DataFolderStep, NoApplicationDataFolder)
{
    // The data home cannot be made: a file stands where a folder must be.
    write(QDir(tmp.path()).filePath(QStringLiteral("file")), "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(QDir(tmp.path()).filePath(QStringLiteral("file/share"))));
    Fncts::DossierPref = FileItem(tmp.path());
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    EXPECT_FALSE(Fncts::DefDossAppDataPref());
    EXPECT_TRUE(Fncts::DossierPref.isNull());
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(errors.texts.isEmpty());
}

// A link to a missing "gone" holds the current name: the call fails, DossierPref stays null and
// the older folder is left where it is.
TEST_F(DataFolderStep, DataFolderNameTakenByADanglingLink)
{
    ASSERT_TRUE(QDir().mkpath(dataHome));
    ASSERT_TRUE(QFile::link(dataHome + QStringLiteral("/gone"), data()));
    ASSERT_TRUE(QDir().mkpath(older()));
    EXPECT_FALSE(Fncts::DefDossAppDataPref());
    EXPECT_TRUE(Fncts::DossierPref.isNull());
    // The older folder is not renamed over the link.
    EXPECT_TRUE(QFileInfo(older()).isDir());
}

// The data home cannot be written, so creating the folder fails: DossierPref is still set to its
// path, and the user gets three beeps and one error text.
TEST_F(DataFolderStep, CreationRefused)
{
    if (runningAsRoot())
        GTEST_SKIP() << "file permissions do not bind the super-user";
    ASSERT_TRUE(QDir().mkpath(dataHome));
    ASSERT_TRUE(QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    const bool ok = Fncts::DefDossAppDataPref();
    QFile::setPermissions(dataHome, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Fncts::DossierPref, FileItem(data()));
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(errors.texts, QStringList{QStringLiteral(
        "Error ! Please contact the authors.\nDefDossAppDataPref, problem while creating Preferences folder!")});
}

// ---- Replacing a file at once --------------------------------------------------------------

class Replace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The file holds 1000 'o' bytes; bytes is 64 KiB of 'n', far above both limits below.
        file = tmp.path() + QStringLiteral("/list.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    QByteArray contents() const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList folderEntries() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir tmp;
    QString file;
    const QByteArray old = QByteArray(1000, 'o');
    const QByteArray bytes = QByteArray(64 * 1024, 'n');
};

// A disk that fills while the new bytes are written: the write fails part
// way (the file-size limit stops it as a full disk would, also for the
// super-user). A small file's bytes only leave the process at its flush,
// a large one's at once: both must leave the old file whole.
TEST_F(Replace, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        rlim_t limit;
    };
    const Case cases[] = {
        {"a large file", bytes, 4096},
        {"a small file", QByteArray("casino\nviagra\nloan\nlottery\nwin\n"), 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool replaced = true;
        {
            testsupport::FullDisk full(c.limit);
            ASSERT_TRUE(full.active());
            // FullDisk sets the limit for its scope only; the block ends it before the checks.
            replaced = Fncts::ReplaceFileWith(file, c.bytes);
        }

        EXPECT_FALSE(replaced);
        EXPECT_EQ(contents(), old);
        // No temporary file is left beside the old one after the failure.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.txt")}) << "nothing is left beside it";
    }
    // Without a limit the same replace succeeds, so the failures above came from the limit.
    EXPECT_TRUE(Fncts::ReplaceFileWith(file, bytes));
    EXPECT_EQ(contents(), bytes);
}

// The probe before a deletion: it tells whether the replace would succeed
// and leaves the file and its folder as they were.
TEST_F(Replace, TheProbeWritesNothingThatStays)
{
    // A successful probe still leaves the old contents and no other entry.
    EXPECT_TRUE(Fncts::CanReplaceFileWith(file, bytes));
    EXPECT_EQ(contents(), old);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.txt")});

    bool fits = true;
    {
        testsupport::FullDisk full(4096);
        ASSERT_TRUE(full.active());
        fits = Fncts::CanReplaceFileWith(file, bytes);
    }
    EXPECT_FALSE(fits);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.txt")});
}

// The new file keeps the old one's permissions unless others are asked for,
// and a link keeps leading to the file it named.
TEST_F(Replace, PermissionsAndLinks)
{
    // The bits of whoever runs the test are left out: they repeat the owner's.
    auto permissions = [this] {
        return QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, shared));
    // With no permissions given, the new file takes the old one's; given permissions replace them.
    ASSERT_TRUE(Fncts::ReplaceFileWith(file, "a"));
    EXPECT_EQ(permissions(), shared);
    ASSERT_TRUE(Fncts::ReplaceFileWith(file, "b", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString link = tmp.path() + QStringLiteral("/link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    // Replacing through a link writes the file it names; the link stays a link and list.txt gets
    // the new contents.
    ASSERT_TRUE(Fncts::ReplaceFileWith(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(), QByteArray("through the link"));
}

// How a traced run ended.
enum class Traced { Succeeded, Failed, Killed, Untraceable };

// Runs body in a child process halted at every entry to and exit from a
// system call; at each halt, atHalt looks at the files (nothing moves
// meanwhile) and tells whether to kill the child there.
Traced traceEachCall(const std::function<bool()> &body, const std::function<bool()> &atHalt)
{
    // The child asks to be traced and stops itself, so the parent can set options before body
    // runs; if tracing is refused it exits before stopping, which the first wait reports as
    // Untraceable.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        ::raise(SIGSTOP);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (child < 0)
        return Traced::Untraceable;
    if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return Traced::Untraceable;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    // Zero on the first resume swallows the child's own SIGSTOP.
    int passOn = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, child, nullptr, passOn);
        // The child has ended: exit status 0 is Succeeded, any other exit or a death by signal is
        // Failed.
        if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Traced::Succeeded : Traced::Failed;
        // A signal the child got (not a halt at a call) is delivered.
        passOn = WSTOPSIG(status) == (SIGTRAP | 0x80) ? 0 : WSTOPSIG(status);
        // The child is halted here, so the folder does not change while atHalt looks at it.
        if (atHalt()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return Traced::Killed;
        }
    }
}

int modeOf(const QString &path)
{
    struct stat st {};
    // lstat reads a link's own mode, not its target's; -1 when the entry is gone by the time it is
    // looked at.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Whatever the umask, the file a replace writes is at no moment visible
// beside the old one, nor open to anyone the old one is closed to: it is
// looked at between every two system calls of the replace.
TEST_F(Replace, NothingBesideTheFileIsVisibleOrMoreOpenAtAnyMoment)
{
    // Case one: old 0644, asked 0600, umask 022, so the result and the ceiling are 0600. Case two:
    // old 0644, nothing asked, umask 077, and the result must still be 0644 rather than the
    // umask's 0600.
    struct Case {
        const char *name;
        int oldMode;
        QFileDevice::Permissions asked; // none: the old file's
        mode_t umask;
        int mode; // the new file's, and the most it may ever have
    } const cases[] = {
        {"the preferences, their passwords the user's alone", 0644, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
         022, 0600},
        {"a list others may read, written under a stricter umask", 0644, {}, 077, 0644},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(c.oldMode)), 0);
        QStringList seen;
        int haltsBeside = 0; // halts at which the new file was there
        const Traced end = traceEachCall(
            [&] {
                ::umask(c.umask);
                return Fncts::ReplaceFileWith(file, bytes, c.asked);
            },
            [&] {
                for (const QString &name : folderEntries()) {
                    const int mode = modeOf(tmp.path() + u'/' + name);
                    // The file itself and entries already gone are not judged.
                    if (name == QLatin1String("list.txt") || mode < 0)
                        continue;
                    ++haltsBeside;
                    // Any entry beside the file must have a name starting with a dot and no mode
                    // bit outside the case's mode.
                    if (!name.startsWith(u'.'))
                        seen.append(QStringLiteral("visible: ") + name);
                    if (mode & ~c.mode)
                        seen.append(QStringLiteral("mode %1").arg(mode, 4, 8, QLatin1Char('0')));
                }
                return false;
            });
        if (end == Traced::Untraceable)
            GTEST_SKIP() << "a child process cannot be traced here";
        EXPECT_EQ(end, Traced::Succeeded);
        // The same finding repeats at many halts; one entry of each is enough.
        seen.removeDuplicates();
        EXPECT_EQ(seen, QStringList());
        // At least four halts with the new file present show that it was watched between its
        // creation and its rename.
        EXPECT_GE(haltsBeside, 4) << "the new file was looked at from its creation to its rename";
        EXPECT_EQ(contents(), bytes);
        EXPECT_EQ(modeOf(file), c.mode);
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.txt")});
    }
}

// A replace killed while it writes leaves the old file whole and its new
// bytes under a hidden name only, which the next start removes.
TEST_F(Replace, WhatAKilledReplaceLeftIsHiddenAndRemovedAtStart)
{
    QStringList besides;
    // The child is killed at the first halt where exactly one other entry exists and holds every
    // new byte, so the rename has not happened yet.
    const Traced end = traceEachCall([&] { return Fncts::ReplaceFileWith(file, bytes); },
                                     [&] {
                                         besides = folderEntries();
                                         besides.removeOne(QStringLiteral("list.txt"));
                                         // Killed once the new bytes are written.
                                         return besides.size() == 1
                                             && QFileInfo(tmp.path() + u'/' + besides[0]).size() == bytes.size();
                                     });
    if (end == Traced::Untraceable)
        GTEST_SKIP() << "a child process cannot be traced here";
    ASSERT_EQ(end, Traced::Killed);
    EXPECT_EQ(contents(), old);
    ASSERT_EQ(besides.size(), 1);
    // A leftover is named by a dot, the file's name, a dot, eight lowercase hex digits and ".new".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.list\\.txt\\.[0-9a-f]{8}\\.new$")).match(besides[0]).hasMatch())
        << besides[0].toStdString();

    Fncts::RemoveReplaceLeftovers(FileItem(tmp.path()));

    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("list.txt")});
    EXPECT_EQ(contents(), old);
}

// Only files a replace left are removed: not the user's files of like
// names, not a link or a folder of that name (nor what the link leads to),
// nothing below the folder.
TEST_F(Replace, OnlyWhatAReplaceLeftIsRemoved)
{
    // Three names of that form, each with a different file name, all to be removed.
    const QStringList leftovers = {QStringLiteral(".list.txt.0123abcd.new"),
                                   QStringLiteral(".Quillamorant Prefs.txt.ffffffff.new"),
                                   QStringLiteral(".Historic Removed Mess.txt.00000000.new")};
    // Each name breaks the form in one way: no leading dot, seven hex digits, uppercase hex, nine
    // digits, a trailing tilde, ".old", two leading dots, no file name, a dash before the digits.
    const QStringList files = {QStringLiteral("list.txt.0123abcd.new"),  QStringLiteral(".list.txt.0123abc.new"),
                               QStringLiteral(".list.txt.0123ABCD.new"), QStringLiteral(".list.txt.0123abcd0.new"),
                               QStringLiteral(".list.txt.0123abcd.new~"), QStringLiteral(".list.txt.0123abcd.old"),
                               QStringLiteral("..list.txt.0123abcd.new"), QStringLiteral(".0123abcd.new"),
                               QStringLiteral(".list.txt-0123abcd.new")};
    for (const QString &name : leftovers + files) {
        QFile f(tmp.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept?");
    }
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral(".folder.0123abcd.new")));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("sub")));
    const QString below = QStringLiteral("sub/.list.txt.0123abcd.new");
    ASSERT_TRUE(QFile(tmp.path() + u'/' + below).open(QIODevice::WriteOnly));
    // A link with a leftover's name points at list.txt; neither the link nor list.txt may be
    // touched.
    ASSERT_TRUE(QFile::link(file, tmp.path() + QStringLiteral("/.link.0123abcd.new")));

    Fncts::RemoveReplaceLeftovers(FileItem(tmp.path()));

    QStringList kept = files + QStringList{QStringLiteral("list.txt"), QStringLiteral(".folder.0123abcd.new"),
                                           QStringLiteral("sub"), QStringLiteral(".link.0123abcd.new")};
    kept.sort();
    QStringList left = folderEntries();
    left.sort();
    EXPECT_EQ(left, kept);
    EXPECT_TRUE(QFile::exists(tmp.path() + u'/' + below));
    EXPECT_EQ(contents(), old);
}

// The folder is read-only, so no new file can be made beside list.txt and the replace fails with
// the old contents kept.
TEST_F(Replace, AFolderWhereNothingCanBeCreatedLeavesTheOldFileWhole)
{
    if (runningAsRoot())
        GTEST_SKIP() << "file permissions do not bind the super-user";
    // The file itself stays writable: only a write beside it is refused.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool replaced = Fncts::ReplaceFileWith(file, bytes);
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(contents(), old);
}

} // namespace
