// The mail application's path forms and its start without a shell, and the
// selection questions of the marker buttons and the reply.
#include "mainwindow/Lifecycle.h"
#include "mainwindow/MailApp.h"
#include "mainwindow/MainWindowFakes.h"
#include "model/MessageList.h"
#include "toolkit/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <optional>

namespace {

// Writes bytes to path, adding the owner's execute bit if asked. A failed open stops only this
// helper, since a gtest ASSERT returns from the enclosing function.
void writeFile(const QString &path, const QByteArray &bytes, bool executable)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// FaireMailAppPath stores a chosen path inside the applications folder as ':' plus its relative
// part, and turns such a stored form back into a full path. Paths outside the folder, or with no
// folder given, pass unchanged.
TEST(MailAppLife, StoredAndAbsoluteForms)
{
    const QString apps = QStringLiteral("/usr/share/applications/");
    struct Case {
        const char *name;
        QString argument;
        QString stored;
        QString folder;
        QString result;
    };
    // The folder here ends with a slash, and the expected full path is that folder followed by the
    // part after ':'.
    const Case cases[] = {
        {"inside the folder: stored with ':'", QStringLiteral("/usr/share/applications/Mailer/mailer.desktop"), {},
         apps, QStringLiteral(":Mailer/mailer.desktop")},
        {"outside the folder: unchanged", QStringLiteral("/opt/mail/bin/mail"), {}, apps,
         QStringLiteral("/opt/mail/bin/mail")},
        {"no applications folder: unchanged", QStringLiteral("/usr/share/applications/m.desktop"), {}, QString(),
         QStringLiteral("/usr/share/applications/m.desktop")},
        {"the stored form back to the full path", {}, QStringLiteral(":Mailer/mailer.desktop"), apps,
         QStringLiteral("/usr/share/applications/Mailer/mailer.desktop")},
        {"a stored absolute path", {}, QStringLiteral("/opt/mail/bin/mail"), apps, QStringLiteral("/opt/mail/bin/mail")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mainwindow::FaireMailAppPath(c.argument, c.stored, c.folder), c.result);
    }
}

// The stored default reads as the desktop's own mail application: the entry
// GIO names (xdg-utils when GIO cannot answer), found in the applications folders and
// shown by its name; nothing when the desktop names none. Both tools are
// fakes on PATH that answer only to the exact arguments, and the GIO one
// translates its answer unless asked not to.
TEST(MailAppLife, TheStoredDefaultIsTheDesktopsMailApplication)
{
    QTemporaryDir dir;
    const QString bin = dir.path() + QStringLiteral("/bin");
    const QString apps = dir.path() + QStringLiteral("/data/applications");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(apps + QStringLiteral("/vendor")));
    // Only Name in the [Desktop Entry] group counts: the localized Name[fr] and the action group's
    // Name are passed over. Blanks around '=' are accepted, so the shown name is "Mailer Deluxe".
    writeFile(apps + QStringLiteral("/mailer.desktop"),
          "[Desktop Entry]\nName[fr]=Courrier\nName = Mailer Deluxe\nExec=mailer %u\n[Desktop Action New]\nName=New\n",
          false);
    // This entry's only Name lies outside [Desktop Entry], so it has no name and the field shows
    // its file name.
    writeFile(apps + QStringLiteral("/vendor/post.desktop"), "[Other]\nName=Wrong\n[Desktop Entry]\nExec=post\n", false);

