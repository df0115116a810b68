/*
 * Gtest tests of the preferences store and of its value checks. Each test builds a fresh run
 * (settings, main-window model, fake windows and a PrefsStore), writes or fills a text file of
 * "key :@: value" lines in a temporary data folder, then calls PrefsCharger or PrefsSauver. It
 * checks the fields read back, the signals the fake windows recorded, the file's bytes and mode,
 * and the dialogs, beeps and error texts the capture helpers collected. SetUp points the global
 * data folder and desktop hook at test objects and TearDown puts them back. A later launch is
 * simulated by calling startRun again, since the store keeps state for one run, such as whether a
 * copy of the old file was already kept.
 */
#include "store/Prefs.h"

#include "mailtext/AppText.h"
#include "store/AppChecks.h"
#include "store/Scrambler.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "support/FullDisk.h"
#include "support/VirtualClock.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "support/TestData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>

using platform::FileItem;

namespace {

// The exact text ErrorCapture should hold after a failed load; compared whole, so any change to
// the message must be made here too.
const QString kReadError = QStringLiteral("Error ! Please contact the authors.\nPrefsCharger, problem while reading file!");
// The matching text for a failed save; several tests expect it once per failing save.
const QString kWriteError = QStringLiteral("Error ! Please contact the authors.\nPrefsSauver, problem while writing file!");

// The desktop's two answers, and what the load gives the windows through
// the state objects.
class FakeWindows : public QObject, public store::PrefsDesktop {
public:
    // Connects to the signals of the view states the store drives, and records each argument in a
    // public field so tests can see what a load asked the windows to do.
    explicit FakeWindows(AppSettings &app)
        : app_(app)
    {
        const MainWindowState &m = views.mainWindow;
        connect(&m, &MainWindowState::placeRequested, this, [this](const QRect &rect) { placed = rect; });
        // Stands in for restoring a minimised main window: it gives WinMainC a real size, which
        // SaveSideEffects then expects to find in the saved WinMain line as 640,480.
        connect(&m, &MainWindowState::restoreRequested, this, [this] {
            ++restores;
            app_.WinMainC.setSize({640, 480});
        });
        connect(&m, &MainWindowState::splitterRequested, this, [this](int y) { splitter = y; });
        connect(&m, &MainWindowState::volumeRequested, this, [this](int v) { volume = v; });
        const SatelliteState &s = views.satellites;
        connect(&s, &SatelliteState::detailsPlaceSet, this,
                [this](int left, int top) { detailsPlace = QPoint(left, top); });
        connect(&s, &SatelliteState::socketPlaceSet, this,
                [this](int left, int top) { socketPlace = QPoint(left, top); });
        connect(&s, &SatelliteState::detailsPlacement, this, [this](bool below) { detailsBelow = below; });
        connect(&s, &SatelliteState::socketPlacement, this, [this](bool below) { socketBelow = below; });
        connect(&s, &SatelliteState::showCounterRequested, this,
                [this](bool global) { counterWindows.append(global); });
    }
    // Counts calls so tests can check that a load makes exactly one early window check; startRun
    // rebuilds this object, so the count is per run.
    void CtrlFenetrOuv() override { ++earlyWindowChecks; }
    // Returns the area field, which tests change after startRun and before load to try other
    // screens.
    QRect mainScreenArea() const override { return area; }
    // Passed to the store as the main window's minimum; a stored width of 399 is below it, so the
    // load falls back to the default place.
    static QSize mainWindowMinimumSize() { return {400, 300}; }

    // Owned here; the store holds references to it, which is why startRun destroys the store
    // before this object.
    ViewStates views;
    // The main screen's available area.
    QRect area{0, 0, 1920, 1080};
    // The -1 values and empty optionals mean the matching signal never came; tests compare against
    // them to prove a place was not sent.
    int earlyWindowChecks = 0;
    QRect placed;
    int restores = 0;
    int splitter = -1;
    std::optional<QPoint> detailsPlace;
    std::optional<QPoint> socketPlace;
    std::optional<bool> detailsBelow;
    std::optional<bool> socketBelow;
    int volume = -1;
    // One entry per request to show the counter window, holding its global flag; an empty list
    // means it was never shown.
    QList<bool> counterWindows;

private:
    // Bound to the fixture's app member, which startRun assigns anew rather than replacing, so the
    // reference stays valid across runs.
    AppSettings &app_;
};

// Replaces the desktop hook so nothing is opened for real; only openUrl leaves a trace.
class FakeDesktop : public Fncts::Desktop {
public:
    void showInFileManager(const QUrl &, std::function<void()>) override {}
    // Records the URL and reports success; LegacyNotice counts the entries to see which dialog
    // answer opened a page.
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

// The fields of an account, for comparing whole accounts.
auto fields(const ParamCpte &a)
{
    // Ties references to every compared field, so == on two tuples compares accounts field by
    // field, NbMessage included.
    return std::tie(a.UserCpte, a.UserEmail, a.UserNameIn, a.UserPassIn, a.PassCrypt, a.ServerPOP, a.PortIn,
                    a.SecureSLin, a.SSLTypeIn, a.Include, a.UserNameOut, a.UserPassOut, a.ServerSMTP, a.PortOut,
                    a.SecureSLout, a.SSLTypeOut, a.ModeSMTP, a.AuthentifOut, a.SignaturEm, a.NbMessage);
}

// Used only in failure messages; joins the main fields with '|' so a mismatching account shows on
// one line.
QString dump(const ParamCpte &a)
{
    return QStringList{a.UserCpte, a.UserEmail, a.UserNameIn, a.ServerPOP, a.UserPassIn,
                       a.UserNameOut, a.ServerSMTP, a.UserPassOut, QString::number(a.PortIn),
                       QString::number(a.SSLTypeIn), QString::number(a.PortOut), QString::number(a.SSLTypeOut),
                       QString::number(a.ModeSMTP), a.SignaturEm}
        .join(u'|');
}

void expectSameAccounts(const AccountTable &got, const AccountTable &want)
{
    // A size mismatch ends only this helper, not the calling test, so later checks in the test
    // still run.
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_TRUE(fields(got[i]) == fields(want[i])) << i << ": " << dump(got[i]).toStdString() << "\n   want "
                                                       << dump(want[i]).toStdString();
}

// A fixture file of tests/store/data/; empty when it cannot be read.
QByteArray fixtureBytes(const char *name)
{
    // An empty result is the sign of a missing fixture, which is why callers assert the bytes are
    // not empty.
    QFile in(testsupport::testDataPath(QStringLiteral("store"), QString::fromUtf8(name)));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Returns empty bytes for a missing file, so a check that a kept copy equals some content also
// fails when the copy is absent.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Prefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder must exist before any path is built from it.
        ASSERT_TRUE(tmp.isValid());
        // The canonical path keeps names comparable with the paths the store reports, as in the
        // damaged-copy dialog whose explanation must end with the test's own path.
        folder = QDir(tmp.path()).canonicalPath() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(folder));
        // Set before startRun so the store reads and writes inside the temporary folder.
        Fncts::DossierPref = FileItem(folder);
        // Builds the encoding table first; a load clamps the stored history encoding to this
        // table's size.
        text.CreerEncodTab();
        // Keeps the previous hook so TearDown can put it back and later tests do not see this
        // fake.
        previousDesktop = Fncts::setDesktop(&desktop);
        startRun(today);
    }
    // Restores the globals a test or a load changes; a first-use load turns the help-tag flag on,
    // and it would leak into the next test otherwise.
    void TearDown() override
    {
        Fncts::setDesktop(previousDesktop);
        Fncts::DossierPref = FileItem();
        Fncts::AffHelpTag = false;
    }

    // A new run of the program: fresh settings, model, windows and store.
    void startRun(const QDateTime &start)
    {
        // The store goes first because it holds references to the fake windows' views and to the
        // windows themselves.
        store.reset();
        windows.reset();
        win = std::make_unique<WinMainModel>();
        // Reset to defaults, then given the run's start; a save writes that start as the launch
        // date and the next run reads it as the last launch.
        app = AppSettings{};
        app.DateDuJour = start;
        windows = std::make_unique<FakeWindows>(app);
        // The minimum size given here is what window places are checked against on load.
        store = std::make_unique<store::PrefsStore>(app, *win, text, windows->views, *windows,
                                                    FakeWindows::mainWindowMinimumSize());
    }

