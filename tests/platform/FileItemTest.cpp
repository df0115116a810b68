/*
 * Tests FileItem against a real temporary folder, rebuilt for each test, that holds a file, a
 * hidden file, a nested folder with a file, a link to that folder and a link to a missing target.
 * The tests check that child names cannot leave their folder and that listing returns hidden
 * entries and links in name order without following the links. They also check that links count as
 * folders only through isDirOrLinkToDir and resolve to canonical paths. Removing or renaming must
 * affect only the named item, and a new folder must get exactly the mode asked for.
 */
#include "platform/FileItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::FileItem;

namespace {

class FileItemTest : public ::testing::Test {
protected:
    // A failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = FileItem(tmp.path());
        touch(QStringLiteral("b.txt"));
        touch(QStringLiteral(".hidden"));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("dir/inner")));
        touch(QStringLiteral("dir/inner/keep.txt"));
        ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("dir")), tmp.filePath(QStringLiteral("a-link"))));
        // Nothing is ever created at "gone", so this link stays dangling.
        ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("gone")), tmp.filePath(QStringLiteral("dangling"))));
    }

    // An ASSERT inside this void helper returns only from touch, not from the caller.
    void touch(const QString &rel)
    {
        QFile f(tmp.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    QTemporaryDir tmp;
    FileItem root;
};

TEST_F(FileItemTest, ChildRefusesNamesThatLeaveTheFolder)
{
    const struct {
        const char *name;
        bool valid;
    } cases[] = {{"b.txt", true}, {".hidden", true}, {"", false}, {".", false}, {"..", false}, {"x/y", false}};
    for (const auto &c : cases) {
        const FileItem item = root.child(QString::fromUtf8(c.name));
        EXPECT_EQ(!item.isNull(), c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(item.parent(), root) << c.name;
        }
    }
    // At "/" the child path has no doubled slash, and the root has no parent.
    EXPECT_EQ(FileItem(QStringLiteral("/")).child(QStringLiteral("tmp")).path(), QStringLiteral("/tmp"));
    EXPECT_TRUE(FileItem(QStringLiteral("/")).parent().isNull());
}

TEST_F(FileItemTest, ChildrenListHiddenEntriesAndLinksWithoutEnteringThem)
{
    const auto entries = root.children();
    ASSERT_TRUE(entries.has_value());
    QStringList names;
    for (const FileItem &e : *entries)
        names.append(e.name());
    // ".hidden" sorts first because '.' comes before the letters.
    EXPECT_EQ(names, (QStringList{QStringLiteral(".hidden"), QStringLiteral("a-link"), QStringLiteral("b.txt"),
                                  QStringLiteral("dangling"), QStringLiteral("dir")}));

    // A file or a missing item gives no list at all, rather than an empty one.
    EXPECT_FALSE(root.child(QStringLiteral("b.txt")).children().has_value());
    EXPECT_FALSE(root.child(QStringLiteral("missing")).children().has_value());
}

TEST_F(FileItemTest, LinksAreNotFoldersAndResolveToTheirTarget)
{
    const FileItem link = root.child(QStringLiteral("a-link"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_FALSE(link.isDir());
    EXPECT_TRUE(link.isDirOrLinkToDir());
    // The comparison uses the canonical path because the temporary folder's own path may pass
    // through links.
    EXPECT_EQ(link.resolved(), FileItem(QDir(tmp.path()).canonicalPath() + QStringLiteral("/dir")));

    const FileItem dangling = root.child(QStringLiteral("dangling"));
    // exists() looks at the link itself, so a dangling link still exists even though it resolves
    // to nothing.
    EXPECT_TRUE(dangling.exists());
    EXPECT_TRUE(dangling.resolved().isNull());
}

TEST_F(FileItemTest, RemovingALinkToAFolderLeavesTheFolder)
{
    EXPECT_TRUE(root.child(QStringLiteral("a-link")).remove());
    EXPECT_FALSE(root.child(QStringLiteral("a-link")).exists());
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("dir/inner/keep.txt"))));

    EXPECT_TRUE(root.child(QStringLiteral("dangling")).remove());
    EXPECT_FALSE(root.child(QStringLiteral("dangling")).exists());

    // A folder that is not empty stays.
    EXPECT_FALSE(root.child(QStringLiteral("dir")).remove());
    EXPECT_TRUE(root.child(QStringLiteral("dir")).isDir());
}

TEST_F(FileItemTest, RenameNeverReplacesAnExistingItem)
{
    const FileItem b = root.child(QStringLiteral("b.txt"));
    // rename refuses any existing target, even a dangling link.
    EXPECT_FALSE(b.rename(QStringLiteral("dir")));
    EXPECT_FALSE(b.rename(QStringLiteral("dangling")));
    EXPECT_TRUE(b.exists());

    EXPECT_TRUE(root.child(QStringLiteral("dir")).rename(QStringLiteral("renamed")));
    EXPECT_TRUE(QFile::exists(tmp.filePath(QStringLiteral("renamed/inner/keep.txt"))));
    // A target that would leave the folder is refused, the same as with child names.
    EXPECT_FALSE(b.rename(QStringLiteral("../escaped")));
}

TEST_F(FileItemTest, CreateFolderUsesTheGivenPermissions)
{
    const FileItem made = root.child(QStringLiteral("private"));
    ASSERT_TRUE(made.createFolder(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made.path()).constData(), &st), 0);
    // The 07777 mask keeps the permission bits together with setuid, setgid and sticky, so the
    // mode must be exactly 0700.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    // A second attempt fails because the folder now exists.
    EXPECT_FALSE(made.createFolder(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

} // namespace