    // The fake gio exits 3 unless it is called as "gio mime x-scheme-handler/mailto". It gives the
    // expected answer only when LC_ALL is C and names another entry otherwise, so a passing case
    // shows that the code runs it under that locale.
    auto gio = [](const char *answer) {
        return QByteArray("#!/bin/sh\n[ \"$#\" = 2 ] && [ \"$1\" = mime ] && [ \"$2\" = x-scheme-handler/mailto ] || exit 3\n"
                          "if [ \"$LC_ALL\" = C ]; then echo 'Registered applications:'; echo '")
            + answer + "'; else echo 'Application par défaut : faux.desktop'; fi\n";
    };
    // The fake xdg-mime answers only "query default x-scheme-handler/mailto" and echoes the entry
    // id it was given.
    auto xdgMime = [](const char *answer) {
        return QByteArray("#!/bin/sh\n[ \"$*\" = 'query default x-scheme-handler/mailto' ] || exit 3\necho '") + answer
            + "'\n";
    };
    struct Case {
        const char *name;
        QByteArray gio;     // empty: no such tool
        QByteArray xdgMime; // empty: no such tool
        QString entry;
        QString shown;
    };
    // The xdg-utils id vendor-post.desktop resolves to vendor/post.desktop. A GIO answer naming no
    // default ends the search without trying xdg-utils. Ids with no installed file, or climbing
    // out with '..', give nothing.
    const Case cases[] = {
        {"GIO names an installed entry", gio("Default application for ?x-scheme-handler/mailto?: mailer.desktop"),
         xdgMime("vendor-post.desktop"), apps + QStringLiteral("/mailer.desktop"), QStringLiteral("Mailer Deluxe")},
        {"GIO names none: xdg-utils is not asked", gio("No default applications for ?x-scheme-handler/mailto?"),
         xdgMime("mailer.desktop"), QString(), QString()},
        {"GIO fails, xdg-utils names one in a sub-folder, without a name", "#!/bin/sh\nexit 1\n",
         xdgMime("vendor-post.desktop"), apps + QStringLiteral("/vendor/post.desktop"), QStringLiteral("post.desktop")},
        {"only xdg-utils", {}, xdgMime("mailer.desktop"), apps + QStringLiteral("/mailer.desktop"),
         QStringLiteral("Mailer Deluxe")},
        {"an entry that is not installed", gio("Default application for ?x?: gone.desktop"), {}, QString(), QString()},
        {"a name that is no entry", {}, xdgMime("../../../etc/passwd"), QString(), QString()},
        {"no tool at all", {}, {}, QString(), QString()},
    };
    const QByteArray savedPath = qgetenv("PATH");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    // PATH holds only the fake tools, and XDG_DATA_DIRS points at a folder never created, so only
    // the temporary data/applications folder is searched.
    qputenv("PATH", bin.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (dir.path() + QStringLiteral("/none")).toLocal8Bit());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tools are removed before each case, so a tool written for an earlier case never
        // answers.
        QFile::remove(bin + QStringLiteral("/gio"));
        QFile::remove(bin + QStringLiteral("/xdg-mime"));
        if (!c.gio.isEmpty())
            writeFile(bin + QStringLiteral("/gio"), c.gio, true);
        if (!c.xdgMime.isEmpty())
            writeFile(bin + QStringLiteral("/xdg-mime"), c.xdgMime, true);
        // With this folder, ":Mail.app" is the stored default. It is read as the desktop's mail
        // application, not joined to the folder.
        EXPECT_EQ(mainwindow::FaireMailAppPath({}, QStringLiteral(":Mail.app"), QStringLiteral("/usr/share/applications")),
                  c.entry);
        EXPECT_EQ(mainwindow::mailAppFieldText(QStringLiteral(":Mail.app")), c.shown);
        // The start-up's form names the same, without waiting for the tools.
        QObject context;
        std::optional<QString> later;
        // The asynchronous form must not call back before it returns. The loop then pumps events
        // for up to 10 s until it does, and its text must match mailAppFieldText.
        mainwindow::askMailAppFieldText(QStringLiteral(":Mail.app"), &context,
                                        [&later](const QString &text) { later = text; });
        EXPECT_FALSE(later.has_value()) << "answered before the tools ran";
        QElapsedTimer waited;
        waited.start();
        while (!later && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(later, std::optional<QString>(c.shown));
    }
    // Any other stored path is shown as it is stored, whatever the desktop's.
    EXPECT_EQ(mainwindow::mailAppFieldText(QStringLiteral(":Mailer/mailer.desktop")),
              QStringLiteral(":Mailer/mailer.desktop"));
    QString atOnce;
    // For any other stored path the answer comes before the call returns, even with no context
    // object.
    mainwindow::askMailAppFieldText(QStringLiteral(":Mailer/mailer.desktop"), nullptr,
                                    [&atOnce](const QString &text) { atOnce = text; });
    EXPECT_EQ(atOnce, QStringLiteral(":Mailer/mailer.desktop"));
    // Restores the three variables saved above, so later tests see the real tools and folders.
    qputenv("PATH", savedPath);
    qputenv("XDG_DATA_HOME", savedHome);
    qputenv("XDG_DATA_DIRS", savedDirs);
}

