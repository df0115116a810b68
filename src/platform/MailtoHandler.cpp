#include "platform/MailtoHandler.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace platform {

namespace {

const QString kScheme = QStringLiteral("x-scheme-handler/mailto");
constexpr int kAnswerTimeoutMs = 3000;

// What program prints on its standard output, untranslated; none when it
// is missing, fails or does not answer in time.
std::optional<QString> outputOf(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The answer is parsed: its sentences must not be translated.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForFinished(kAnswerTimeoutMs)) {
        process.kill();
        process.waitForFinished(kAnswerTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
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

} // namespace

QString mailtoHandlerEntry()
{
    // GIO's answer, "none" included, is the desktop's; xdg-utils (a slower
    // script) is asked only when GIO could not answer.
    if (const std::optional<QString> gio = outputOf(QStringLiteral("gio"), {QStringLiteral("mime"), kScheme}))
        return locateEntry(idFromGio(*gio));
    const std::optional<QString> xdg =
        outputOf(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kScheme});
    return xdg ? locateEntry(xdg->section(u'\n', 0, 0).trimmed()) : QString();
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
