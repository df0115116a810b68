/*
 * Tests how Fncts::ChoixDossPref picks the preferences folder for a program folder, and what
 * store::DossierPrefResolu resolves the choice to. The candidates are a portable folder beside the
 * program, a link beside it, or else a per-user folder under XDG_DATA_HOME. Further tests check
 * that the per-user folder is made empty and owner-only, and that store::ReportNoDataFolder beeps,
 * shows one stop dialog with a single button, clears DossierPref and sets DrapMenu. The fixture
 * builds a temporary tree and resets both globals in TearDown, since the code under test writes
 * them.
 */
#include "store/DataFolder.h"

#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ScopedEnv.h"
#include "support/VirtualClock.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::FileItem;

namespace {

// A program folder and an application-data folder (XDG_DATA_HOME) in a
// temporary folder; the globals the choice sets are put back afterwards.
class DataFolderChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // Canonical paths let expected paths compare equal to resolved ones even when the
        // temporary folder's path runs through a symbolic link.
        base = QDir(tmp.path()).canonicalPath();
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("elsewhere")));
        // Points the per-user location into the temporary tree; home/share itself is not created
        // here.
        dataHome.set(QFile::encodeName(at("home/share")));
    }
    void TearDown() override
    {
        // ChoixDossPref and ReportNoDataFolder write these globals, so the next test starts from a
        // null DossierPref and DrapMenu false.
        Fncts::DossierPref = FileItem();
        Fncts::DrapMenu = false;
    }

    QString at(const QString &rel) const { return base + u'/' + rel; }
    QString perUser() const { return at(QStringLiteral("home/share/fr.Samvik.Quillamorant Datas")); }

    QTemporaryDir tmp;
    QString base;
    testsupport::ScopedEnv dataHome{"XDG_DATA_HOME"};
};

TEST_F(DataFolderChoice, PlacesInOrder)
{
    enum Kind { Folder, File, LinkToFolder, LinkToFile, Dangling, LinkToItself };
    struct Item {
        const char *name;
        Kind kind;
    };
    struct Case {
        const char *title;
        QList<Item> beside; // items beside the program
        // The empty string stands for the per-user folder.
        const char *chosen; // DossierPref, relative to the temporary folder; "" for the per-user folder
        // The path DossierPrefResolu should give, with a link followed to its target; the empty
        // string again means the per-user folder.
        const char *resolved;
    };
    const Case cases[] = {
        {"portable folder", {{"QuillamorantPrefs", Folder}}, "prog/QuillamorantPrefs", "prog/QuillamorantPrefs"},
        {"portable folder wins over the link",
         {{"QuillamorantPrefs", Folder}, {"QuillamorantPrefs.lnk", LinkToFolder}},
         "prog/QuillamorantPrefs", "prog/QuillamorantPrefs"},
        {"portable folder as a link", {{"QuillamorantPrefs", LinkToFolder}}, "prog/QuillamorantPrefs", "elsewhere/data"},
        {"portable link kept as the link", {{"QuillamorantPrefs.lnk", LinkToFolder}}, "prog/QuillamorantPrefs.lnk",
         "elsewhere/data"},
        {"a file of the folder's name rules the link out",
         {{"QuillamorantPrefs", File}, {"QuillamorantPrefs.lnk", LinkToFolder}}, "", ""},
        {"a dangling portable folder link rules the link out",
         {{"QuillamorantPrefs", Dangling}, {"QuillamorantPrefs.lnk", LinkToFolder}}, "", ""},
        {"link to a file", {{"QuillamorantPrefs.lnk", LinkToFile}}, "", ""},
        {"link to nothing", {{"QuillamorantPrefs.lnk", Dangling}}, "", ""},
        {"link to itself", {{"QuillamorantPrefs.lnk", LinkToItself}}, "", ""},
        {"nothing beside the program", {}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir caseDir;
        // Each case gets its own temporary folder and rebases base, so items made for one case
        // cannot sway the next.
        base = QDir(caseDir.path()).canonicalPath();
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("prog")));
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("elsewhere/data")));
        // Target for LinkToFile; opening for writing creates it empty.
        QFile(at(QStringLiteral("elsewhere/file"))).open(QIODevice::WriteOnly);
        // Re-pointed at this case's tree, because the fixture pointed it at the fixture's folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(at(QStringLiteral("home/share"))));
        for (const Item &item : c.beside) {
            const QString path = at(QStringLiteral("prog/") + QString::fromUtf8(item.name));
            switch (item.kind) {
            case Folder: ASSERT_TRUE(QDir().mkdir(path)); break;
            case File: ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); break;
            case LinkToFolder: ASSERT_TRUE(QFile::link(at(QStringLiteral("elsewhere/data")), path)); break;
            case LinkToFile: ASSERT_TRUE(QFile::link(at(QStringLiteral("elsewhere/file")), path)); break;
            // elsewhere/none is never created, so this link dangles.
            case Dangling: ASSERT_TRUE(QFile::link(at(QStringLiteral("elsewhere/none")), path)); break;
            // A link naming itself, a loop that cannot resolve to anything.
            case LinkToItself: ASSERT_TRUE(QFile::link(path, path)); break;
            }
        }

        // For the case "portable folder as a link", prog/QuillamorantPrefs is a link to
        // elsewhere/data: the chosen path stays the link's own path, while the resolved path
        // becomes elsewhere/data.
        ASSERT_TRUE(Fncts::ChoixDossPref(FileItem(at(QStringLiteral("prog")))));
        const QString chosen = *c.chosen ? at(QString::fromUtf8(c.chosen)) : perUser();
        const QString resolved = *c.resolved ? at(QString::fromUtf8(c.resolved)) : perUser();
        EXPECT_EQ(Fncts::DossierPref.path(), chosen);
        EXPECT_EQ(store::DossierPrefResolu().path(), resolved);
        // The per-user folder is made only when it is the one chosen.
        EXPECT_EQ(QFileInfo::exists(perUser()), !*c.chosen);
    }
}