TEST(MailAppLife, StartsWithoutAShell)
{
    QTemporaryDir dir;
    auto make = [&dir](const char *name, const QByteArray &bytes, bool executable) {
        const QString path = dir.path() + u'/' + QLatin1String(name);
        writeFile(path, bytes, executable);
        return platform::FileItem(path);
    };
    const platform::FileItem entry = make("mailer.desktop", "[Desktop Entry]\nExec=mailer\n", false);
    // Only the execute bit, not the extension, marks this file as a program.
    const platform::FileItem program = make("mailer; rm -rf ~", "#!/bin/sh\n", true);
    const platform::FileItem document = make("notes.txt", "text", false);

    QStringList started;
    // The recorder joins the program and its arguments with '|' and reports success.
    // setDetachedStarter returns the previous starter so it can be put back.
    const mainwindow::DetachedStarter previous =
        mainwindow::setDetachedStarter([&started](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments).join(u'|');
            return true;
        });
    mainwindowtest::ScopedDesktop desktop;

    // A desktop entry is started through "gio launch", an executable is started directly with no
    // arguments, and any other file goes to the desktop as a URL. A missing file returns false and
    // starts nothing.
    EXPECT_TRUE(mainwindow::openWithSystem(entry));
    EXPECT_TRUE(mainwindow::openWithSystem(program));
    EXPECT_TRUE(mainwindow::openWithSystem(document));
    EXPECT_FALSE(mainwindow::openWithSystem(platform::FileItem(dir.path() + QStringLiteral("/gone"))));
    // The starter is put back before the ASSERTs below, which may return early.
    mainwindow::setDetachedStarter(previous);

    ASSERT_EQ(started.size(), 2);
    // Only the ending is checked, so gio may be named by a full path.
    EXPECT_TRUE(started.at(0).endsWith(QStringLiteral("gio|launch|") + entry.path())) << started.at(0).toStdString();
    // The file name is one argument, never read by a shell.
    EXPECT_EQ(started.at(1), program.path());
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened.at(0), document.url());

    // The file dialog offers desktop entries and, for executables, any file.
    const QString filter = mainwindow::mailAppDialogFilter();
    EXPECT_TRUE(filter.contains(QStringLiteral("(*.desktop)"))) << filter.toStdString();
    EXPECT_TRUE(filter.endsWith(QStringLiteral(";;any (*)"))) << filter.toStdString();
    // QueApp accepts a .desktop file and an executable of any name, and refuses a plain document.
    EXPECT_TRUE(FileTypes::QueApp().accepts(entry.path()));
    EXPECT_TRUE(FileTypes::QueApp().accepts(program.path()));
    EXPECT_FALSE(FileTypes::QueApp().accepts(document.path()));
}

// SiLignesSel with exactlyOne false asks whether row lies in 0 to count − 1. With exactlyOne true
// it asks whether exactly one row is selected, and row is ignored.
TEST(MailAppLife, SelectionQuestions)
{
    MessageList list;
    for (int i = 0; i < 4; ++i)
        list.setCell(list.addRow(), MsgCol::No, QString::number(i + 1));
    struct Case {
        const char *name;
        QList<int> selected;
        int row;
        bool exactlyOne;
        bool answer;
    };
    const Case cases[] = {
        {"no selection", {}, -1, false, false},
        {"the row past the last", {}, 4, false, false},
        {"a valid row", {}, 3, false, true},
        {"none selected", {}, -1, true, false},
        {"one selected", {2}, -1, true, true},
        {"two selected", {0, 3}, -1, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row's selection is set in each case, so nothing carries over from the previous
        // case.
        for (int r = 0; r < list.rowCount(); ++r)
            list.setSelected(r, c.selected.contains(r));
        EXPECT_EQ(mainwindow::SiLignesSel(list, list.rowCount(), c.row, c.exactlyOne), c.answer);
    }
}

} // namespace
