/*
 * Tests the save and open dialog helpers in Fncts without a person at the screen. A runner
 * installed through dialogs::setRunner gets the QFileDialog in place of the user: it records in
 * Seen the folder, offered name, title, filters, modes, modality, parent and the two Fncts flags,
 * then accepts a chosen name or cancels. The fixture points HOME and XDG_CONFIG_HOME at a
 * temporary home, forces Qt's own widget dialogs, and puts the environment, the attribute and both
 * flags back in TearDown. The last test installs no runner and answers the dialog's own event loop
 * from a timer.
 */
#include "toolkit/ui/FileDialogs.h"

#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

using platform::FileItem;

// What the runner saw of the dialog while it was up.
struct Seen {
    // Absolute path of the dialog's directory() at the moment the runner ran.
    QString folder;
    // The file name a save dialog preselects, kept only when it lies in the shown folder; empty
    // for open dialogs or when nothing is preselected there.
    QString offeredName;
    QString title;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool modal = false;
    // Starts true because ChoiceCancelAndFlags expects false, so the check only passes if the
    // runner really ran and wrote it; modal above starts false for the same reason.
    bool hasParent = true;
    // Starts opposite to what ChoiceCancelAndFlags expects during the dialog, so a runner that
    // never ran fails the check.
    bool drapDiagBox = false;
    bool drapMenu = true;
};

