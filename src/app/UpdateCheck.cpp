/*
 * Fetches the version file over HTTPS, keeps the answer or an error text in Fncts::TexteVerMaJ,
 * and hands it to Fncts::VrfVerMaJ from a timer, so that the dialog comes up only once the
 * interface is free. Send starts the request and a deadline. The reply's header, data and finished
 * events fill body_ up to kMaxAnswerBytes and end in finishReply, which calls one of the two
 * answer events. Each answer event arms the timer at period_, and TimerVerMaJ_Action retries every
 * kRetryMs while VrfVerMaJ reports the interface held. The parse helpers split the stored text
 * into address, title, download, version and notes.
 */
#include "app/UpdateCheck.h"

#include "model/AppSettings.h"
#include "platform/TextEncoding.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QSysInfo>

namespace AppBuild {

QString ShortVersion()
{
    return QStringLiteral("3.2.9");
}

QString LongVersion()
{
    return QStringLiteral("© 2024 Samvik");
}

QString BuildDate()
{
    return QStringLiteral("2024-04-19\u00A017:20\u00A0CET");
}

} // namespace AppBuild

namespace Fncts {

QString TypeCompil()
{
    return QStringLiteral("Linux") + QStringLiteral(" %1-bit").arg(QSysInfo::WordSize) + QStringLiteral(" (Qt")
        + QStringLiteral(QT_VERSION_STR) + QStringLiteral(")");
}

namespace {

// The message box's answers (DialogPort).
constexpr int answerAction = 1;
constexpr int answerCancel = 2;
constexpr int answerAlternate = 3;

// Opens page with the browser when it is a proper https:// address; one
// beep otherwise.
void openPage(const QString &page)
{
    const QUrl url = updatecheck::httpsUrl(page);
    if (url.isEmpty()) {
        BeepNbT(1);
        return;
    }
    desktop().openUrl(url);
}

int ask(const QString &message, const QString &explanation, const QString &action, const QString &cancel,
        const QString &alternate, DialogIcon iconKind)
{
    return AskDialogBox(DialogBoxRequest{message, explanation, action, cancel, alternate, iconKind});
}

} // namespace

bool VrfVerMaJ(const QString &version, const QString &textUpToDate, const QString &textNewVersion,
               const QString &textImpossible, const QString &captionOk, const QString &captionHistory,
               const QString &captionWebSite, const QString &captionClose)
{
    // DrapMenu stays false while the dialogs below are up, so the interface counts as held until
    // the end and every other check of it waits.
    if (!DrapMenu)
        return true;
    DrapMenu = false;

    const updatecheck::VersionAnswer answer = updatecheck::parseVersionAnswer(TexteVerMaJ);
    // No line end means the text came from URLCnctVerMaJ_Error. In silent mode the failure is not
    // shown, and the mode only switches to reporting.
    if (!answer.hasLines) {
        // An error text: the request got no answer.
        if (AlertVerAjour) {
            BeepNbT(1);
            ask(textImpossible, QStringLiteral("Server Error ") + TexteVerMaJ, captionOk, {}, {}, DialogIcon::Caution);
        } else {
            AlertVerAjour = true;
        }
    } else if (!answer.valid()) {
        if (AlertVerAjour) {
            BeepNbT(1);
            ask(textImpossible, {}, captionOk, {}, {}, DialogIcon::Caution);
        } else {
            AlertVerAjour = true;
        }
    } else if (answer.versionLine.compare(QStringLiteral("v.") + version, Qt::CaseInsensitive) != 0) {
        // Another version exists: shown in both modes, with a beep when
        // nobody asked.
        if (!AlertVerAjour) {
            BeepNbT(1);
            AlertVerAjour = true;
        }
        // Button order: the web-site caption is the action and opens the download line, close is
        // the cancel, and history is the alternate and opens the release notes page.
        const int choice = ask(textNewVersion, answer.versionLine + u'\n' + answer.notes, captionWebSite,
                               captionClose, captionHistory, DialogIcon::Information);
        if (choice == answerAction)
            openPage(answer.downloadLine);
        else if (choice == answerAlternate)
            openPage(updatecheck::releaseNotesPage(answer.address));
    } else if (AlertVerAjour) {
        // Here history is the second button, so it answers as answerCancel.
        const int choice = ask(textUpToDate, answer.versionLine, captionOk, captionHistory, {}, DialogIcon::Information);
        if (choice == answerCancel)
            openPage(updatecheck::releaseNotesPage(answer.address));
    } else {
        AlertVerAjour = true;
    }

    // Every handled path ends here: the answer is used once, and the interface is free again.
    TexteVerMaJ.clear();
    DrapMenu = true;
    return false;
}

} // namespace Fncts

