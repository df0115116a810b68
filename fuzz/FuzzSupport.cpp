/*
 * Sets up, once per process, the world the fuzz targets run in: a QCoreApplication, a virtual
 * clock and scheduler, and handlers for beeps, internal errors, message boxes and the desktop that
 * record into one Environment instead of acting, plus the text tables and time zones the
 * application builds at start-up. Targets reach it through environment() and can call clear() to
 * forget what one input recorded. The rest are helpers for checks and reports: escaping text for a
 * failure message, cutting input into lines, and choosing repeatable piece sizes for feeding
 * readers.
 */
#include "FuzzSupport.h"

#include "platform/Beep.h"
#include "platform/InternalError.h"
#include "toolkit/FileHelpers.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace fuzz {

namespace {

// Records each URL the program opens and reports success, so no browser starts; showing a file in
// the file manager does nothing and never runs its callback.
class RecordingDesktop final : public Fncts::Desktop {
public:
    explicit RecordingDesktop(Environment &env)
        : env_(env)
    {
    }
    void showInFileManager(const QUrl &, std::function<void()>) override { }
    bool openUrl(const QUrl &url) override
    {
        env_.opened.append(url);
        return true;
    }

private:
    Environment &env_;
};

Environment *makeEnvironment()
{
    // These are static because QCoreApplication keeps referring to argc and argv for as long as it
    // lives; the application is built on the first call only.
    static int argc = 1;
    static char name[] = "quill-fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);

    // Never deleted, so the handlers below that capture env stay valid for the whole run.
    auto *env = new Environment;
    platform::setTickClock(&env->clock);
    platform::setScheduler(&env->scheduler);
    platform::setBeepHandler([env] { ++env->beeps; });
    platform::setInternalErrorHandler([env](const QString &text) { env->internalErrors.append(text); });
    Fncts::setDialogBoxHandler([env](const Fncts::DialogBoxRequest &request) {
        env->dialogs.append(request);
        return env->dialogAnswer;
    });
    Fncts::setDesktop(new RecordingDesktop(*env));

    env->app.CreerEncodTab();
    env->app.CreerEncodPopup();
    env->app.CreerTabCodes();
    env->dates.init();
    env->dates.CreerTabDecHor();
    return env;
}

} // namespace

void Environment::clear()
{
    opened.clear();
    dialogs.clear();
    dialogAnswer = 0;
    beeps = 0;
    internalErrors.clear();
}

Environment &environment()
{
    // Function-local static: makeEnvironment runs on the first call only, and every later call
    // returns the same object.
    static Environment *env = makeEnvironment();
    return *env;
}

void fail(const char *file, int line, const char *condition, const QString &detail)
{
    std::fprintf(stderr, "\n==== property failed at %s:%d\n     %s\n     %s\n", file, line, condition,
                 detail.toLocal8Bit().constData());
    // Flushed before abort, which skips normal clean-up, so the report reaches stderr.
    std::fflush(stderr);
    std::abort();
}

QString shown(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f && u != u'\\')
            out += c;
        else if (u == u'\\')
            out += QLatin1String("\\\\");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
    }
    return out;
}

QString shown(QByteArrayView bytes)
{
    QString out;
    for (const char ch : bytes) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x20 && u < 0x7f && u != '\\')
            out += QLatin1Char(ch);
        else if (u == '\\')
            out += QLatin1String("\\\\");
        else if (u == '\n')
            out += QLatin1String("\\n");
        else if (u == '\r')
            out += QLatin1String("\\r");
        else
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return out;
}

QList<QByteArrayView> linesOf(QByteArrayView input)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < input.size()) {
        qsizetype end = input.indexOf('\n', start);
        if (end < 0)
            end = input.size();
        lines.append(input.sliced(start, end - start));
        // After a trailing LF start equals the size and the loop stops, so "a\n" gives one line,
        // while "\n\n" gives two empty ones.
        start = end + 1;
    }
    return lines;
}

QList<qsizetype> pieceSizes(qsizetype size, int variant, QByteArrayView seed)
{
    QList<qsizetype> sizes;
    if (variant == 0) {
        if (size > 0)
            sizes.append(size);
        return sizes;
    }
    // Seeded from the input's own hash, so the same input always gets the same pieces.
    std::minstd_rand random(uint32_t(qHash(seed)) | 1u);
    for (qsizetype left = size; left > 0;) {
        // For size 20, variant 1 gives twenty pieces of 1; other variants give pieces of 1 to 17,
        // the last one cut to what is left.
        const qsizetype n = std::min<qsizetype>(left, variant == 1 ? 1 : qsizetype(1 + random() % 17));
        sizes.append(n);
        left -= n;
    }
    return sizes;
}

} // namespace fuzz
