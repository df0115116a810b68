// The update check: the version file's reading in both modes, the dialogs
// and the pages their buttons open, the wait while the interface is held,
// and the request against a local HTTPS server.
#include "app/UpdateCheck.h"

#include "model/AppSettings.h"
#include "FakeDesktop.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/TestCertificates.h"
#include "support/VirtualScheduler.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslServer>
#include <QSslSocket>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The version file's address, which every parsed answer text below begins with on its own line;
// releaseNotesPage turns it into kNotesPage, as checked at the end of
// OnlyWellFormedHttpsAddresses.
const QString kAddress = QStringLiteral("https://updates.test/Zelq/NtVers/Quillamorant_V.txt");
// The page the history buttons open: the same folder as the version file, with
// Quillamorant_AffV.html in place of Quillamorant_V.txt.
const QString kNotesPage = QStringLiteral("https://updates.test/Zelq/NtVers/Quillamorant_AffV.html");
// The download address that versionFile puts on its second line and that the web site button
// opens.
const QString kDownload = QStringLiteral("https://updates.test/download");

// The program's flags as the start-up leaves them, put back afterwards.
class UpdateFlags : public ::testing::Test {
protected:
    // Each test starts with the interface free, reporting on and no pending answer text, so a case
    // never inherits what a previous test left in these process-wide flags.
    void SetUp() override
    {
        saved_ = {Fncts::DrapMenu, Fncts::AlertVerAjour, Fncts::TexteVerMaJ};
        Fncts::DrapMenu = true;
        Fncts::AlertVerAjour = true;
        Fncts::TexteVerMaJ.clear();
    }
    // The saved values go back after each test, so later tests in the same process see the flags
    // as they were before it.
    void TearDown() override
    {
        Fncts::DrapMenu = saved_.drapMenu;
        Fncts::AlertVerAjour = saved_.alert;
        Fncts::TexteVerMaJ = saved_.text;
    }

    // VrfVerMaJ on the answer text, in the given mode, with the interface
    // free, the program's texts and the version "3.2.9".
    static bool handle(const QString &text, bool reporting)
    {
        // All three flags are set on every call because VrfVerMaJ itself changes them (the tests
        // expect AlertVerAjour true and TexteVerMaJ empty afterwards). Without this, one case
        // would start from what the previous one left.
        Fncts::DrapMenu = true;
        Fncts::AlertVerAjour = reporting;
        Fncts::TexteVerMaJ = text;
        // The current version is fixed at "3.2.9". The three texts are the up-to-date, new-version
        // and impossible messages, followed by the Ok, history, web site and close captions that
        // the boxes use.
        return Fncts::VrfVerMaJ(QStringLiteral("3.2.9"), Localisation::Txt_Ver_a_jour(),
                                Localisation::Txt_Ver_Nouv(), Localisation::Txt_Ver_MaJ_impo(),
                                Localisation::Btn_Ok(), Localisation::Btn_Historic(),
                                Localisation::Btn_SiteWeb(), Localisation::Btn_Fermer());
    }

private:
    // Value-initialised so that nothing in it is undefined before SetUp fills it.
    struct {
        bool drapMenu;
        bool alert;
        QString text;
    } saved_{};
};