// Restores a variable exactly: the saved bytes when it was set, otherwise removes it, so a
// variable missing before the test is not left behind set to an empty value.
void setEnv(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// Tells an unset variable from one set to nothing; qgetenv alone returns an empty array for both.
std::optional<QByteArray> env(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
}

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        savedHome_ = env("HOME");
        savedConfig_ = env("XDG_CONFIG_HOME");
        // Saved before any change so TearDown can put back each of the three variables as it was.
        savedDocuments_ = env("XDG_DOCUMENTS_DIR");
        // The documents folder is $HOME/Documents of a home of our own.
        home = tmp.filePath("home");
        // The .config folder must exist so TheDesktopsDocumentsFolderElseTheHomeFolder can write
        // user-dirs.dirs into it.
        QDir().mkpath(home + "/.config");
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        // With the variable unset, only user-dirs.dirs or the fallback decides the documents
        // folder.
        qunsetenv("XDG_DOCUMENTS_DIR");
        savedNative_ = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
        // Qt's own widget dialog is what the runner's dynamic_cast and RealEventLoop's
        // activeModalWidget lookup expect to find.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        savedMenu_ = Fncts::DrapMenu;
        savedDiag_ = Fncts::DrapDiagBox;

        folder = tmp.filePath("work");
        QDir().mkpath(folder);
        // Names chosen for the offered-name rules: a double extension, no extension, a name that
        // is only a leading dot and a word, and a trailing dot.
        for (const char *name : {"notes.txt", "archive.tar.gz", "noext", ".profile", "name."}) {
            QFile f(folder + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    void TearDown() override
    {
        // Clears the runner so a later test does not call a lambda that captured this destroyed
        // fixture.
        dialogs::setRunner({});
        setEnv("HOME", savedHome_);
        setEnv("XDG_CONFIG_HOME", savedConfig_);
        setEnv("XDG_DOCUMENTS_DIR", savedDocuments_);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, savedNative_);
        Fncts::DrapMenu = savedMenu_;
        Fncts::DrapDiagBox = savedDiag_;
    }

    // Records what the dialog shows, then chooses pick (a name in the
    // dialog's folder) or cancels when pick is null.
    void answerWith(const QString &pick)
    {
        // pick is captured by value, so each call of answerWith replaces the earlier runner with
        // its own answer.
        dialogs::setRunner([this, pick](QDialog &d) {
            auto &dialog = dynamic_cast<QFileDialog &>(d);
            seen.folder = dialog.directory().absolutePath();
            const QStringList selected = dialog.selectedFiles();
            seen.offeredName.clear();
            // Example: shown folder /t/work and first selected file /t/work/notes give offeredName
            // "notes"; a selection in another folder leaves it empty.
            if (dialog.acceptMode() == QFileDialog::AcceptSave && !selected.isEmpty()
                && QFileInfo(selected.first()).absolutePath() == seen.folder)
                seen.offeredName = QFileInfo(selected.first()).fileName();
            seen.title = dialog.windowTitle();
            seen.filters = dialog.nameFilters();
            seen.mode = dialog.acceptMode();
            seen.fileMode = dialog.fileMode();
            // Only ApplicationModal counts; a window-modal dialog would be recorded as not modal.
            seen.modal = dialog.windowModality() == Qt::ApplicationModal;
            seen.hasParent = dialog.parentWidget() != nullptr;
            // Read inside the runner, so these are the flag values while the dialog is up, not
            // before or after.
            seen.drapDiagBox = Fncts::DrapDiagBox;
            seen.drapMenu = Fncts::DrapMenu;
            if (pick.isNull()) {
                dialog.reject();
            } else {
                // A bare name is taken relative to the dialog's current folder.
                dialog.selectFile(pick);
                // QFileDialog declares accept() protected; the cast reaches QDialog's public
                // accept(), and the virtual call still runs the file dialog's own handling of the
                // selection.
                static_cast<QDialog &>(dialog).accept();
            }
        });
    }

    QTemporaryDir tmp;
    QString home;
    QString folder;
    Seen seen;

private:
    std::optional<QByteArray> savedHome_, savedConfig_, savedDocuments_;
    bool savedNative_ = false;
    bool savedMenu_ = false;
    bool savedDiag_ = false;
};

// Each case runs a save and then an open dialog, both cancelled, and checks the folder they start
// in and the name the save offers: a suggested name wins, otherwise the starting file's name with
// its last extension dropped ("archive.tar.gz" gives "archive.tar"), while "noext", ".profile" and
// "name." stay whole; a folder as the start offers nothing.
TEST_F(FileDialogsTest, FolderAndNameOffered)
{
    QDir().mkpath(home + "/Documents");
    const QString gone = folder + "/gone.log";
    const struct {
        QString initial; // empty: none
        QString suggested;
        QString folder;  // "<docs>" stands for the documents folder
        QString offered; // save dialog only
    } cases[] = {
        {"", "", "<docs>", ""},
        {"", "Log Quillamorant.txt", "<docs>", "Log Quillamorant.txt"},
        {folder, "", folder, ""},
        {folder, "Log Quillamorant.txt", folder, "Log Quillamorant.txt"},
        {folder + "/notes.txt", "", folder, "notes"},
        {folder + "/notes.txt", "Log Quillamorant.txt", folder, "Log Quillamorant.txt"},
        {folder + "/archive.tar.gz", "", folder, "archive.tar"},
        {folder + "/noext", "", folder, "noext"},
        {folder + "/.profile", "", folder, ".profile"},
        {folder + "/name.", "", folder, "name."},
        // The last export file may be gone: its folder is still used.
        {gone, "", folder, "gone"},
    };
    for (const auto &c : cases) {
        // An empty text stands for no starting item, a null FileItem.
        const FileItem initial = c.initial.isEmpty() ? FileItem() : FileItem(c.initial);
        const QString expectedFolder = c.folder == "<docs>" ? home + "/Documents" : c.folder;
        const std::string label = (c.initial + " | " + c.suggested).toStdString();

        answerWith(QString());
        // A cancelled dialog yields a null item.
        EXPECT_TRUE(Fncts::MyDialogSave(initial, "Enregistrer", "text (*.txt)", c.suggested).isNull()) << label;
        EXPECT_EQ(seen.folder, expectedFolder) << label;
        EXPECT_EQ(seen.offeredName, c.offered) << label;
        EXPECT_EQ(seen.mode, QFileDialog::AcceptSave);

        answerWith(QString());
        EXPECT_TRUE(Fncts::MyDialogLoad(initial, "Ouvrir", "any (*)").isNull()) << label;
        EXPECT_EQ(seen.folder, expectedFolder) << label;
        EXPECT_EQ(seen.mode, QFileDialog::AcceptOpen);
        // The open dialog must only let an existing file be chosen.
        EXPECT_EQ(seen.fileMode, QFileDialog::ExistingFile);
    }
}

// Without a starting item: the documents folder the desktop names (the
// XDG user folders), else the home folder; never the program's folder (a
// system folder full of executables) nor the working folder.
TEST_F(FileDialogsTest, TheDesktopsDocumentsFolderElseTheHomeFolder)
{
    // The working folder is moved into the test folder and put back by the guard, so a dialog that
    // started there would be caught: no expected value equals it.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder);
    const auto back = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    const struct {
        const char *name;
        const char *userDirs; // $XDG_CONFIG_HOME/user-dirs.dirs; null: none
        const char *made;     // a folder made in the home folder; null: none
        QString expected;
    } cases[] = {
        {"named by the desktop", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente", home + "/Dokumente"},
        {"named by the desktop, but not there", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", nullptr, home},
        {"no documents folder", nullptr, nullptr, home},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with neither the user-dirs.dirs file nor the named folder, whatever the
        // case before left.
        QFile::remove(home + "/.config/user-dirs.dirs");
        QDir(home + "/Dokumente").removeRecursively();
        if (c.userDirs) {
            QFile dirs(home + "/.config/user-dirs.dirs");
            ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
            dirs.write(c.userDirs);
        }
        if (c.made) {
            ASSERT_TRUE(QDir(home).mkdir(QString::fromUtf8(c.made)));
        }
        answerWith(QString());
        Fncts::MyDialogLoad(FileItem(), "Ouvrir", "");
        EXPECT_EQ(seen.folder, c.expected);
        answerWith(QString());
        Fncts::MyDialogSave(FileItem(), "Enregistrer", "", "Log Quillamorant.txt");
        EXPECT_EQ(seen.folder, c.expected);
    }
}

// For both starting values of DrapMenu: during the dialog DrapDiagBox is true and DrapMenu false;
// afterwards DrapMenu is back to its starting value and DrapDiagBox is false, whether the user
// chose or cancelled.
TEST_F(FileDialogsTest, ChoiceCancelAndFlags)
{
    const QString filter = FileTypes::QueText().filter();
    for (bool menuBefore : {true, false}) {
        Fncts::DrapMenu = menuBefore;
        answerWith("notes.txt");
        // A null parent gives a dialog with no parent that is application modal; choosing
        // "notes.txt" yields the full path in the starting folder.
        EXPECT_EQ(Fncts::MyDialogLoad(FileItem(folder), "Choisir", filter, nullptr, false),
                  FileItem(folder + "/notes.txt"));
        EXPECT_EQ(seen.title, "Choisir");
        EXPECT_EQ(seen.filters, QStringList{filter});
        EXPECT_TRUE(seen.modal);
        EXPECT_FALSE(seen.hasParent);
        EXPECT_TRUE(seen.drapDiagBox);
        EXPECT_FALSE(seen.drapMenu);
        EXPECT_EQ(Fncts::DrapMenu, menuBefore);
        EXPECT_FALSE(Fncts::DrapDiagBox);

        // A file to write need not exist.
        answerWith("Log Quillamorant.txt");
        EXPECT_EQ(Fncts::MyDialogSave(FileItem(folder), "Exporter", filter, "Log Quillamorant.txt"),
                  FileItem(folder + "/Log Quillamorant.txt"));
        EXPECT_EQ(Fncts::DrapMenu, menuBefore);

        answerWith(QString());
        EXPECT_TRUE(Fncts::MyDialogSave(FileItem(folder), "Exporter", filter, "x.txt").isNull());
        EXPECT_EQ(Fncts::DrapMenu, menuBefore);
        EXPECT_FALSE(Fncts::DrapDiagBox);
    }
}

// The flags are restored even when the dialog run ends in an exception, which the helper lets pass
// to its caller.
TEST_F(FileDialogsTest, FlagsComeBackWhenTheDialogThrows)
{
    Fncts::DrapMenu = true;
    dialogs::setRunner([](QDialog &) { throw std::runtime_error("dialog failed"); });
    EXPECT_THROW(Fncts::MyDialogLoad(FileItem(folder), "Ouvrir", ""), std::runtime_error);
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(Fncts::DrapDiagBox);
}

// A parent that was never shown is made visible before the dialog runs and stays visible
// afterwards.
TEST_F(FileDialogsTest, HiddenParentIsShownFirst)
{
    QWidget parent;
    bool visibleDuring = false;
    dialogs::setRunner([&](QDialog &d) {
        visibleDuring = parent.isVisible();
        d.reject();
    });
    Fncts::MyDialogLoad(FileItem(folder), "Ouvrir", "", &parent);
    EXPECT_TRUE(visibleDuring);
    EXPECT_TRUE(parent.isVisible());
}

// The dialog's own event loop, answered from a timer.
TEST_F(FileDialogsTest, RealEventLoop)
{
    // No runner is set here, as the fixture's TearDown leaves it, so the dialog runs its own event
    // loop; each zero-delay timer fires once that loop has started and the dialog is the active
    // modal widget.
    Fncts::DrapMenu = true;
    bool diagDuring = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        diagDuring = Fncts::DrapDiagBox;
        dialog->selectFile(folder + "/notes.txt");
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_EQ(Fncts::MyDialogLoad(FileItem(folder), "Ouvrir", "text (*.txt)"), FileItem(folder + "/notes.txt"));
    EXPECT_TRUE(diagDuring);

    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_TRUE(Fncts::MyDialogSave(FileItem(folder), "Exporter", "", "x.txt").isNull());
    EXPECT_TRUE(Fncts::DrapMenu);
    EXPECT_FALSE(Fncts::DrapDiagBox);
}

} // namespace
