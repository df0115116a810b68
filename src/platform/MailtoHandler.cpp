#include "platform/MailtoHandler.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace platform {

namespace {

const QString kScheme = QStringLiteral("x-scheme-handler/mailto");
constexpr int kAnswerTimeoutMs = 3000;

const QString kGio = QStringLiteral("gio");
const QStringList kGioArguments = {QStringLiteral("mime"), kScheme};
const QString kXdgMime = QStringLiteral("xdg-mime");
const QStringList kXdgMimeArguments = {QStringLiteral("query"), QStringLiteral("default"), kScheme};

// Starts program (found on PATH) with its arguments, no input, no error
// output, and untranslated answers (they are parsed); false when it is not
// there.
bool startTool(QProcess &process, const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments);
    return true;
}

// The standard output of a process that has ended; none when it failed.
std::optional<QString> answerOf(QProcess &process)
{
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What program prints on its standard output; none when it is missing,
// fails or does not answer in time.
std::optional<QString> outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    if (!startTool(process, program, arguments))
        return std::nullopt;
    if (!process.waitForFinished(kAnswerTimeoutMs)) {
        process.kill();
        process.waitForFinished(kAnswerTimeoutMs);
        return std::nullopt;
    }
    return answerOf(process);
}

// The same without waiting: then(answer) is called once, later, unless
// context is destroyed first (the process goes with it).
void outputLater(QObject *context, const QString &program, const QStringList &arguments,
                 std::function<void(const std::optional<QString> &)> then)
{
    auto *process = new QProcess(context);
    auto answered = std::make_shared<bool>(false);
    // A process still running when context goes is ended by its destructor,
    // which reports the end: context is half destroyed then, and not told.
    const QPointer<QObject> alive(context);
    auto finish = [process, then, answered, alive](const std::optional<QString> &answer) {
        if (*answered || !alive)
            return;
        *answered = true;
        process->deleteLater();
        then(answer);
    };
    QObject::connect(process, &QProcess::finished, process, [process, finish] { finish(answerOf(*process)); });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(std::nullopt);
    });
    QTimer::singleShot(kAnswerTimeoutMs, process, [process, finish] {
        process->kill();
        finish(std::nullopt);
    });
    if (!startTool(*process, program, arguments))
        QTimer::singleShot(0, process, [finish] { finish(std::nullopt); });
}

bool isEntryId(const QString &id)
{
    return id.endsWith(QLatin1String(".desktop")) && !id.contains(u'/') && !id.startsWith(u'.');
}

// "Default application for 'x-scheme-handler/mailto': name.desktop".
QString idFromGio(const QString &output)
{
    for (const QString &line : output.split(u'\n')) {
        if (!line.startsWith(QLatin1String("Default application for")))
            continue;
        const qsizetype colon = line.lastIndexOf(QLatin1String(": "));
        return colon < 0 ? QString() : line.mid(colon + 2).trimmed();
    }
    return {};
}

// A desktop file ID names a file of an applications folder, where a '-' of
// the ID may stand for a sub-folder's '/'.
QString locateEntry(const QString &id)
{
    if (!isEntryId(id))
        return {};
    QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    for (qsizetype dash = id.indexOf(u'-'); path.isEmpty() && dash > 0; dash = id.indexOf(u'-', dash + 1)) {
        QString nested = id;
        nested[dash] = u'/';
        path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
    }
    return path;
}

QString entryFromGio(const QString &output)
{
    return locateEntry(idFromGio(output));
}

// xdg-mime prints the entry's ID alone on its first line.
QString entryFromXdgMime(const QString &output)
{
    return locateEntry(output.section(u'\n', 0, 0).trimmed());
}

} // namespace

QString mailtoHandlerEntry()
{
    // GIO's answer, "none" included, is the desktop's; xdg-utils (a slower
    // script) is asked only when GIO could not answer.
    if (const std::optional<QString> gio = outputOf(kGio, kGioArguments))
        return entryFromGio(*gio);
    const std::optional<QString> xdg = outputOf(kXdgMime, kXdgMimeArguments);
    return xdg ? entryFromXdgMime(*xdg) : QString();
}

void askMailtoHandlerEntry(QObject *context, std::function<void(const QString &)> done)
{
    const QPointer<QObject> guard(context);
    outputLater(context, kGio, kGioArguments, [guard, done](const std::optional<QString> &gio) {
        if (gio) {
            done(entryFromGio(*gio));
            return;
        }
        if (!guard)
            return;
        outputLater(guard, kXdgMime, kXdgMimeArguments, [done](const std::optional<QString> &xdg) {
            done(xdg ? entryFromXdgMime(*xdg) : QString());
        });
    });
}

QString desktopEntryName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Name")))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == QLatin1String("Name"))
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

} // namespace platform