// Counts the answers the check handled.
struct HandledCount {
    // The check is the connection's context, so the connection ends with the check. count is never
    // reset, so wait also returns at once for an answer that was already counted.
    explicit HandledCount(updatecheck::UpdateCheck &check)
    {
        QObject::connect(&check, &updatecheck::UpdateCheck::answerHandled, &check, [this] { ++count; });
    }
    // Runs the event loop until an answer was handled; false after ms.
    bool wait(int ms)
    {
        // The event loop sleeps until an event arrives, for at most 50 ms at a time, and the
        // deadline bounds the whole wait. For example, wait(5000) with no answer returns false
        // after about five seconds.
        const QDeadlineTimer deadline(ms);
        while (count == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        return count > 0;
    }
    int count = 0;
};

// What the user is shown: which box, its explanation and its buttons.
enum class Box { None, NewVersion, UpToDate, Impossible };

// A Shown left at its defaults (None with an empty explanation) means that no box was requested.
struct Shown {
    Box box = Box::None;
    QString explanation;
};

// Only the first captured request is looked at. The box is recognised by its message text, and its
// buttons and icon are checked with EXPECT, so a wrong caption fails the test while the box is
// still classified.
Shown shownBy(const testsupport::DialogCapture &dialogs)
{
    if (dialogs.requests.isEmpty())
        return {};
    const Fncts::DialogBoxRequest &r = dialogs.requests.first();
    if (r.message == Localisation::Txt_Ver_Nouv()) {
        // Answer 1 is the action button, 2 the cancel button and 3 the alternate button, which is
        // how ButtonsOpenOnlyHttpsPages picks web site, close and history.
        EXPECT_EQ(r.actionCaption, Localisation::Btn_SiteWeb());
        EXPECT_EQ(r.cancelCaption, Localisation::Btn_Fermer());
        EXPECT_EQ(r.alternateCaption, Localisation::Btn_Historic());
        EXPECT_EQ(r.iconKind, Fncts::DialogIcon::Information);
        return {Box::NewVersion, r.explanation};
    }
    // Here history sits on the cancel button, so it is answer 2.
    if (r.message == Localisation::Txt_Ver_a_jour()) {
        EXPECT_EQ(r.actionCaption, Localisation::Btn_Ok());
        EXPECT_EQ(r.cancelCaption, Localisation::Btn_Historic());
        EXPECT_TRUE(r.alternateCaption.isEmpty());
        EXPECT_EQ(r.iconKind, Fncts::DialogIcon::Information);
        return {Box::UpToDate, r.explanation};
    }
    if (r.message == Localisation::Txt_Ver_MaJ_impo()) {
        EXPECT_EQ(r.actionCaption, Localisation::Btn_Ok());
        EXPECT_TRUE(r.cancelCaption.isEmpty());
        EXPECT_TRUE(r.alternateCaption.isEmpty());
        EXPECT_EQ(r.iconKind, Fncts::DialogIcon::Caution);
        return {Box::Impossible, r.explanation};
    }
    // A message matching none of the three texts fails the test and counts as no box.
    ADD_FAILURE() << "unexpected box: " << r.message.toStdString();
    return {};
}

// A version file as the server sends it.
QString versionFile(const QString &versionLines, const QString &notes)
{
    return QStringLiteral("Release Notes Quillamorant\n") + kDownload + u'\n' + versionLines + u'\n' + notes;
}

// Each text is run in both modes; the explanation is compared only when a box is expected.
struct ParseCase {
    const char *name;
    QString text;        // Fncts::TexteVerMaJ as the answer events leave it
    Box reporting;       // shown when asked from the menu
    Box silent;          // shown by the daily check
    QString explanation; // of the box, in either mode
};

TEST_F(UpdateFlags, VersionFileInBothModes)
{
    // Each "-- " starts a bullet of its own, and the trailing blank lines are dropped from the
    // explanation.
    const QString newer = versionFile(QStringLiteral("v.3.3.0"), QStringLiteral("-- Faster fetch -- Fewer beeps\n\n\n"));
    // A text that arrived but does not parse gives an empty explanation. Only the transport error
    // in "no answer at all", which has no address line, explains itself as "Server Error" followed
    // by the text.
    const QString impossibleExplanation;
    // The version comparison ignores letter case but nothing else: "V.3.2.9" is up to date, while
    // "v.3.2.9 " and the older "v.3.2.8" count as other versions. The up-to-date box shows only
    // the version line, and the new-version box adds the notes.
    const QList<ParseCase> cases = {
        {"another version", kAddress + u'\n' + newer, Box::NewVersion, Box::NewVersion,
         QStringLiteral("v.3.3.0\n• Faster fetch\n• Fewer beeps")},
        {"an older version is another version",
         kAddress + u'\n' + versionFile(QStringLiteral("v.3.2.8"), QStringLiteral("-- Old")), Box::NewVersion,
         Box::NewVersion, QStringLiteral("v.3.2.8\n• Old")},
        {"a trailing blank is another version",
         kAddress + u'\n' + versionFile(QStringLiteral("v.3.2.9 "), {}), Box::NewVersion, Box::NewVersion,
         QStringLiteral("v.3.2.9 \n")},
        {"the same version, other letter case",
         kAddress + u'\n' + versionFile(QStringLiteral("V.3.2.9"), QStringLiteral("-- Notes")), Box::UpToDate,
         Box::None, QStringLiteral("V.3.2.9")},
        {"NextVers: lines 3 and 4 are never shown",
         kAddress + u'\n' + versionFile(QStringLiteral("NextVers: 4.0\nv.4.0 secret\nv.3.3.0"), QStringLiteral("-- New")),
         Box::NewVersion, Box::NewVersion, QStringLiteral("v.3.3.0\n• New")},
        {"nextvers: in lower case too",
         kAddress + u'\n' + versionFile(QStringLiteral("nextvers:\nv.9\nv.3.2.9"), {}), Box::UpToDate, Box::None,
         QStringLiteral("v.3.2.9")},
        {"older versions are cut off",
         kAddress + u'\n' + versionFile(QStringLiteral("v.3.3.0"), QStringLiteral("-- New\nOlder versions\n-- Old")),
         Box::NewVersion, Box::NewVersion, QStringLiteral("v.3.3.0\n• New")},
        {"CR LF and CR line ends",
         kAddress + QStringLiteral("\r\nRelease Notes\r\nhttps://updates.test/download\rv.3.3.0\r\n-- a\r-- b\r\n"),
         Box::NewVersion, Box::NewVersion, QStringLiteral("v.3.3.0\n• a\n-- b")},
        {"Older versions in line 2 fails the check",
         kAddress + QStringLiteral("\nRelease Notes\nhttps://Older versions\nv.3.3.0\n"), Box::Impossible, Box::None,
         impossibleExplanation},
        {"an error page of the server",
         kAddress + QStringLiteral("\n<html><body>404 Not Found</body></html>"), Box::Impossible, Box::None,
         impossibleExplanation},
        {"a download line that is not https",
         kAddress + QStringLiteral("\nRelease Notes\nhttp://updates.test/download\nv.3.3.0\n"), Box::Impossible,
         Box::None, impossibleExplanation},
        {"a version line without v.", kAddress + u'\n' + versionFile(QStringLiteral("3.3.0"), {}), Box::Impossible,
         Box::None, impossibleExplanation},
        {"an empty answer", kAddress + u'\n', Box::Impossible, Box::None, impossibleExplanation},
        {"no answer at all", QStringLiteral("3 Host www.quillamorant.invalid not found"), Box::Impossible, Box::None,
         QStringLiteral("Server Error 3 Host www.quillamorant.invalid not found")},
    };
    // Capture, beep counter and desktop are made again for each case and mode, so every count
    // starts at zero.
    for (const ParseCase &c : cases) {
        for (const bool reporting : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (reporting ? " / reporting" : " / silent"));
            testsupport::DialogCapture dialogs;
            testsupport::BeepCounter beeps;
            apptest::FakeDesktop desktop;

            // VrfVerMaJ returns false in every case and in both modes.
            EXPECT_FALSE(handle(c.text, reporting));

            // In silent mode (the daily check) only a new version is shown; an up-to-date answer
            // and a failure leave no box at all.
            const Box expected = reporting ? c.reporting : c.silent;
            const Shown shown = shownBy(dialogs);
            EXPECT_EQ(shown.box, expected);
            EXPECT_LE(dialogs.requests.size(), 1);
            if (expected != Box::None) {
                EXPECT_EQ(shown.explanation.toStdString(), c.explanation.toStdString());
            }
            // A failure beeps when reported; a new version beeps when nobody asked.
            const int expectedBeeps = (expected == Box::Impossible || (expected == Box::NewVersion && !reporting)) ? 1 : 0;
            EXPECT_EQ(beeps.count(), expectedBeeps);
            EXPECT_TRUE(desktop.opened.isEmpty()); // the box's answer 0 opens nothing
            // Whatever the mode, the handling leaves reporting back on, the interface free and the
            // answer text consumed.
            EXPECT_TRUE(Fncts::AlertVerAjour);
            EXPECT_TRUE(Fncts::DrapMenu);
            EXPECT_TRUE(Fncts::TexteVerMaJ.isEmpty());
        }
    }
}

