#pragma once
// The update check: a small plain-text version file fetched over HTTPS from
// the maker's server, compared with this program's own version, and the
// user told of a newer version, of an up-to-date program, or of a failure.
//
// Two modes (Fncts::AlertVerAjour): silent (False), where only a newer
// version is shown, and reporting (True), where every outcome is. Handling an
// answer always leaves the reporting mode on, so a check asked later from the
// Help menu reports whatever comes.
//
// The answer is handled only while the interface is free (Fncts::DrapMenu):
// it waits meanwhile, tried again every second, so that it never comes up in
// the middle of a fetch, a purge or another dialog.
//
// The version file, after its lines ends were made LF (line 0 is the
// request's address, put in front by the program; anything from "Older
// versions" on is dropped first):
//   1  "Release Notes..."
//   2  "https://..."  the download page
//   3  "v.<version>", or "NextVers:..." in which case lines 3 and 4 are
//      skipped and line 5 is the version line
//   then the release notes, where " -- " opens a bullet.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include "platform/Scheduler.h"

class QNetworkAccessManager;
class QNetworkReply;
struct AppSettings;

namespace AppBuild {

// The program's short version, e.g. "3.2.9".
QString ShortVersion();
// The long version text: the rights holder's line that opens the About
// window's rights line.
QString LongVersion();
// The build date, "2024-04-19 17:20 CET" with no-break spaces for its blanks.
QString BuildDate();

} // namespace AppBuild

namespace Fncts {

// The build type: system, word size and the toolkit's release, e.g.
// "Linux 64-bit (Qt6.4.2)": no blank between the toolkit's name and release.
QString TypeCompil();

// Handles the answer held in Fncts::TexteVerMaJ (the request's address, a
// line end and the downloaded text; or an error text without a line end),
// with the program's own version and the texts and captions of the dialogs.
// True: the interface is held (Fncts::DrapMenu False), nothing was done and
// the answer must be tried again later. False: the answer was handled;
// TexteVerMaJ is then empty, AlertVerAjour and DrapMenu True.
bool VrfVerMaJ(const QString &version, const QString &textUpToDate, const QString &textNewVersion,
               const QString &textImpossible, const QString &captionOk, const QString &captionHistory,
               const QString &captionWebSite, const QString &captionClose);

} // namespace Fncts

namespace updatecheck {

// The largest answer taken: a longer one is refused as a failure.
inline constexpr qint64 kMaxAnswerBytes = 64 * 1024;
// Time allowed for the whole request, from sending to the last byte.
inline constexpr int kTimeoutMs = 10000;
// The retry period while the interface is held.
inline constexpr int kRetryMs = 1000;

// The version file taken apart.
struct VersionAnswer {
    bool hasLines = false;  // false for an error text (no line end at all)
    QString address;        // line 0
    QString titleLine;      // line 1
    QString downloadLine;   // line 2
    QString versionLine;    // line 3, or 5 after "NextVers:"
    QString notes;          // the release notes with their bullets made
    // Lines 1, 2 and the version line have the expected beginnings.
    bool valid() const;
};

// Takes text (any line ends) apart as the version file above.
VersionAnswer parseVersionAnswer(const QString &text);

// The page of release notes beside the version file: the address's last 6
// characters ("_V.txt") give way to "_AffV.html".
QString releaseNotesPage(const QString &address);

// text as an address that may be opened: a well-formed https:// URL with a
// host; an empty URL otherwise.
QUrl httpsUrl(const QString &text);

// The version file's address from the settings; an empty URL when host and
// path do not make a well-formed https:// address.
QUrl versionFileUrl(const QString &host, const QString &path);
QUrl versionFileUrl(const AppSettings &settings);

// The request, its two answer events and the timer that hands the answer to
// Fncts::VrfVerMaJ. Main thread only. Timers go through platform::scheduler().
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit UpdateCheck(QObject *parent = nullptr);
    ~UpdateCheck() override;

    // The TLS settings of the requests (the system's trusted authorities by
    // default). Certificates are always verified.
    void setSslConfiguration(const QSslConfiguration &configuration) { ssl_ = configuration; }

    // Sends the request for url ("GET", 10-second time-out). The mode is
    // whatever Fncts::AlertVerAjour holds. A request still running is
    // dropped without an answer. An empty or non-https url is answered by
    // the error event, from the event loop.
    void Send(const QUrl &url);
    // The address of the settings.
    void Send(const AppSettings &settings);

    // The answer arrived (the HTTP status is not looked at).
    void URLCnctVerMaJ_ContentReceived(const QUrl &url, int httpStatus, const QByteArray &content);
    // No answer: no connection, refused certificate, time-out, answer too
    // long, other failure.
    void URLCnctVerMaJ_Error(int code, const QString &message);
    // Hands the stored answer to the parser; again every second while the
    // interface is held.
    void TimerVerMaJ_Action();

    // A request is on its way.
    bool isRequestRunning() const { return !reply_.isNull(); }
    // The timer will fire.
    bool isTimerArmed() const { return timer_.isPending(); }
    // The timer's period: 1 ms, or 1000 ms while retrying.
    int timerPeriod() const { return period_; }

Q_SIGNALS:
    // An answer was handled by the parser (shown or not).
    void answerHandled();

private:
    void armTimer();
    void finishReply();
    void dropReply();

    QNetworkAccessManager *network_;
    QSslConfiguration ssl_;
    QPointer<QNetworkReply> reply_;
    QUrl replyUrl_;
    QByteArray body_;
    bool tooLong_ = false;
    bool timedOut_ = false;
    platform::ScheduledCall deadline_;
    platform::ScheduledCall pendingError_;
    platform::ScheduledCall timer_;
    int period_ = 1;
};

} // namespace updatecheck