    QString prefsPath() const { return folder + QStringLiteral("/Quillamorant Prefs.txt"); }
    QString backupPath() const { return folder + QStringLiteral("/Quillamorant Prefs.txt.bak"); }
    // Overwrites the whole file so each case starts from exactly the given bytes.
    void writePrefs(const QByteArray &bytes)
    {
        QFile f(prefsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray readPrefs() const { return fileBytes(prefsPath()); }
    // Drops the empty piece after the final newline, so the count equals the number of lines
    // written.
    QStringList prefsLines() const
    {
        QStringList lines = QString::fromUtf8(readPrefs()).split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // PrefsCharger returns true for first use, when no account could be read.
    bool load() { return store->PrefsCharger(); }
    void save() { store->PrefsSauver(true); }

    // Settings, options and accounts that differ from every default.
    void fillState()
    {
        app.AutoCheckUpdt = true;
        app.HoteVerMaJ = QStringLiteral("updates.example.net:8443");
        Fncts::AffHelpTag = false;
        app.VolumeSon = 35;
        app.AppPassW = QStringLiteral("Lanç€ment pw");
        app.WMvisible = false;
        app.WinMainC = QRect(30, 40, 900, 700);
        app.WinLogC = QRect(-1, -1, 300, 200);
        app.WinMessC = QRect(5, 25, 510, 560);
        app.EmCcMoi = true;
        app.HistMaxTaille = 1500;
        app.HistEncIndex = 7;
        app.MailAppPath = QStringLiteral("/usr/bin/mail :@: client");
        app.WinCptMessGlobal = true;
        app.WinCpteMessC = QRect(100, 120, 220, 90);
        app.MotsGras = false;
        app.PasQuitQdClose = true;
        app.AutoActivWin = false;
        app.AutoHideWin = true;
        app.QueSiNouvMess = false;
        app.PasSuppSiIdDiff = false;
        // The satellite places callers set before a save; a later load sends them back through the
        // satellite signals the fake records.
        app.MemParamSauv = {QStringLiteral("True"), QStringLiteral("50,60,400,300"), QStringLiteral("-1,-1,380,260")};
        win->CheckBoxLappApPurge = true;
        win->CheckBoxRelApPurge = true;
        win->CheckBoxAutoRel = true;
        win->CheckBoxAutoPurg = true;
        win->CheckBoxVerifDest = false;
        // An empty value still gets its line, written as a key with nothing after the separator.
        win->EdFieldAutoRelDelai = QString();
        win->EditFieldNbLignCharg = QStringLiteral("350");
        win->PopupTailleTextListes = 5;
        win->PopupTailleTextEdField = 9;
        win->LBmessSortCol = 6;
        win->LBmessSortDirAsc = false;
        win->TabPanelMessFiltr = 1;
        win->StaticTextSep = 310;
        // Thirteen comma-separated widths; the bad-input case with twelve is rejected and the
        // default kept.
        win->LargColonnes = QStringLiteral("20,30,30,*,2*,2*,120,70,40,0,0,0,0");
        win->SegButtDetails = true;
        win->SegButtConnect = true;

        ParamCpte a;
        a.UserCpte = QStringLiteral("Anna");
        a.UserEmail = QStringLiteral("anna@x.org anna.b@x.org");
        a.UserNameIn = QStringLiteral("anna");
        a.UserPassIn = QStringLiteral("Pop Secret 1");
        a.PassCrypt = true;
        a.ServerPOP = QStringLiteral("pop.x.org");
        a.PortIn = 995;
        a.SecureSLin = true;
        a.SSLTypeIn = 5;
        a.UserNameOut = QStringLiteral("anna");
        a.UserPassOut = QStringLiteral("smtp sEcret");
        a.ServerSMTP = QStringLiteral("smtp.x.org");
        a.PortOut = 465;
        a.SecureSLout = true;
        a.SSLTypeOut = 4;
        a.ModeSMTP = 0;
        a.AuthentifOut = true;
        // Signatures end lines with CR LF, lone CR and lone LF in the three accounts, so the round
        // trip covers all three.
        a.SignaturEm = QStringLiteral("--\r\nAnna\r\n");
        ParamCpte b;
        b.UserCpte = QStringLiteral("Bob ☃");
        b.UserNameIn = QStringLiteral("bob");
        b.UserPassIn = QStringLiteral("pässwörd");
        b.ServerPOP = QStringLiteral("pop.y.org");
        b.Include = false;
        b.SignaturEm = QStringLiteral("line 1\rline 2");
        ParamCpte c;
        c.UserCpte = QStringLiteral("Carl");
        c.UserNameIn = QStringLiteral("carl");
        c.ServerPOP = QStringLiteral("pop.z.org");
        c.SignaturEm = QStringLiteral("a\nb");
        win->accounts = {a, b, c};
    }

    // The fixed start of every run unless a test passes another; saves write it as the launch date
    // line.
    const QDateTime today{QDate(2024, 3, 5), QTime(9, 7, 3)};
    QTemporaryDir tmp;
    QString folder;
    AppText text;
    AppSettings app;
    std::unique_ptr<WinMainModel> win;
    std::unique_ptr<FakeWindows> windows;
    std::unique_ptr<store::PrefsStore> store;
    FakeDesktop desktop;
    Fncts::Desktop *previousDesktop = nullptr;
    // Lives for the whole test so every run and save sees the same virtual clock.
    testsupport::ScopedVirtualClock clock;
    // Counts beeps across all runs of a test; tests expect three per error text and one per damage
    // dialog.
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
};

TEST_F(Prefs, NoFileOrNothingUsableIsFirstUse)
{
    // A missing file, an empty one, blank lines of mixed ends, lines with no usable key, and an
    // account block without its end line.
    const std::optional<QByteArray> files[] = {std::nullopt, QByteArray(), QByteArray("\n\n\r\n"),
                                               QByteArray("no separator here\nUnknown Key :@: 1\n"),
                                               // A block without its end line.
                                               QByteArray("Nom Compte :@: Lost\nPort Email :@: 995\n")};
    // The three files with lines that a cut program file could be are
    // kept and told of, not the empty one.
    testsupport::DialogCapture dialogs;
    for (const auto &file : files) {
        // The loop reuses one path, so the previous case's file must go before a missing file can
        // be tried.
        QFile::remove(prefsPath());
        if (file)
            writePrefs(*file);
        startRun(today);
        // A first-use load sets this flag, so it is cleared before each load to show the load sets
        // it again.
        Fncts::AffHelpTag = false;
        const bool firstUse = load();
        EXPECT_TRUE(firstUse);
        AccountTable want{ParamCpte{}};
        // Only the unterminated block supplies values; its name and port are still taken into the
        // one account.
        if (file && file->startsWith("Nom Compte")) {
            want[0].UserCpte = QStringLiteral("Lost");
            want[0].PortIn = 995;
        }
        expectSameAccounts(win->accounts, want);
        const ParamCpte &a = win->accounts[0];
        // Outside that case the account has the default name and POP3 port.
        if (want[0].UserCpte != QStringLiteral("Lost")) {
            EXPECT_EQ(a.UserCpte, QStringLiteral("Compte par défaut"));
            EXPECT_EQ(a.PortIn, 110);
        }
        EXPECT_EQ(a.SignaturEm, QStringLiteral("--\nSent from Quillamorant"));
        EXPECT_TRUE(a.UserEmail.contains(QStringLiteral("@example.")));
        EXPECT_EQ(std::tie(a.SecureSLin, a.SSLTypeIn, a.Include, a.SecureSLout, a.SSLTypeOut, a.ModeSMTP, a.AuthentifOut),
                  std::make_tuple(false, 1, true, false, 1, 1, false));
        EXPECT_EQ(a.PortOut, 25);
        EXPECT_TRUE(a.UserNameOut.isEmpty() && a.ServerSMTP.isEmpty() && a.UserPassIn.isEmpty() && a.UserPassOut.isEmpty());
        EXPECT_EQ(a.NbMessage, -1);
        EXPECT_TRUE(Fncts::AffHelpTag);
        EXPECT_EQ(app.VolumeSon, 80);
        EXPECT_EQ(windows->volume, 80);
        // The default main window place; the fake area of 1920 x 1080 holds it, so it is used and
        // sent as is.
        EXPECT_EQ(app.WinMainC, QRect(10, 60, 700, 600));
        EXPECT_EQ(windows->placed, QRect(10, 60, 700, 600));
        EXPECT_EQ(app.DateDerLaunch, today);
        EXPECT_TRUE(app.AppPassW.isEmpty());
        EXPECT_EQ(windows->earlyWindowChecks, 1);
        // With no stored separator position the splitter still gets a place.
        EXPECT_EQ(windows->splitter, 249);
        EXPECT_EQ(windows->detailsBelow, true);
        EXPECT_EQ(windows->socketBelow, true);
        EXPECT_TRUE(windows->counterWindows.isEmpty());
    }
    EXPECT_TRUE(errors.texts.isEmpty());
    // Only the three files whose lines could come from a cut file raise a dialog; a missing or
    // empty file is plain first use.
    EXPECT_EQ(dialogs.requests.size(), 3);
    // One beep per dialog and no error texts, so reading none of these counts as no failure.
    EXPECT_EQ(beeps.count(), 3);
}

TEST_F(Prefs, RoundTripWithSeveralAccounts)
{
    fillState();
    // The last export: a path with the separator in it is read back whole.
    const QString exported = QDir(tmp.path()).canonicalPath() + QStringLiteral("/export :@: x.txt");
    // The export file must exist; a save writes the line empty when the file is gone.
    ASSERT_TRUE(QFile(exported).open(QIODevice::WriteOnly));
    app.FichLog = FileItem(exported);
    // Copies taken before the save, since comparisons after the reload need the values as they
    // were set.
    const AppSettings saved = app;
    const AccountTable accounts = win->accounts;
    const QString launchPw = app.AppPassW;
    save();

    // 45 settings, the two store lines, 17 keys and an end line per account.
    const QStringList lines = prefsLines();
    // 45 settings, 2 store lines, then 17 keys and an end line per account: 47 + 18 * 3 = 101
    // lines.
    EXPECT_EQ(lines.size(), 47 + 18 * 3);
    EXPECT_EQ(lines.first(), QStringLiteral("Date Launch :@: 2024-03-05 09:07:03"));
    EXPECT_EQ(lines.last(), QStringLiteral("@##@ @##@ @##@ @##@ @##@ @##@ :@: @##@"));
    // Each CR LF pair in a value is written as one TAB, so the two line ends give two TABs.
    EXPECT_TRUE(lines.contains(QStringLiteral("Signature Email :@: --\tAnna\t")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Signature Email :@: line 1\tline 2")));
    // Sort column and direction share one line, joined by a TAB.
    EXPECT_TRUE(lines.contains(QStringLiteral("Tri ListeMess Col et Dir apres Rel :@: 6\tFalse")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Delai Tempo :@: ")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Fenetre WinLog :@: -1,-1,300,200")));
    // Passwords never stand in the file as typed.
    const QString all = lines.join(u'\n');
    for (const QString &secret : {launchPw, accounts[0].UserPassIn, accounts[0].UserPassOut, accounts[1].UserPassIn})
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();

    // A day later, so the launch date read back is the previous run's start, not this run's.
    startRun(today.addDays(1));
    EXPECT_FALSE(load());
    // Signatures come back with a LF for each TAB, so the CR LF and lone CR ends both return as
    // LF.
    AccountTable want = accounts;
    want[0].SignaturEm = QStringLiteral("--\nAnna\n");
    want[1].SignaturEm = QStringLiteral("line 1\nline 2");
    expectSameAccounts(win->accounts, want);
    EXPECT_EQ(app.AppPassW, launchPw);
    EXPECT_EQ(app.DateDerLaunch, today);
    EXPECT_EQ(app.AutoCheckUpdt, true);
    EXPECT_EQ(app.HoteVerMaJ, QStringLiteral("updates.example.net:8443"));
    // Never set in fillState, so it returns as the default update path.
    EXPECT_EQ(app.CheminVerMaJ, QString::fromUtf16(kDefaultUpdatePath));
    EXPECT_FALSE(Fncts::AffHelpTag);
    EXPECT_EQ(app.VolumeSon, 35);
    EXPECT_EQ(windows->volume, 35);
    EXPECT_EQ(app.WMvisible, false);
    EXPECT_EQ(app.WinMainC, saved.WinMainC);
    EXPECT_EQ(windows->placed, saved.WinMainC);
    EXPECT_EQ(app.WinLogC, saved.WinLogC);
    EXPECT_EQ(app.WinMessC, saved.WinMessC);
    EXPECT_EQ(app.EmCcMoi, true);
    EXPECT_EQ(app.FichLog, FileItem(exported));
    EXPECT_EQ(app.HistMaxTaille, 1500);
    EXPECT_EQ(app.HistEncIndex, 7);
    EXPECT_EQ(app.MailAppPath, saved.MailAppPath);
    EXPECT_EQ(app.WinCptMessGlobal, true);
    EXPECT_EQ(app.WinCpteMessC, saved.WinCpteMessC);
    EXPECT_EQ(app.MotsGras, false);
    EXPECT_EQ(app.PasQuitQdClose, true);
    EXPECT_EQ(app.AutoActivWin, false);
    EXPECT_EQ(app.AutoHideWin, true);
    EXPECT_EQ(app.QueSiNouvMess, false);
    EXPECT_EQ(app.PasSuppSiIdDiff, false);
    EXPECT_EQ(win->CheckBoxLappApPurge, true);
    EXPECT_EQ(win->CheckBoxRelApPurge, true);
    EXPECT_EQ(win->CheckBoxAutoRel, true);
    EXPECT_EQ(win->CheckBoxAutoPurg, true);
    EXPECT_EQ(win->CheckBoxVerifDest, false);
    EXPECT_EQ(win->EdFieldAutoRelDelai, QString());
    EXPECT_EQ(win->EditFieldNbLignCharg, QStringLiteral("350"));
    EXPECT_EQ(win->PopupTailleTextListes, 5);
    EXPECT_EQ(win->PopupTailleTextEdField, 9);
    EXPECT_EQ(win->LBmessSortCol, 6);
    EXPECT_EQ(win->LBmessSortDirAsc, false);
    EXPECT_EQ(win->TabPanelMessFiltr, 1);
    EXPECT_EQ(win->StaticTextSep, 310);
    // The separator value read from the file is also sent to the window as the splitter position.
    EXPECT_EQ(windows->splitter, 310);
    EXPECT_EQ(win->LargColonnes, QStringLiteral("20,30,30,*,2*,2*,120,70,40,0,0,0,0"));
    EXPECT_EQ(win->SegButtDetails, true);
    EXPECT_EQ(win->SegButtConnect, true);
    // The windows' places: read ones are kept, the counter window is shown.
    EXPECT_EQ(windows->detailsPlace, QPoint(50, 60));
    EXPECT_EQ(windows->socketPlace, QPoint(-1, -1));
    EXPECT_EQ(windows->detailsBelow, false);
    EXPECT_EQ(windows->socketBelow, false);
    EXPECT_EQ(windows->counterWindows, QList<bool>{true});
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(Prefs, SavedFileComesBackByteIdentical)
{
    // A file saved by this program, so writing it back must give the same bytes.
    const QByteArray original = fixtureBytes("prefs-three-accounts.txt");
    ASSERT_FALSE(original.isEmpty());
    writePrefs(original);
    // The run that loads it starts at the moment the file names.
    startRun(QDateTime::fromString(QString::fromUtf8(original.mid(16, 19)), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    ASSERT_FALSE(load());
    EXPECT_EQ(app.AppPassW, QStringLiteral("Lanç€ment pw"));
    ASSERT_EQ(win->accounts.size(), 3);
    EXPECT_EQ(win->accounts[1].UserPassIn, QStringLiteral("pässwörd"));
    // What the callers put in before a save: the places of the windows.
    app.MemParamSauv = {QStringLiteral("True"), QStringLiteral("50,60,400,300"), QStringLiteral("-1,-1,380,260")};
    save();
    EXPECT_EQ(readPrefs(), original);
}

// Fills only the name and both login sides; everything else keeps its default.
ParamCpte withCredentials(const QString &name, const QString &userIn, const QString &serverIn, const QString &passIn,
                          const QString &userOut, const QString &serverOut, const QString &passOut)
{
    ParamCpte a;
    a.UserCpte = name;
    a.UserNameIn = userIn;
    a.ServerPOP = serverIn;
    a.UserPassIn = passIn;
    a.UserNameOut = userOut;
    a.ServerSMTP = serverOut;
    a.UserPassOut = passOut;
    return a;
}

// Thirty accounts on one server whose user names differ only in letter
// case; the even ones log in to SMTP as to POP3, the odd ones all share one
// SMTP login. Every password is different.
AccountTable manyAccountsSharingLogins()
{
    // Bits 0 to 4 of i upper-case the matching letter of the five-letter base, so each of the 30
    // names differs: for example, i = 5 sets bits 0 and 2 and gives "LoGin".
    AccountTable t;
    const QString base = QStringLiteral("login");
    for (int i = 0; i < 30; ++i) {
        QString user = base;
        for (int b = 0; b < base.size(); ++b) {
            if (i & (1 << b))
                user[b] = user[b].toUpper();
        }
        // Even accounts log in to SMTP with their POP3 user and server; odd ones share one SMTP
        // user and server.
        const bool even = i % 2 == 0;
        t.append(withCredentials(QStringLiteral("Account %1").arg(i), user, QStringLiteral("pop.shared.org"),
                                 QStringLiteral("pop pw %1").arg(i), even ? user : QStringLiteral("relay"),
                                 even ? QStringLiteral("pop.shared.org") : QStringLiteral("smtp.shared.org"),
                                 QStringLiteral("smtp pw %1").arg(i)));
    }
    return t;
}

TEST_F(Prefs, EveryAccountSideGetsItsOwnPasswordBack)
{
    struct Case {
        const char *name;
        AccountTable accounts;
        // What the user changed by hand in the saved file before the load.
        std::function<void(QByteArray &)> handEdit;
    };
    auto acc = [](const char *name, const char *userIn, const char *serverIn, const char *passIn, const char *userOut,
                  const char *serverOut, const char *passOut) {
        return withCredentials(QString::fromUtf8(name), QString::fromUtf8(userIn), QString::fromUtf8(serverIn),
                               QString::fromUtf8(passIn), QString::fromUtf8(userOut), QString::fromUtf8(serverOut),
                               QString::fromUtf8(passOut));
    };
    // Each case is saved, optionally edited, then loaded twice; the expected accounts are always
    // the ones saved.
    const Case cases[] = {
        {"the POP3 and SMTP sides of one account use one user on one server",
         {acc("Ann", "ann", "mail.x.org", "pop secret", "ann", "mail.x.org", "smtp secret"),
          acc("Eve", "eve", "mail.x.org", "eve in", "eve", "smtp.x.org", "eve out")},
         {}},
        {"Bob and bob on one server",
         {acc("Bob", "Bob", "pop.y.org", "Bob's", "Bob", "smtp.y.org", "Bob's out"),
          acc("bob", "bob", "pop.y.org", "bob's", "BOB", "SMTP.y.org", "bob's out")},
         {}},
        {"a TAB typed by hand into a user and into a server",
         {acc("Carl", "carl", "pop.z.org", "carl in", "carl", "smtp.z.org", "carl out"),
          acc("Dora", "dora", "pop.z.org", "dora in", "dora", "smtp.z.org", "dora out"),
          acc("Finn", "finn", "pop.w.org", "finn in", "", "", "")},
         [](QByteArray &file) {
             // TABs put in a user name and a server by hand; the expected accounts hold the values
             // without them.
             file.replace("Nom Util :@: carl\n", "Nom Util :@: ca\trl\n");
             file.replace("Nom Smtp Serveur :@: smtp.z.org\n", "Nom Smtp Serveur :@: smtp.z\t.org\n");
         }},
        {"many accounts sharing logins", manyAccountsSharingLogins(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        win->accounts = c.accounts;
        save();
        if (c.handEdit) {
            QByteArray file = readPrefs();
            const QByteArray saved = file;
            c.handEdit(file);
            // Makes sure the edit matched; otherwise the case would quietly test an unchanged
            // file.
            ASSERT_NE(file, saved);
            writePrefs(file);
        }
        // The values a hand edit spoilt come back cleaned, and each side
        // with its own password; a second save and load keeps them.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            // Each load is a new run, so nothing from the save's run is still in memory.
            startRun(today);
            EXPECT_FALSE(load());
            expectSameAccounts(win->accounts, c.accounts);
            save();
        }
    }
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(Prefs, StoredFileWithCollidingLoginsLoadsWithItsPasswords)
{
    // Saved by this program: both sides of Ann use one login; Bob and bob
    // share a server; Carl's user name and SMTP server held a TAB (read from
    // a file edited by hand), which split their entries in the store line.
    // The file read whole: it is no damaged one, though the split left its
    // identifiers more entries than its passwords.
    const QByteArray file = fixtureBytes("prefs-colliding-identifiers.txt");
    ASSERT_FALSE(file.isEmpty());
    writePrefs(file);
    // Kept for the whole test so the check at its end covers both rounds.
    testsupport::DialogCapture dialogs;
    struct Want {
        const char *userIn;
        const char *passIn;
        const char *serverOut;
        const char *passOut;
    };
    // Bob's empty SMTP server and password show that a side with no login gets nothing, even
    // though bob on the same server has one.
    const Want want[] = {
        {"ann", "pop-Ann 1", "mail.example.org", "smtp-Ann 2"},
        {"Bob", "Bob's pw", "", ""},
        {"bob", "bob's other pw", "smtp.example.net", "bob smtp"},
        {"carl", "carl pw", "smtp.example.com", "carl smtp"},
        {"dora", "dora pw", "smtp.example.com", "dora smtp"},
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        startRun(today);
        EXPECT_FALSE(load());
        ASSERT_EQ(win->accounts.size(), std::size(want));
        for (qsizetype i = 0; i < win->accounts.size(); ++i) {
            const ParamCpte &a = win->accounts[i];
            EXPECT_EQ(a.UserNameIn, QString::fromUtf8(want[i].userIn)) << i;
            EXPECT_EQ(a.UserPassIn, QString::fromUtf8(want[i].passIn)) << i;
            EXPECT_EQ(a.ServerSMTP, QString::fromUtf8(want[i].serverOut)) << i;
            EXPECT_EQ(a.UserPassOut, QString::fromUtf8(want[i].passOut)) << i;
        }
        save();
    }
    // No dialog: the extra identifier entries from the split do not make the file count as
    // damaged.
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(errors.texts.isEmpty());
}

struct BadInput {
    const char *name;
    QByteArray file;
    // Gets the settings, the model and the load's first-use result, and makes its own checks.
    std::function<void(const AppSettings &, const WinMainModel &, bool firstUse)> check;
};

TEST_F(Prefs, BadInputLoadsWhatItCan)
{
    // The exact end line of an account block; the trailing-space variant below shows only this
    // form ends a block.
    const QByteArray end = "@##@ @##@ @##@ @##@ @##@ @##@ :@: @##@\n";
    const BadInput cases[] = {
        {"byte-order mark and CR LF", "\xEF\xBB\xBF" "Date Launch :@: 2023-12-31 23:59:58\r\nAuto Check Update :@: True\r\n",
         [](const AppSettings &a, const WinMainModel &, bool) {
             EXPECT_EQ(a.DateDerLaunch, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
             EXPECT_TRUE(a.AutoCheckUpdt);
         }},
        {"CR alone and a last line without its end", "Relever Auto :@: True\rPurger Auto :@: True",
         [](const AppSettings &, const WinMainModel &w, bool) {
             EXPECT_TRUE(w.CheckBoxAutoRel);
             EXPECT_TRUE(w.CheckBoxAutoPurg);
         }},
        {"invalid bytes are dropped", "Path Mail App :@: /usr/bin/ma\xFF\xC3il\nEmail Copie\xFE Moi :@: True\n",
         [](const AppSettings &a, const WinMainModel &, bool) {
             // The bytes that are not valid UTF-8 are removed, leaving the rest of the path and
             // key intact.
             EXPECT_EQ(a.MailAppPath, QStringLiteral("/usr/bin/mail"));
             EXPECT_TRUE(a.EmCcMoi);
         }},
        {"unknown keys, empty lines and lines without separator",
         "Zut :@: 1\n\nFenetre WinMain\n:@:\nMots Filtres en Gras :@: False\n",
         [](const AppSettings &a, const WinMainModel &, bool) {
             EXPECT_FALSE(a.MotsGras);
             EXPECT_EQ(a.WinMainC, QRect(10, 60, 700, 600));
         }},
        {"keys and Booleans in other capitals, last line wins",
         "relever AUTO :@: TRUE\nHist Max Taille :@: 300\nHIST MAX TAILLE :@: 400\n",
         [](const AppSettings &a, const WinMainModel &w, bool) {
             EXPECT_TRUE(w.CheckBoxAutoRel);
             EXPECT_EQ(a.HistMaxTaille, 400);
         }},
        {"the first tooltip line decides", "Afficher HelpTag :@: False\nAfficher HelpTag :@: True\n",
         [](const AppSettings &, const WinMainModel &, bool) { EXPECT_FALSE(Fncts::AffHelpTag); }},
        {"numbers out of range", "Hist Max Taille :@: 50\nEncodage Hist :@: 500\nVolume Sonore :@: 150\n"
                                 "Taille Texte Liste :@: 8\nTaille Texte EdField :@: 10\n",
         [this](const AppSettings &a, const WinMainModel &w, bool) {
             EXPECT_EQ(a.HistMaxTaille, 100);
             EXPECT_EQ(a.HistEncIndex, int(text.EncodFich.size()) - 1);
             EXPECT_EQ(a.VolumeSon, 80);
             EXPECT_EQ(w.PopupTailleTextListes, 2);
             EXPECT_EQ(w.PopupTailleTextEdField, 10);
         }},
        {"numbers that are not numbers or too big",
         "Hist Max Taille :@: 12.9e2 kB\nEncodage Hist :@: -3\nVolume Sonore :@: 99999999999999999999\n"
         "Separator :@: abc\nTabPanel Mess-Filtr :@:  +1.9\n",
         [](const AppSettings &a, const WinMainModel &w, bool) {
             EXPECT_EQ(a.HistMaxTaille, 1290);
             EXPECT_EQ(a.HistEncIndex, 0);
             EXPECT_EQ(a.VolumeSon, 80);
             EXPECT_EQ(w.StaticTextSep, 0);
             EXPECT_EQ(w.TabPanelMessFiltr, 1);
         }},
        {"column widths need one entry per column",
         "Larg Colonnes Liste Mess :@: 1,2,3,4,5,6,7,8,9,10,11,12\n",
         [](const AppSettings &, const WinMainModel &w, bool) { EXPECT_EQ(w.LargColonnes, WinMainModel().LargColonnes); }},
        {"main window above the top", "Fenetre WinMain :@: 10,-1,800,600\n",
         [](const AppSettings &a, const WinMainModel &, bool) { EXPECT_EQ(a.WinMainC, QRect(10, 60, 700, 600)); }},
        {"main window wider than the screen", "Fenetre WinMain :@: 1500,60,800,600\n",
         [](const AppSettings &a, const WinMainModel &, bool) { EXPECT_EQ(a.WinMainC, QRect(10, 60, 700, 600)); }},
        {"main window below its minimum size", "Fenetre WinMain :@: 0,20,399,600\n",
         [](const AppSettings &a, const WinMainModel &, bool) { EXPECT_EQ(a.WinMainC, QRect(10, 60, 700, 600)); }},
        {"main window that fits, extra fields ignored", "Fenetre WinMain :@: 0,20,1920,1060,77\n",
         [](const AppSettings &a, const WinMainModel &, bool) { EXPECT_EQ(a.WinMainC, QRect(0, 20, 1920, 1060)); }},
        {"options of another system are set off",
         "Dess Badge Icon :@: True\nBounce Dock :@: True\nUtiliser Trousseau d'acces :@: True\n",
         [](const AppSettings &a, const WinMainModel &, bool) {
             EXPECT_FALSE(a.DrBadgeIcon);
             EXPECT_FALSE(a.BounceDock);
             EXPECT_FALSE(a.UtilTroussAcces);
         }},
        {"an empty update host or path keeps the default", "Hote VerMaJ :@: \nChemin VerMaJ :@: /v.txt\n",
         [](const AppSettings &a, const WinMainModel &, bool) {
             EXPECT_EQ(a.HoteVerMaJ, QString::fromUtf16(kDefaultUpdateHost));
             EXPECT_EQ(a.CheminVerMaJ, QStringLiteral("/v.txt"));
         }},
        {"an unreadable launch date is ignored", "Date Launch :@: yesterday\n",
         [this](const AppSettings &a, const WinMainModel &, bool) { EXPECT_EQ(a.DateDerLaunch, today); }},
        {"sort column without direction", "Tri ListeMess Col et Dir apres Rel :@: 4\n",
         [](const AppSettings &, const WinMainModel &w, bool) {
             EXPECT_EQ(w.LBmessSortCol, 4);
             EXPECT_FALSE(w.LBmessSortDirAsc);
         }},
        {"account keys before the name, a wrong end line, keys after the last end",
         "Port Email :@: 995\nNom Compte :@: A\n@##@ @##@ @##@ @##@ @##@ @##@ :@: @##@ \n" + end
             + "Nom Compte :@: B\n" + end + "Nom Compte :@: dropped\n",
         [](const AppSettings &, const WinMainModel &w, bool firstUse) {
             EXPECT_FALSE(firstUse);
             ASSERT_EQ(w.accounts.size(), 2);
             EXPECT_EQ(w.accounts[0].UserCpte, QStringLiteral("A"));
             EXPECT_EQ(w.accounts[0].PortIn, 995);
             EXPECT_EQ(w.accounts[1].UserCpte, QStringLiteral("B"));
             EXPECT_EQ(w.accounts[1].PortIn, 110);
         }},
    };
    // None ends as the program writes a file: each is also kept and told of.
    testsupport::DialogCapture dialogs;
    for (const BadInput &c : cases) {
        SCOPED_TRACE(c.name);
        writePrefs(c.file);
        startRun(today);
        const bool firstUse = load();
        c.check(app, *win, firstUse);
    }
    EXPECT_TRUE(errors.texts.isEmpty());
    EXPECT_EQ(dialogs.requests.size(), std::size(cases));
    EXPECT_EQ(beeps.count(), qsizetype(std::size(cases)));
}

// The stored places of the windows, on a 1920 x 1080 screen whose panels
// take 28 pixels at the top and 40 at the bottom.
TEST_F(Prefs, WindowPlacesLieInTheScreensAvailableArea)
{
    // The area between the panels: y from 28 to 1040.
    const QRect area(0, 28, 1920, 1012);
    const QRect mainDefault(10, 60, 700, 600);
    const struct {
        const char *line;
        QRect main;
    } cases[] = {
        // At the top of the area (moved up to the panel, or maximised).
        {"Fenetre WinMain :@: 0,28,800,600", {0, 28, 800, 600}},
        {"Fenetre WinMain :@: 0,28,1920,1012", {0, 28, 1920, 1012}},
        // Under a panel.
        {"Fenetre WinMain :@: 0,27,800,600", mainDefault},
        {"Fenetre WinMain :@: 0,28,1920,1013", mainDefault},
        {"Fenetre WinMain :@: 1121,28,800,600", mainDefault},
        // Numbers whose sums overflow, or out of a place's range.
        {"Fenetre WinMain :@: 2147483647,28,560,600", mainDefault},
        {"Fenetre WinMain :@: 10,2147483647,560,600", mainDefault},
        {"Fenetre WinMain :@: 10,28,2147483647,600", mainDefault},
        {"Fenetre WinMain :@: -2147483648,28,560,600", mainDefault},
        {"Fenetre WinMain :@: 10,28,65536,600", mainDefault},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        writePrefs(QByteArray(c.line) + "\n");
        startRun(today);
        windows->area = area;
        load();
        EXPECT_EQ(app.WinMainC, c.main);
        EXPECT_EQ(windows->placed, c.main);
    }

    // A panel taller than the default place's top: the default is moved
    // below it.
    writePrefs("Fenetre WinMain :@: 0,0,800,600\n");
    startRun(today);
    // The area starts at y = 80, below the default top of 60, so the default is moved down to 80
    // and keeps its size.
    windows->area = QRect(0, 80, 1920, 1000);
    load();
    EXPECT_EQ(app.WinMainC, QRect(10, 80, 700, 600));

    // Out of range, the other windows' places count as not stored.
    writePrefs("Fenetre WinLog :@: 2147483647,20,770,400\nFenetre WinMessage :@: 30,2147483647,590,500\n"
               "Fenetre CpteMess :@: 2147483647,20,560,600\nFenetre Details :@: 2147483647,20,292,134\n"
               "Fenetre Socket :@: 40,50,2147483647,64\n");
    startRun(today);
    load();
    const AppSettings defaults;
    // The log and counter windows report "not stored" with a top-left of -1,-1.
    EXPECT_EQ(app.WinLogC.topLeft(), QPoint(-1, -1));
    EXPECT_EQ(app.WinMessC, defaults.WinMessC);
    EXPECT_EQ(app.WinCpteMessC.topLeft(), QPoint(-1, -1));
    // No place is sent for the details and socket windows, and both are still placed below.
    EXPECT_EQ(windows->detailsPlace, std::nullopt);
    EXPECT_EQ(windows->detailsBelow, true);
    EXPECT_EQ(windows->socketPlace, std::nullopt);
    EXPECT_EQ(windows->socketBelow, true);
}

TEST_F(Prefs, AccountValuesAreChecked)
{
    struct Case {
        const char *line; // one key of the block
        // A data-member pointer converts to this function, which returns the field as an int;
        // booleans read as 0 or 1.
        std::function<int(const ParamCpte &)> field;
        int want;
    };
    const Case cases[] = {
        {"Port Email :@: 995", &ParamCpte::PortIn, 995},
        {"Port Email :@: 40000", &ParamCpte::PortIn, 40000},
        {"Port Email :@: 65535", &ParamCpte::PortIn, 65535},
        {"Port Email :@: 0", &ParamCpte::PortIn, 110},
        {"Port Email :@: -5", &ParamCpte::PortIn, 110},
        {"Port Email :@: 70000", &ParamCpte::PortIn, 110},
        {"Port Email :@: 4294967297", &ParamCpte::PortIn, 110},
        {"Port Email :@: pop", &ParamCpte::PortIn, 110},
        {"Port Email :@:  995.7", &ParamCpte::PortIn, 995},
        {"Port Smtp :@: 587", &ParamCpte::PortOut, 587},
        {"Port Smtp :@: 70000", &ParamCpte::PortOut, 25},
        {"SSL Type :@: 4", &ParamCpte::SSLTypeIn, 4},
        {"SSL Type :@: 2", &ParamCpte::SSLTypeIn, 1},
        {"Secure SL :@: True", &ParamCpte::SSLTypeIn, 1},
        {"SSL Smtp Type :@: 3", &ParamCpte::SSLTypeOut, 3},
        {"SSL Smtp Type :@: -1", &ParamCpte::SSLTypeOut, 1},
        {"Smtp Mode :@: 0", &ParamCpte::ModeSMTP, 0},
        {"Smtp Mode :@: 7", &ParamCpte::ModeSMTP, 1},
        {"Nom Compte :@: x", &ParamCpte::ModeSMTP, 1},
        {"Inclure ds Relever :@: False", &ParamCpte::Include, 0},
        {"Nom Compte :@: x", &ParamCpte::Include, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each line forms a whole one-key block, so exactly one account is read.
        writePrefs(QByteArray(c.line) + "\n@##@ @##@ @##@ @##@ @##@ @##@ :@: @##@\n");
        startRun(today);
        EXPECT_FALSE(load());
        ASSERT_EQ(win->accounts.size(), 1);
        EXPECT_EQ(c.field(win->accounts[0]), c.want);
        // The message count is never read from the file and is -1 after every load.
        EXPECT_EQ(win->accounts[0].NbMessage, -1);
    }
}

TEST_F(Prefs, LaunchRecordAndAccountPasswords)
{
    // A file saved with a launch password, then changed by hand.
    fillState();
    save();
    const QString saved = QString::fromUtf8(readPrefs());
    const QString dateLine = QStringLiteral("Date Launch :@: 2024-03-05 09:07:03\n");
    struct Case {
        const char *name;
        QString file;
        QString wantLaunch;
        bool passwordsBack;
    };
    QString damaged = saved;
    // Replaces the launch record's value with one that cannot be read back.
    damaged.replace(QRegularExpression(QStringLiteral("Lancement Passe v4 :@: [^\n]*")), QStringLiteral("Lancement Passe v4 :@: !!!!"));
    const Case cases[] = {
        {"record and date saved together", saved, QStringLiteral("Lanç€ment pw"), true},
        // The record is not taken without its date, but its key still
        // unlocks the account passwords.
        {"date line missing", QString(saved).remove(dateLine), QString(), true},
        {"date line of another run",
         QString(saved).replace(dateLine, QStringLiteral("Date Launch :@: 2024-03-05 09:07:04\n")), QString(), true},
        // No key at all: the passwords were scrambled under another one.
        {"record damaged", damaged, QString(), false},
    };
    // Every load below is a later run: its own start names no record.
    const QDateTime later = today.addDays(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePrefs(c.file.toUtf8());
        startRun(later);
        EXPECT_FALSE(load());
        EXPECT_EQ(app.AppPassW, c.wantLaunch);
        ASSERT_EQ(win->accounts.size(), 3);
        EXPECT_EQ(win->accounts[0].UserPassIn == QStringLiteral("Pop Secret 1"), c.passwordsBack);
        EXPECT_EQ(win->accounts[0].UserPassOut == QStringLiteral("smtp sEcret"), c.passwordsBack);
        EXPECT_EQ(win->accounts[1].UserPassIn == QStringLiteral("pässwörd"), c.passwordsBack);
        // The third account never had a password; an empty one is read back empty.
        EXPECT_EQ(win->accounts[2].UserPassIn, QString());
    }

    // Saved again after the date was lost: the passwords survive, now
    // scrambled under the pass phrase, and no launch password is left.
    writePrefs(QString(saved).remove(dateLine).toUtf8());
    startRun(later);
    load();
    save();
    startRun(later.addDays(1));
    load();
    EXPECT_TRUE(app.AppPassW.isEmpty());
    EXPECT_EQ(win->accounts[0].UserPassIn, QStringLiteral("Pop Secret 1"));
    EXPECT_EQ(win->accounts[1].UserPassIn, QStringLiteral("pässwörd"));

    // At first use there is no launch password, whatever the record says.
    writePrefs(QString(saved).section(QStringLiteral("Nom Compte"), 0, 0).toUtf8());
    startRun(later);
    EXPECT_TRUE(load());
    EXPECT_TRUE(app.AppPassW.isEmpty());
}

TEST_F(Prefs, ScramblingKeysAreSettings)
{
    fillState();
    save();
    // Default keys are not written, so files that keep them have no lines for them.
    EXPECT_FALSE(readPrefs().contains("Clef Lancement Passe"));
    EXPECT_FALSE(readPrefs().contains("Phrase Passe Comptes"));
    const QByteArray withDefaults = readPrefs();

    // Other keys: written, and used to read the records back.
    app.ClefLancement = QStringLiteral("another key");
    app.PhrasePasseComptes = QStringLiteral("another phrase");
    app.AppPassW.clear();
    save();
    const QStringList lines = prefsLines();
    // Two key lines more than the usual 47 + 18 * 3, placed right after the 45 settings and before
    // the store lines.
    EXPECT_EQ(lines.size(), 49 + 18 * 3);
    EXPECT_EQ(lines[45], QStringLiteral("Clef Lancement Passe :@: another key"));
    EXPECT_EQ(lines[46], QStringLiteral("Phrase Passe Comptes :@: another phrase"));
    EXPECT_TRUE(lines[47].startsWith(QStringLiteral("TousLesCptes :@: ")));
    // Other keys change the scrambled records, so the file differs even for the same passwords.
    EXPECT_NE(readPrefs(), withDefaults);

    startRun(today);
    load();
    EXPECT_EQ(app.ClefLancement, QStringLiteral("another key"));
    EXPECT_EQ(app.PhrasePasseComptes, QStringLiteral("another phrase"));
    EXPECT_EQ(win->accounts[0].UserPassIn, QStringLiteral("Pop Secret 1"));

    // An empty value would leave the records readable by anyone: not taken.
    QByteArray file = readPrefs();
    // An empty pass phrase is refused on load and the default phrase takes its place.
    file.replace("Phrase Passe Comptes :@: another phrase", "Phrase Passe Comptes :@: ");
    writePrefs(file);
    startRun(today);
    load();
    EXPECT_EQ(app.PhrasePasseComptes, QStringLiteral("QuoVanDirek"));
}

TEST_F(Prefs, SaveSideEffects)
{
    fillState();
    // Written as True in this save, then turned off in memory.
    app.UtilTroussAcces = true;
    // A size of 0 x 0 marks the window minimised; the save asks for a restore first and writes the
    // restored size.
    app.WinMainC = QRect(30, 40, 0, 0); // minimised
    // A line end in a value must not make a line of its own.
    app.MailAppPath = QStringLiteral("/opt/a\nTousLesMdPs :@: x\r\n");
    save();
    const QStringList lines = prefsLines();
    EXPECT_EQ(lines.size(), 47 + 18 * 3);
    // Each CR and each LF is written as a space, so "\r\n" becomes two spaces.
    EXPECT_EQ(lines[17], QStringLiteral("Path Mail App :@: /opt/a TousLesMdPs :@: x  "));
    EXPECT_EQ(lines[44], QStringLiteral("Utiliser Trousseau d'acces :@: True"));
    EXPECT_TRUE(lines[45].startsWith(QStringLiteral("TousLesCptes :@: anna")));
    EXPECT_FALSE(app.UtilTroussAcces);
    EXPECT_EQ(windows->restores, 1);
    EXPECT_EQ(lines[8], QStringLiteral("Fenetre WinMain :@: 30,40,640,480"));
    // An export file deleted since: the line is there, empty.
    app.FichLog = FileItem(folder + QStringLiteral("/gone.txt"));
    save();
    EXPECT_EQ(prefsLines()[14], QStringLiteral("Fichier Log :@: "));
    // No account: the file ends with the store lines.
    win->accounts.clear();
    save();
    // 45 settings and the 2 store lines, with no account blocks or end lines after them.
    EXPECT_EQ(prefsLines().size(), 47);
    EXPECT_EQ(prefsLines().last(), QStringLiteral("TousLesMdPs :@: "));
    EXPECT_TRUE(errors.texts.isEmpty());
}

TEST_F(Prefs, FileIsPrivateAndReplacedWhole)
{
    fillState();
    // A large file with group and other read rights, so the test sees both the whole-file
    // replacement and the new mode.
    writePrefs(QByteArray(50000, 'x'));
    ASSERT_TRUE(QFile::setPermissions(prefsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    for (int i = 0; i < 2; ++i) {
        save();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(prefsPath()).constData(), &st), 0);
        // The saved file gets owner read and write only, both when it replaced a file and when it
        // was created anew.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(readPrefs().startsWith("Date Launch :@: "));
        // Ends with the account end line, so none of the old 50000 bytes is left after it.
        EXPECT_TRUE(readPrefs().endsWith("@##@\n"));
        QFile::remove(prefsPath());
    }
    // After the file is removed the folder is empty, so a save leaves no temporary or backup file
    // behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(Prefs, LinkedDataFolderAndGoneFolder)
{
    // Through the portable link: the file goes into the folder it leads to.
    const QString link = QDir(tmp.path()).canonicalPath() + QStringLiteral("/QuillamorantPrefs.lnk");
    // The data folder setting is a symbolic link to the real folder.
    ASSERT_TRUE(QFile::link(folder, link));
    Fncts::DossierPref = FileItem(link);
    save();
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    // The save writes through the link and leaves the link itself as a link.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // The data folder removed while the program runs: nothing written, and
    // the user is told.
    Fncts::DossierPref = FileItem(folder + QStringLiteral("-gone"));
    save();
    // The missing folder is not created by the save.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("-gone")));
    EXPECT_EQ(errors.texts, QStringList{kWriteError});
    // One write error and its three beeps; the linked save before it made none.
    EXPECT_EQ(beeps.count(), 3);
}

TEST_F(Prefs, UnreadableFileIsKeptBeforeTheFirstSave)
{
    // A preferences "file" that cannot be read: a folder of that name.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    QFile inside(prefsPath() + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("user data");
    inside.close();

    // Nothing read, so this is first use, with a read error and three beeps.
    EXPECT_TRUE(load());
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(errors.texts, QStringList{kReadError});

    save();
    EXPECT_TRUE(QFileInfo(prefsPath()).isFile());
    // The first save moves the unreadable entry aside to the backup name, contents included, then
    // writes a new file.
    EXPECT_TRUE(QFileInfo::exists(backupPath() + QStringLiteral("/keep.txt")));
    // Only the first save of the run keeps a copy.
    QFile::remove(backupPath() + QStringLiteral("/keep.txt"));
    // A marker in the backup shows whether a later save replaces it.
    QFile marker(backupPath() + QStringLiteral("/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    save();
    // The second save of the run leaves the backup alone, and reports no new error.
    EXPECT_TRUE(QFileInfo::exists(backupPath() + QStringLiteral("/marker")));
    EXPECT_EQ(errors.texts, QStringList{kReadError});
}

TEST_F(Prefs, UnreadableFileThatCannotBeKeptIsNotReplaced)
{
    // The entry at the file's path is a folder that is not empty.
    ASSERT_TRUE(QDir().mkpath(prefsPath() + QStringLiteral("/inside")));
    // A backup place that can be neither replaced nor renamed onto.
    ASSERT_TRUE(QDir().mkpath(backupPath() + QStringLiteral("/older")));
    load();
    save();
    EXPECT_TRUE(QFileInfo(prefsPath() + QStringLiteral("/inside")).isDir());
    // The save refuses to replace what it could not keep, adding a write error to the read error,
    // with three beeps each.
    EXPECT_EQ(errors.texts, (QStringList{kReadError, kWriteError}));
    EXPECT_EQ(beeps.count(), 6);
}

// A file cut short (a crash or a full disk during a save of another
// program, a copy interrupted): it loads what it can, but before anything
// replaces it a copy is kept beside it, and the user is told once. Every
// cut at a line end reads as a shorter file could, so each one is tried.
TEST_F(Prefs, ACutFileIsKeptBeforeTheFirstSave)
{
    fillState();
    // Six more accounts make nine, so the file passes 4096 bytes and a cut there lands inside a
    // line.
    for (int i = 0; i < 6; ++i) {
        ParamCpte more;
        more.UserCpte = QStringLiteral("Extra %1").arg(i);
        more.UserNameIn = QStringLiteral("extra%1").arg(i);
        more.UserPassIn = QStringLiteral("pw %1").arg(i);
        more.ServerPOP = QStringLiteral("pop.extra.org");
        more.UserNameOut = QStringLiteral("extra%1").arg(i);
        more.UserPassOut = QStringLiteral("smtp pw %1").arg(i);
        more.ServerSMTP = QStringLiteral("smtp.extra.org");
        win->accounts.append(more);
    }
    save();
    const QByteArray whole = readPrefs();
    // 47 + 18 * 9 = 209 line ends in the whole file.
    ASSERT_EQ(whole.count('\n'), 47 + 18 * 9);
    ASSERT_LT(4096, whole.size());
    const QString damagedPath = folder + QStringLiteral("/Quillamorant Prefs.txt.damaged");

    // older: the file of an older version, whose notice comes after the box.
    auto expectKept = [&](const QByteArray &cut, bool older) {
        writePrefs(cut);
        // A copy from the previous cut would hide whether this load made one.
        QFile::remove(damagedPath);
        testsupport::DialogCapture dialogs;
        startRun(today);
        load();
        // The damage notice comes first; an older file adds its own notice after it.
        ASSERT_EQ(dialogs.requests.size(), older ? 2 : 1);
        EXPECT_EQ(dialogs.requests[0].message,
                  QStringLiteral("Le fichier des préférences est incomplet : des comptes ou des mots de passe ont pu "
                                 "être perdus. Vérifiez-les dans les Préférences."));
        EXPECT_TRUE(dialogs.requests[0].explanation.endsWith(damagedPath));
        // Kept at once, and not replaced by the save at the quit.
        EXPECT_EQ(fileBytes(damagedPath), cut);
        save();
        // The save at quit leaves the kept copy as it was.
        EXPECT_EQ(fileBytes(damagedPath), cut);
        // The kept copy is not readable by others.
        EXPECT_EQ(QFile(damagedPath).permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
        // What the program wrote back reads as whole.
        startRun(today);
        load();
        EXPECT_EQ(dialogs.requests.size(), older ? 2 : 1);
    };

    // Just after every line end but the last, and in the middle of a line
    // at a page boundary.
    QList<qsizetype> cuts{4096};
    // Stops before the final line end, since a cut there is the whole file; every other line end
    // gives a shorter file.
    for (qsizetype at = whole.indexOf('\n'); at + 1 < whole.size(); at = whole.indexOf('\n', at + 1))
        cuts.append(at + 1);
    for (const qsizetype length : std::as_const(cuts)) {
        const QByteArray cut = whole.first(length);
        // Starts the search at size - 2 to skip the cut's own final line end, so the trace names
        // the last whole line.
        const QByteArray lastLine = cut.sliced(cut.lastIndexOf('\n', cut.size() - 2) + 1).trimmed();
        SCOPED_TRACE(QStringLiteral("cut at %1 bytes, after \"%2\"").arg(length).arg(QString::fromUtf8(lastLine))
                         .toStdString());
        expectKept(cut, false);
    }

    // An older file cut inside an account block.
    const QByteArray older = fixtureBytes("prefs-older-format.txt");
    const QByteArray end = "@##@ @##@ @##@ @##@ @##@ @##@ :@: @##@\n";
    ASSERT_TRUE(older.endsWith(end));
    SCOPED_TRACE("older file");
    // An older file whose last block lacks its end line.
    expectKept(older.first(older.size() - end.size()), true);
    EXPECT_TRUE(errors.texts.isEmpty());
}

// A file that read whole is no damage, whatever its line ends; nor is the
// file of an older version, which holds no password store.
TEST_F(Prefs, AFileReadWholeIsNoDamage)
{
    fillState();
    const AccountTable accounts = win->accounts;
    save();
    const QByteArray whole = readPrefs();
    win->accounts.clear();
    save();
    const QByteArray noAccount = readPrefs();
    const QByteArray older = fixtureBytes("prefs-older-format.txt");
    ASSERT_FALSE(older.isEmpty());
    // The older file has no store lines, so their absence must not count as damage.
    ASSERT_FALSE(older.contains("TousLes"));
    struct Case {
        const char *name;
        QByteArray file;
        QStringList names; // the accounts read
        bool notice;       // the older version's notice
    };
    const QStringList written{accounts[0].UserCpte, accounts[1].UserCpte, accounts[2].UserCpte};
    const Case cases[] = {
        {"as written", whole, written, false},
        {"CR LF line ends", QByteArray(whole).replace("\n", "\r\n"), written, false},
        {"CR line ends", QByteArray(whole).replace('\n', '\r'), written, false},
        {"no account", noAccount, {QStringLiteral("Compte par défaut")}, false},
        {"older version", older, {QStringLiteral("Maison"), QStringLiteral("Bureau")}, true},
        {"older version, CR line ends", QByteArray(older).replace('\n', '\r'),
         {QStringLiteral("Maison"), QStringLiteral("Bureau")}, true},
    };
    const QString damagedPath = folder + QStringLiteral("/Quillamorant Prefs.txt.damaged");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writePrefs(c.file);
        testsupport::DialogCapture dialogs;
        startRun(today);
        load();
        ASSERT_EQ(dialogs.requests.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_TRUE(dialogs.requests[0].message.startsWith(QStringLiteral("Sorry, you used beta version")));
        }
        QStringList names;
        for (const ParamCpte &a : std::as_const(win->accounts))
            names.append(a.UserCpte);
        EXPECT_EQ(names, c.names);
        // Password checks apply only to files this program wrote, whose store lines hold them.
        if (c.names == written) {
            EXPECT_EQ(win->accounts[0].UserPassOut, accounts[0].UserPassOut);
            EXPECT_EQ(win->accounts[1].UserPassIn, accounts[1].UserPassIn);
        }
        save();
        // A file read whole makes no damaged copy, even after a save.
        EXPECT_FALSE(QFileInfo::exists(damagedPath));
    }
    EXPECT_TRUE(errors.texts.isEmpty());
}

// The disk fills while the file is written: the old file stays as it was.
TEST_F(Prefs, AFullDiskKeepsTheFileAsItWas)
{
    fillState();
    save();
    const QByteArray before = readPrefs();
    // Removes an account so the write that fails would have changed the file.
    win->accounts.removeLast();
    {
        // Limits what can be written to half the old file's size, so the new file cannot be
        // written whole.
        testsupport::FullDisk full(rlim_t(before.size() / 2));
        ASSERT_TRUE(full.active());
        save();
    }
    // The old file is unchanged, byte for byte.
    EXPECT_EQ(readPrefs(), before);
    EXPECT_EQ(errors.texts, QStringList{kWriteError});
    EXPECT_EQ(beeps.count(), 3);
}

TEST_F(Prefs, WriteFailureIsReported)
{
    // A folder at the file's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(prefsPath()));
    fillState();
    save();
    EXPECT_EQ(errors.texts, QStringList{kWriteError});
    EXPECT_EQ(beeps.count(), 3);
    EXPECT_EQ(win->accounts.size(), 3); // memory untouched
}

TEST_F(Prefs, LegacyNotice)
{
    // Answer 1 opens a page through the desktop hook and answer 2 opens nothing.
    for (const int answer : {1, 2}) {
        testsupport::DialogCapture dialogs({answer});
        desktop.opened.clear();
        writePrefs(fixtureBytes("prefs-older-format.txt"));
        startRun(today);
        load();
        // The notice alone: an older file is no damaged one.
        ASSERT_EQ(dialogs.requests.size(), 1);
        const Fncts::DialogBoxRequest &box = dialogs.requests.first();
        EXPECT_EQ(box.message, QStringLiteral("Sorry, you used beta version of Quillamorant and you should read this Web page."));
        EXPECT_EQ(box.actionCaption, QStringLiteral("Open Web page"));
        EXPECT_EQ(box.cancelCaption, QStringLiteral("I don't care"));
        EXPECT_TRUE(box.alternateCaption.isEmpty());
        EXPECT_EQ(box.iconKind, Fncts::DialogIcon::Caution);
        EXPECT_EQ(desktop.opened.size(), answer == 1 ? 1 : 0);
        // An older file is no damaged one, so no copy is kept.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Quillamorant Prefs.txt.damaged")));
    }
    // The key is never written back.
    save();
    // The key read from the older file is not written back.
    EXPECT_FALSE(readPrefs().contains("Code Createur"));
}

TEST(AppChecks, PortsTypesAndVolume)
{
    const struct {
        int value;
        int port;
        int tls;
        int mode;
        int volume;
    } cases[] = {
        {-1, 9, 1, 1, 80}, {0, 9, 1, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 1, 1, 2}, {3, 3, 3, 1, 3},
        {4, 4, 4, 1, 4},   {5, 5, 5, 1, 5}, {100, 100, 1, 1, 100}, {101, 101, 1, 1, 80},
        {65535, 65535, 1, 1, 80}, {65536, 9, 1, 1, 80},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(store::VrifPort(c.value, 9), c.port) << c.value;
        EXPECT_EQ(store::VrifSockType(c.value, true), c.tls) << c.value;
        EXPECT_EQ(store::VrifSockType(c.value, false), c.mode) << c.value;
        EXPECT_EQ(store::VrifVolume(c.value), c.volume) << c.value;
    }
}

} // namespace