// A download line without a host, or one with a blank in it, still brings up the new-version box.
// Its web site button then opens nothing and beeps once.
TEST_F(UpdateFlags, ButtonsOpenOnlyHttpsPages)
{
    const QString upToDate = kAddress + u'\n' + versionFile(QStringLiteral("v.3.2.9"), {});
    const QString newer = kAddress + u'\n' + versionFile(QStringLiteral("v.3.3.0"), {});
    struct Case {
        const char *name;
        QString text;
        int answer;
        QStringList opened;
        int beeps;
    } const cases[] = {
        {"new version: web site", newer, 1, {kDownload}, 0},
        {"new version: close", newer, 2, {}, 0},
        {"new version: history", newer, 3, {kNotesPage}, 0},
        {"up to date: ok", upToDate, 1, {}, 0},
        {"up to date: history", upToDate, 2, {kNotesPage}, 0},
        {"a download line with no host",
         kAddress + QStringLiteral("\nRelease Notes\nhttps://\nv.3.3.0\n"), 1, {}, 1},
        {"a download line that is no address",
         kAddress + QStringLiteral("\nRelease Notes\nhttps://a b\nv.3.3.0\n"), 1, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The one box is answered with c.answer, so each button's effect is seen through the
        // desktop's list of opened pages.
        testsupport::DialogCapture dialogs({c.answer});
        testsupport::BeepCounter beeps;
        apptest::FakeDesktop desktop;
        EXPECT_FALSE(handle(c.text, true));
        EXPECT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(desktop.opened, c.opened);
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

// Besides the built-in address, a host and a path give an https address. The host is lower-cased
// and keeps its port; an empty host, a path without a leading slash, a blank in the host or a port
// above 65535 (99999 here) give an empty address.
TEST(UpdateAddress, OnlyWellFormedHttpsAddresses)
{
    EXPECT_EQ(updatecheck::versionFileUrl(AppSettings{}).toString(),
              QStringLiteral("https://www.quillamorant.invalid/Zelq/NtVers/Quillamorant_V.txt"));
    struct Case {
        QString host;
        QString path;
        QString url; // empty: refused
    } const cases[] = {
        {QStringLiteral("127.0.0.1:8443"), QStringLiteral("/v/Q_V.txt"), QStringLiteral("https://127.0.0.1:8443/v/Q_V.txt")},
        {QStringLiteral("Updates.Example"), QStringLiteral("/Q_V.txt"), QStringLiteral("https://updates.example/Q_V.txt")},
        {QString(), QStringLiteral("/Q_V.txt"), QString()},
        {QStringLiteral("updates.example"), QStringLiteral("Q_V.txt"), QString()},
        {QStringLiteral("up dates.example"), QStringLiteral("/Q_V.txt"), QString()},
        {QStringLiteral("updates.example:99999"), QStringLiteral("/Q_V.txt"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host.toStdString() + c.path.toStdString());
        EXPECT_EQ(updatecheck::versionFileUrl(c.host, c.path).toString(), c.url);
    }
    EXPECT_EQ(updatecheck::releaseNotesPage(kAddress), kNotesPage);
}

// The virtual scheduler drives the check's timer, so the waits below take no real time.
TEST_F(UpdateFlags, AnswerWaitsWhileTheInterfaceIsHeld)
{
    testsupport::ScopedVirtualScheduler time;
    testsupport::DialogCapture dialogs;
    testsupport::BeepCounter beeps;
    updatecheck::UpdateCheck check;
    HandledCount handled(check);

    // A held interface stands for a running fetch, and this answer comes from the silent daily
    // check.
    Fncts::DrapMenu = false; // a fetch runs
    Fncts::AlertVerAjour = false;
    // Bytes that are not UTF-8 are dropped from the answer.
    check.URLCnctVerMaJ_ContentReceived(QUrl(kAddress), 200,
                                        versionFile(QStringLiteral("v.3.3.0"), QStringLiteral("-- Caf")).toUtf8() + "\xff\xfe" "\xc3\xa9");
    // The answer is not handled when it arrives: it arms a 1 ms timer, and the timer handles it
    // later.
    EXPECT_TRUE(check.isTimerArmed());
    EXPECT_EQ(check.timerPeriod(), 1);

    // The first tick finds the interface held, so nothing is shown and the period becomes
    // kRetryMs; five more retries keep waiting, with the text kept and silent mode left on.
    time.scheduler.advance(1);
    time.scheduler.advance(5 * updatecheck::kRetryMs);
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_EQ(check.timerPeriod(), updatecheck::kRetryMs);
    EXPECT_FALSE(Fncts::TexteVerMaJ.isEmpty());
    EXPECT_FALSE(Fncts::AlertVerAjour);

    // At the next retry after the interface comes free, the box is shown once and beeps once (a
    // new version nobody asked for). The timer stops, and its period goes back to 1 for the next
    // answer.
    Fncts::DrapMenu = true; // the fetch ended
    time.scheduler.advance(updatecheck::kRetryMs);
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(dialogs.requests.first().explanation, QStringLiteral("v.3.3.0\n• Café"));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(handled.count, 1);
    EXPECT_FALSE(check.isTimerArmed());
    EXPECT_EQ(check.timerPeriod(), 1);

    // An error text loses its line ends; a bad address fails the same way.
    check.URLCnctVerMaJ_Error(99, QStringLiteral("line one\r\nline two"));
    time.scheduler.advance(1);
    ASSERT_EQ(dialogs.requests.size(), 2);
    // The CR LF is removed without a space: "line one\r\nline two" becomes "line oneline two".
    EXPECT_EQ(dialogs.requests.last().explanation, QStringLiteral("Server Error 99 line oneline two"));
    // An http address is refused without any request, and the box reports ProtocolUnknownError as
    // its code.
    check.Send(QUrl(QStringLiteral("http://updates.test/Q_V.txt")));
    time.scheduler.advance(1);
    ASSERT_EQ(dialogs.requests.size(), 3);
    EXPECT_TRUE(dialogs.requests.last().explanation.startsWith(
        QStringLiteral("Server Error %1 ").arg(QNetworkReply::ProtocolUnknownError)));
}

// An HTTPS server on 127.0.0.1 that answers every request with one page
// (never, with an empty status line).
class PageServer {
public:
    // The server listens on a free port chosen by the system; port() is 0 when listen failed,
    // which the tests check.
    PageServer(const testsupport::TestServerIdentity &identity, QByteArray statusLine, QByteArray body)
        : statusLine_(std::move(statusLine)), body_(std::move(body))
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(identity.certificate);
        conf.setPrivateKey(identity.key);
        server_.setSslConfiguration(conf);
        // The connections are taken in a loop, since one signal can stand for several pending
        // connections.
        QObject::connect(&server_, &QTcpServer::pendingConnectionAvailable, &server_, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection())
                serve(socket);
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    int requests = 0;

private:
    // The request counts once its headers end with a blank line, and its content is ignored. The
    // buffer is kept across reads, because the headers can come in pieces.
    void serve(QTcpSocket *socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            request_ += socket->readAll();
            if (!request_.contains("\r\n\r\n"))
                return;
            ++requests;
            // The request is counted, but the socket stays open and unanswered;
            // SilentServerTimesOut relies on this.
            if (statusLine_.isEmpty())
                return; // a server that never answers
            // The Content-Length comes from the body and the connection is closed after it, so the
            // client knows where the answer ends.
            socket->write("HTTP/1.1 " + statusLine_ + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                          + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
            socket->disconnectFromHost();
        });
        // Each socket deletes itself once disconnected, which is all the cleanup the server does
        // for it.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QSslServer server_;
    QByteArray statusLine_;
    QByteArray body_;
    QByteArray request_;
};

TEST_F(UpdateFlags, RequestToALocalHttpsServer)
{
    const testsupport::TestCertificates &certs = testsupport::TestCertificates::shared();
    ASSERT_TRUE(certs.error().isEmpty()) << certs.error().toStdString();
    const QByteArray newer = versionFile(QStringLiteral("v.3.3.0"), QStringLiteral("-- Faster")).toUtf8();

    // Over the cap means kMaxAnswerBytes + 1 bytes, which fail with UnknownContentError. Without
    // the test's authority the handshake fails before any HTTP request, so the server counts none;
    // that failure gets a box only in reporting mode.
    struct Case {
        const char *name;
        bool trusted; // the test's authority added to the request's configuration
        bool reporting;
        QByteArray status;
        QByteArray body;
        Box shown;
        QString explanationStart;
    } const cases[] = {
        {"a trusted server announces a version", true, false, "200 OK", newer, Box::NewVersion,
         QStringLiteral("v.3.3.0\n• Faster")},
        {"an error page is read like any answer", true, true, "404 Not Found", "<html>Not Found</html>",
         Box::Impossible, QString()},
        {"an answer over the cap is refused", true, true, "200 OK", QByteArray(updatecheck::kMaxAnswerBytes + 1, 'x'),
         Box::Impossible, QStringLiteral("Server Error %1 ").arg(QNetworkReply::UnknownContentError)},
        {"an untrusted certificate, daily check", false, false, "200 OK", newer, Box::None, QString()},
        {"an untrusted certificate, asked from the menu", false, true, "200 OK", newer, Box::Impossible,
         QStringLiteral("Server Error %1 ").arg(QNetworkReply::SslHandshakeFailedError)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PageServer server(certs.server(), c.status, c.body);
        ASSERT_NE(server.port(), 0);
        testsupport::DialogCapture dialogs;
        updatecheck::UpdateCheck check;
        if (c.trusted) {
            // The authority is added to a copy of the default configuration and handed to the
            // check, so other connections in the process are unaffected.
            QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
            conf.addCaCertificate(certs.caCertificate());
            check.setSslConfiguration(conf);
        }
        HandledCount handled(check);
        Fncts::DrapMenu = true;
        Fncts::AlertVerAjour = c.reporting;

        AppSettings settings;
        // Only the host is given here; Send builds the rest of the address from the settings.
        settings.HoteVerMaJ = QStringLiteral("127.0.0.1:%1").arg(server.port());
        check.Send(settings);
        // The request is running right after Send and has ended by the time the answer is handled.
        EXPECT_TRUE(check.isRequestRunning());
        ASSERT_TRUE(handled.wait(5000));

        const Shown shown = shownBy(dialogs);
        EXPECT_EQ(shown.box, c.shown);
        EXPECT_TRUE(shown.explanation.startsWith(c.explanationStart)) << shown.explanation.toStdString();
        EXPECT_EQ(server.requests, c.trusted ? 1 : 0);
        // Reporting is back on after the handling in every case, in both modes.
        EXPECT_TRUE(Fncts::AlertVerAjour);
        EXPECT_FALSE(check.isRequestRunning());
    }
}

TEST_F(UpdateFlags, SilentServerTimesOut)
{
    const testsupport::TestCertificates &certs = testsupport::TestCertificates::shared();
    ASSERT_TRUE(certs.error().isEmpty()) << certs.error().toStdString();
    // The empty status line makes the server count the request and never answer it.
    PageServer server(certs.server(), QByteArray(), QByteArray());
    testsupport::ScopedVirtualScheduler time;
    testsupport::DialogCapture dialogs;
    updatecheck::UpdateCheck check;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.addCaCertificate(certs.caCertificate());
    check.setSslConfiguration(conf);

    // The request travels over real sockets, so this loop waits in real time, up to 5 s, for the
    // server to count it before virtual time is moved on.
    check.Send(QUrl(QStringLiteral("https://127.0.0.1:%1/Q_V.txt").arg(server.port())));
    const QDeadlineTimer deadline(5000);
    while (server.requests == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(server.requests, 1);

    // After kTimeoutMs - 1 virtual milliseconds the request still runs; 2 more pass the timeout,
    // and the request is aborted with TimeoutError. Reporting is on from SetUp, so the failure
    // gets a box.
    time.scheduler.advance(updatecheck::kTimeoutMs - 1);
    EXPECT_TRUE(check.isRequestRunning());
    time.scheduler.advance(2);
    EXPECT_FALSE(check.isRequestRunning());
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_TRUE(dialogs.requests.first().explanation.startsWith(
        QStringLiteral("Server Error %1 ").arg(QNetworkReply::TimeoutError)))
        << dialogs.requests.first().explanation.toStdString();
}

} // namespace