TEST_F(DataFolderChoice, PerUserFolderIsMadeEmptyAndPrivate)
{
    ASSERT_TRUE(Fncts::ChoixDossPref(FileItem(at(QStringLiteral("prog")))));
    EXPECT_EQ(Fncts::DossierPref.path(), perUser());
    // Hidden is included so that even dot-files would make the folder count as non-empty.
    EXPECT_TRUE(QDir(perUser()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(perUser()).constData(), &st), 0);
    // Only the permission bits are kept, and 0700 means owner read, write and search with nothing
    // for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DataFolderChoice, FatalReportWhenThereIsNone)
{
    testsupport::ScopedVirtualClock clock;
    // The captures record beeps and dialog requests, so the test can count and inspect them.
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs({1});
    // Set to a non-null value first, so the later null check shows that the report clears it.
    Fncts::DossierPref = FileItem(at(QStringLiteral("prog")));
    store::ReportNoDataFolder();
    EXPECT_EQ(beeps.count(), 1);
    ASSERT_EQ(dialogs.requests.size(), 1);
    const Fncts::DialogBoxRequest &box = dialogs.requests.first();
    EXPECT_EQ(box.message, QStringLiteral("Error ! Please contact the authors.\n \nImpossible to create the Preferences folder."));
    EXPECT_EQ(box.actionCaption, QStringLiteral("Quitter"));
    // With no cancel or alternate caption, the dialog offers only the quit action.
    EXPECT_TRUE(box.cancelCaption.isEmpty());
    EXPECT_TRUE(box.alternateCaption.isEmpty());
    EXPECT_EQ(box.iconKind, Fncts::DialogIcon::Stop);
    EXPECT_TRUE(Fncts::DossierPref.isNull());
    EXPECT_TRUE(Fncts::DrapMenu);
}

} // namespace
