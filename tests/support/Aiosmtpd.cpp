/*
 * Runs a Python SMTP script as a child process for tests and reads back what it stored. start()
 * builds the script's arguments from Options, starts /usr/bin/python3 with stdout and stderr
 * merged, and waits for a "READY <port>" line. The script writes msg-N.json, msg-N.eml and
 * sessions.txt into a temporary folder, which messageCount(), message(), raw() and
 * sessionCpuSeconds() read. analyse() runs a second script once per call, without a server. stop()
 * ends the process and is called again by the destructor.
 */
#include "support/Aiosmtpd.h"

#include "support/TestCertificates.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace testsupport {

namespace {

QString scriptPath()
{
    // The path comes from a preprocessor definition, which must be a string literal for
    // QStringLiteral.
    return QStringLiteral(QUILL_SMTP_PEER_SCRIPT);
}

// The reader of the messages, beside the server's script.
QString analysisScriptPath()
{
    return QFileInfo(scriptPath()).dir().filePath(QStringLiteral("mail_analysis.py"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so message() then gives an empty object
    // and raw() empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

bool Aiosmtpd::available()
{
    // Checked once per process; later calls reuse the first answer.
    static const bool ok = [] {
        if (!QFileInfo(pythonPath()).isExecutable())
            return false;
        QProcess p;
        p.start(pythonPath(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd.smtp")});
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }();
    return ok;
}

QJsonObject Aiosmtpd::analyse(QByteArrayView message, QString *error)
{
    QProcess p;
    p.start(pythonPath(), {analysisScriptPath()});
    // A write that is shorter than the message counts as a failure.
    const bool written = p.waitForStarted(5000) && p.write(message.data(), message.size()) == message.size();
    // Closing stdin gives the script end of input; without it the script could wait until the 30 s
    // timeout.
    p.closeWriteChannel();
    const bool ran = written && p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit
        && p.exitCode() == 0;
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    // Success needs a normal exit with code 0 and output that parses as a JSON object; anything
    // else gives an empty object.
    if (ran && parse.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    if (error)
        *error = QStringLiteral("the mail reader failed: ") + p.errorString() + u' '
            + QString::fromUtf8(p.readAllStandardError());
    return {};
}

Aiosmtpd::Aiosmtpd(Options options) : options_(std::move(options)) {}

Aiosmtpd::~Aiosmtpd()
{
    stop();
}

bool Aiosmtpd::start()
{
    error_.clear();
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList args{scriptPath(), QStringLiteral("--dir"), dir_.path()};
    // Certificates are needed only for StartTls and Implicit; an error from the shared
    // certificates stops start() before Python runs.
    if (options_.tls != Plain) {
        const TestCertificates &certs = TestCertificates::shared();
        if (!certs.error().isEmpty()) {
            error_ = QStringLiteral("certificates: ") + certs.error();
            return false;
        }
        args << QStringLiteral("--tls") << (options_.tls == StartTls ? QStringLiteral("starttls") : QStringLiteral("implicit"))
             << QStringLiteral("--cert") << certs.server().certificatePath << QStringLiteral("--key")
             << certs.server().keyPath;
    }
    // Each user goes as one argument, name and password joined by ':'.
    for (const auto &[name, password] : options_.users)
        args << QStringLiteral("--user") << name + u':' + password;
    for (const QString &m : options_.excludedLogins)
        args << QStringLiteral("--exclude-login") << m;
    for (const QString &r : options_.refused)
        args << QStringLiteral("--refuse") << r;
    if (options_.dropAfterData)
        args << QStringLiteral("--drop-after-data");
    if (!options_.analysis)
        args << QStringLiteral("--no-analysis");

    // Merging the channels puts the READY line and any Python error in the one stream that log()
    // shows.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(pythonPath(), args);
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("cannot run ") + pythonPath() + QStringLiteral(": ") + process_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(20000);
    // The loop also ends when the process exits, so a script that fails early does not hold
    // start() for the full 20 s.
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        // Waiting only when no whole line is buffered keeps the deadline checked about every 100
        // ms.
        if (!process_.canReadLine())
            process_.waitForReadyRead(100);
        while (process_.canReadLine()) {
            const QString line = QString::fromUtf8(process_.readLine()).trimmed();
            output_ += line + u'\n';
            if (line.startsWith(QStringLiteral("READY "))) {
                // "READY 2525" gives "2525"; text that is not a number gives 0, and start() then
                // returns false.
                port_ = quint16(line.sliced(6).toUInt());
                return port_ != 0;
            }
        }
    }
    // log() also takes output not yet read, so the error shows everything the script printed.
    error_ = QStringLiteral("aiosmtpd did not start: ") + log();
    stop();
    return false;
}

void Aiosmtpd::stop()
{
    // Returning early lets stop() be called several times, as the destructor does after a manual
    // stop().
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // terminate() asks the process to end; kill() follows only if it is still running after 5 s.
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString Aiosmtpd::log()
{
    // Output read here is kept in output_, so every call returns the whole log so far.
    output_ += QString::fromUtf8(process_.readAll());
    return output_;
}

int Aiosmtpd::messageCount() const
{
    // Only .json files count, so a message is counted once its analysis file exists.
    return int(QDir(dir_.path()).entryList({QStringLiteral("msg-*.json")}, QDir::Files).size());
}

QJsonObject Aiosmtpd::message(int n) const
{
    return QJsonDocument::fromJson(readFile(dir_.filePath(QStringLiteral("msg-%1.json").arg(n)))).object();
}

QByteArray Aiosmtpd::raw(int n) const
{
    return readFile(dir_.filePath(QStringLiteral("msg-%1.eml").arg(n)));
}

QList<double> Aiosmtpd::sessionCpuSeconds() const
{
    QList<double> all;
    // One number per line; blank lines are skipped, and a line that is not a number gives 0.
    for (const QByteArray &line : readFile(dir_.filePath(QStringLiteral("sessions.txt"))).split('\n')) {
        if (!line.trimmed().isEmpty())
            all << line.trimmed().toDouble();
    }
    return all;
}

} // namespace testsupport
