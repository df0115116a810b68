// The version file the update check downloads, whatever the server sends,
// handled silently and when the user asked, with each answer of the box.
// Properties: the lines taken from it hold no line end; the handling ends
// with the interface free, the answer used up and nothing left to run; and
// the only thing ever opened is a well-formed https:// address with a host,
// whatever the file says.
#include "FuzzSupport.h"

#include "app/UpdateCheck.h"
#include "toolkit/Fncts.h"

namespace {

bool oneLine(const QString &text)
{
    return !text.contains(u'\n') && !text.contains(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    static updatecheck::UpdateCheck check;
    const QUrl url(QStringLiteral("https://www.quillamorant.invalid/Zelq/NtVers/Quillamorant_V.txt"));
    const QByteArray body = fuzz::bytesOf(bytes, size).toByteArray();

    const updatecheck::VersionAnswer answer
        = updatecheck::parseVersionAnswer(url.toString() + u'\n' + QString::fromUtf8(body));
    FUZZ_CHECK(oneLine(answer.address) && oneLine(answer.titleLine) && oneLine(answer.downloadLine)
                   && oneLine(answer.versionLine) && !answer.notes.contains(u'\r'),
               fuzz::shown(answer.titleLine + u'|' + answer.downloadLine + u'|' + answer.versionLine));

    // Silent, then asked for with each of the box's answers.
    for (const int reply : {-1, 0, 1, 2, 3}) {
        env.clear();
        env.dialogAnswer = std::max(reply, 0);
        Fncts::AlertVerAjour = reply >= 0;
        Fncts::DrapMenu = true;
        check.URLCnctVerMaJ_ContentReceived(url, 200, body);
        check.TimerVerMaJ_Action();
        FUZZ_CHECK(Fncts::DrapMenu && Fncts::AlertVerAjour && Fncts::TexteVerMaJ.isEmpty()
                       && env.scheduler.pendingCount() == 0,
                   QStringLiteral("the answer was not handled, or is handled again later"));
        env.scheduler.advance(1000);
        for (const QUrl &opened : std::as_const(env.opened))
            FUZZ_CHECK(opened.isValid() && opened.scheme() == QLatin1String("https") && !opened.host().isEmpty(),
                       fuzz::shown(opened.toString()));
    }
    env.clear();
    return 0;
}