namespace updatecheck {

bool VersionAnswer::valid() const
{
    // Only the beginnings are checked, case-insensitively. A server error page that has a line end
    // usually fails here and is reported as "impossible".
    return titleLine.startsWith(QLatin1String("Release Notes"), Qt::CaseInsensitive)
        && downloadLine.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
        && versionLine.startsWith(QLatin1String("v."), Qt::CaseInsensitive);
}

VersionAnswer parseVersionAnswer(const QString &text)
{
    VersionAnswer a;
    QString t = text;
    // CRLF is changed first so that it gives one LF and not two; lone CRs are then changed too.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const qsizetype firstLf = t.indexOf(u'\n');
    // Without any LF, hasLines stays false and every field stays empty.
    if (firstLf < 0)
        return a;
    a.hasLines = true;
    a.address = t.left(firstLf);

    QString rest = t.mid(firstLf + 1);
    // The cut comes before the split, so older versions' entries never reach the notes.
    const qsizetype cut = rest.indexOf(QLatin1String("Older versions"), 0, Qt::CaseInsensitive);
    if (cut >= 0)
        rest.truncate(cut);

    const QStringList lines = rest.split(u'\n');
    // Missing lines read as empty, so a short file leaves empty fields and valid() fails instead
    // of reading out of range.
    const auto line = [&lines](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };
    a.titleLine = line(0);
    a.downloadLine = line(1);
    // An announced next version is never shown: its two lines are skipped.
    const qsizetype versionIndex = line(2).startsWith(QLatin1String("NextVers:"), Qt::CaseInsensitive) ? 4 : 2;
    a.versionLine = line(versionIndex);

    if (lines.size() > versionIndex + 1)
        a.notes = lines.mid(versionIndex + 1).join(u'\n');
    // A text ending in LF splits into a last empty element; the trailing LFs that this leaves
    // after the join are chopped.
    while (a.notes.endsWith(u'\n'))
        a.notes.chop(1);
    // Example: "-- a -- b" becomes "-- a\n• b" here, and the first remaining "-- " at the start
    // then becomes "• ", giving "• a\n• b".
    a.notes.replace(QLatin1String(" -- "), QStringLiteral("\n• "));
    const qsizetype opening = a.notes.indexOf(QLatin1String("-- "));
    if (opening >= 0)
        a.notes.replace(opening, 3, QStringLiteral("• "));
    return a;
}

QString releaseNotesPage(const QString &address)
{
    // Example: ".../x_V.txt" gives ".../x_AffV.html". An address shorter than 6 characters is
    // dropped whole.
    return address.chopped(qMin<qsizetype>(6, address.size())) + QLatin1String("_AffV.html");
}

QUrl httpsUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url;
}

QUrl versionFileUrl(const QString &host, const QString &path)
{
    // Without a leading "/", the path would run into the host name.
    if (host.isEmpty() || !path.startsWith(u'/'))
        return {};
    return httpsUrl(QStringLiteral("https://") + host + path);
}

QUrl versionFileUrl(const AppSettings &settings)
{
    return versionFileUrl(settings.HoteVerMaJ, settings.CheminVerMaJ);
}

UpdateCheck::UpdateCheck(QObject *parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
    , ssl_(QSslConfiguration::defaultConfiguration())
{
}

UpdateCheck::~UpdateCheck()
{
    // Nothing already queued may call into this object once it is gone: the reply, its deadline, a
    // posted error and the hand-off timer are all stopped.
    dropReply();
    timer_.cancel();
}

void UpdateCheck::Send(const AppSettings &settings)
{
    Send(versionFileUrl(settings));
}

void UpdateCheck::Send(const QUrl &url)
{
    // The earlier reply is disconnected before it is aborted, so it gives no answer.
    dropReply();
    if (url.isEmpty() || httpsUrl(url.toString(QUrl::FullyEncoded)).isEmpty()) {
        // Answered like any failure, and never inside the caller.
        pendingError_ = platform::scheduler().post([this] {
            URLCnctVerMaJ_Error(QNetworkReply::ProtocolUnknownError,
                                QStringLiteral("The update address is not a valid https:// address"));
        });
        return;
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(ssl_);
    // Redirects are followed except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network_->get(request);
    // The buffer is one byte over the limit, so an answer that is too long shows without more than
    // that being held.
    reply->setReadBufferSize(kMaxAnswerBytes + 1);
    reply_ = reply;
    replyUrl_ = url;
    body_.clear();
    tooLong_ = false;
    timedOut_ = false;

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The reply == reply_ test makes events of a dropped reply do nothing. A declared length
        // over the limit aborts before any body arrives.
        if (reply == reply_ && length.isValid() && length.toLongLong() > kMaxAnswerBytes) {
            tooLong_ = true;
            reply->abort();
        }
    });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        while (reply == reply_ && !tooLong_ && reply->bytesAvailable() > 0) {
            // Reads at most the room left plus one. With the limit at 65536 and 65000 bytes held,
            // up to 537 are read, and 65537 bytes mark the answer too long.
            body_ += reply->read(kMaxAnswerBytes + 1 - body_.size());
            if (body_.size() > kMaxAnswerBytes) {
                tooLong_ = true;
                reply->abort();
            }
        }
    });
    // abort() also emits finished, so time-outs and too-long answers end in finishReply as well.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == reply_)
            finishReply();
    });
    deadline_ = platform::scheduler().after(kTimeoutMs, [this] {
        if (reply_) {
            timedOut_ = true;
            reply_->abort();
        }
    });
}

void UpdateCheck::finishReply()
{
    QNetworkReply *reply = reply_;
    // reply_ is cleared first so that later events of this reply are ignored. deleteLater keeps it
    // readable for the rest of this method.
    reply_ = nullptr;
    deadline_.cancel();
    reply->deleteLater();

    // The time-out is tested first, because an aborted reply has no useful status.
    if (timedOut_) {
        URLCnctVerMaJ_Error(QNetworkReply::TimeoutError,
                            QStringLiteral("No answer within %1 seconds").arg(kTimeoutMs / 1000));
        return;
    }
    // Bytes still buffered when finished arrives are drained under the same limit.
    while (!tooLong_ && reply->bytesAvailable() > 0) {
        body_ += reply->read(kMaxAnswerBytes + 1 - body_.size());
        tooLong_ = body_.size() > kMaxAnswerBytes;
    }
    if (tooLong_) {
        URLCnctVerMaJ_Error(QNetworkReply::UnknownContentError,
                            QStringLiteral("The answer is longer than %1 bytes").arg(kMaxAnswerBytes));
        return;
    }
    // Whatever page the server sent (an error page included) is the answer;
    // only a request that got no HTTP answer at all is a failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A valid status means some HTTP response came, a 404 page included.
    if (status.isValid())
        URLCnctVerMaJ_ContentReceived(replyUrl_, status.toInt(), body_);
    else
        URLCnctVerMaJ_Error(reply->error(), reply->errorString());
}

void UpdateCheck::dropReply()
{
    deadline_.cancel();
    pendingError_.cancel();
    if (QNetworkReply *reply = reply_) {
        reply_ = nullptr;
        // Disconnecting before abort() stops the finished that abort() emits from reaching
        // finishReply.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateCheck::URLCnctVerMaJ_ContentReceived(const QUrl &url, int /*httpStatus*/, const QByteArray &content)
{
    const platform::TextEncoding utf8 = platform::encodingUtf8();
    const QByteArray bytes = platform::isValidUtf8(content) ? content : Fncts::NettoiBadEncod(content, utf8);
    Fncts::TexteVerMaJ = url.toString(QUrl::FullyEncoded) + u'\n' + QString::fromUtf8(bytes);
    armTimer();
}

void UpdateCheck::URLCnctVerMaJ_Error(int code, const QString &message)
{
    QString text = QString::number(code) + u' ' + message;
    // Line ends are removed, so an error text is always seen by parseVersionAnswer as having no
    // lines.
    text.remove(u'\r');
    text.remove(u'\n');
    Fncts::TexteVerMaJ = text;
    armTimer();
}

void UpdateCheck::TimerVerMaJ_Action()
{
    // The call may come from this timer itself. A held interface re-arms it at kRetryMs.
    timer_.cancel();
    const bool held = Fncts::VrfVerMaJ(AppBuild::ShortVersion(), Localisation::Txt_Ver_a_jour(),
                                       Localisation::Txt_Ver_Nouv(), Localisation::Txt_Ver_MaJ_impo(),
                                       Localisation::Btn_Ok(), Localisation::Btn_Historic(),
                                       Localisation::Btn_SiteWeb(), Localisation::Btn_Fermer());
    if (held) {
        period_ = kRetryMs;
        armTimer();
        return;
    }
    // The period goes back to 1 ms, so the next answer is handed over at once.
    period_ = 1;
    Q_EMIT answerHandled();
}

void UpdateCheck::armTimer()
{
    // A pending hand-off is replaced, so two answers close together run once, and that run reads
    // the latest TexteVerMaJ.
    timer_.cancel();
    timer_ = platform::scheduler().after(period_, [this] { TimerVerMaJ_Action(); });
}

} // namespace updatecheck
