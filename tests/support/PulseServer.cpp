/*
 * Runs a private PulseAudio server for tests and records what it plays. PulseServer::start makes
 * home, config and run folders inside its temporary directory, launches the server with a null
 * sink named "quiet" and a unix socket in that directory, then polls the socket until it accepts a
 * connection. clientEnvironment points other processes at that socket. PulseRecorder runs the
 * recorder on the sink's monitor with that same environment, so the server must be started before
 * the recorder. It keeps draining the recorder's output into samples_, and uses the sample count
 * as a clock to decide when enough has been recorded after a watched process ends.
 */
#include "support/PulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace testsupport {

namespace {

const char kRecorder[] = "/usr/bin/parec";

// The desktop's own session: a server started here or a program playing
// to it must not find it.
QProcessEnvironment withoutDesktop()
{
    // Starts from this process's environment and removes only the variables that could lead a
    // PulseAudio client or server to the desktop's session, display or bus; everything else is
    // inherited.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"PULSE_SERVER", "PULSE_COOKIE", "PULSE_RUNTIME_PATH", "DISPLAY", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QLatin1String(name));
    return env;
}

} // namespace

QString PulseServer::programPath()
{
    return QStringLiteral("/usr/bin/pulseaudio");
}

bool PulseServer::available()
{
    return QFileInfo(programPath()).isExecutable() && QFileInfo(QLatin1String(kRecorder)).isExecutable();
}

PulseServer::PulseServer() = default;

PulseServer::~PulseServer()
{
    stop();
}

QString PulseServer::socketPath() const
{
    return dir_.filePath(QStringLiteral("native"));
}

QString PulseServer::log() const
{
    QFile f(dir_.filePath(QStringLiteral("log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

bool PulseServer::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // Its own home, settings and run-time folders: nothing of the user's.
    for (const char *sub : {"home", "config", "run"})
        QDir(dir_.path()).mkpath(QLatin1String(sub));
    // The run folder is later given as XDG_RUNTIME_DIR, so access to it is limited to the owner.
    QFile::setPermissions(dir_.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                     | QFileDevice::ExeOwner);
    QProcessEnvironment env = withoutDesktop();
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
    server_.setProcessEnvironment(env);
    // Standard output truncates the log and standard error appends to it, so both streams end up
    // in the one file that log() reads back.
    server_.setStandardOutputFile(dir_.filePath(QStringLiteral("log")));
    server_.setStandardErrorFile(dir_.filePath(QStringLiteral("log")), QIODevice::Append);
    // No default script: the two modules named here are all it loads.
    server_.start(programPath(),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                   QStringLiteral("--disallow-exit=yes"), QStringLiteral("-L"),
                   QStringLiteral("module-null-sink sink_name=quiet"), QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socketPath()});
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return false;
    }
    // A running process is not yet a usable server: clients need its socket, which appears some
    // time after start.
    if (!waitForSocket(10000)) {
        error_ = QStringLiteral("pulseaudio did not open its socket:\n") + log();
        stop();
        return false;
    }
    return true;
}

bool PulseServer::waitForSocket(int timeoutMs)
{
    // Each attempt connects a fresh socket for up to 200 ms, then sleeps 20 ms. The loop also ends
    // once the server process stops running, so a server that exits fails at once instead of after
    // timeoutMs.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && server_.state() == QProcess::Running) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void PulseServer::stop()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    // Asks for a clean exit first; the process is killed only if it is still running after 10 s.
    server_.terminate();
    if (!server_.waitForFinished(10000)) {
        server_.kill();
        server_.waitForFinished(5000);
    }
}

QProcessEnvironment PulseServer::clientEnvironment() const
{
    QProcessEnvironment env = withoutDesktop();
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socketPath());
    return env;
}

QProcessEnvironment PulseServer::noServerEnvironment()
{
    QProcessEnvironment env = withoutDesktop();
    // An explicit server address whose socket path does not exist, so the program has no server to
    // reach.
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/quillamorant-tests/native"));
    return env;
}

PulseRecorder::PulseRecorder(const PulseServer &server)
{
    recorder_.setProcessEnvironment(server.clientEnvironment());
}

PulseRecorder::~PulseRecorder()
{
    // Killed outright, with no polite terminate first: the recording is no longer wanted at this
    // point.
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.kill();
        recorder_.waitForFinished(5000);
    }
}

void PulseRecorder::take()
{
    // Appends whatever output is buffered now; it is called often so the pipe never fills.
    samples_ += recorder_.readAllStandardOutput();
}

bool PulseRecorder::start()
{
    // A short latency: the samples come as they are played.
    recorder_.start(QLatin1String(kRecorder),
                    {QStringLiteral("--device=quiet.monitor"), QStringLiteral("--format=s16le"),
                     QStringLiteral("--rate=%1").arg(kRate), QStringLiteral("--channels=1"),
                     QStringLiteral("--raw"), QStringLiteral("--latency-msec=10")});
    if (!recorder_.waitForStarted(10000)) {
        error_ = QStringLiteral("parec did not start: ") + recorder_.errorString();
        return false;
    }
    const QDeadlineTimer deadline(10000);
    // Waits for the first bytes so that sinceStart_ starts close to the first sample.
    while (samples_.isEmpty()) {
        if (deadline.hasExpired() || !recorder_.waitForReadyRead(int(deadline.remainingTime()))) {
            error_ = QStringLiteral("parec recorded nothing: ") + QString::fromLocal8Bit(recorder_.readAllStandardError());
            return false;
        }
        take();
    }
    sinceStart_.start();
    return true;
}

bool PulseRecorder::recordUntilEnded(QProcess &process, int timeoutMs, int afterMs)
{
    // The recorder's pipe is emptied all along: a full pipe would stall it.
    const QDeadlineTimer deadline(timeoutMs);
    // waitForFinished(1) only polls; each turn also gives the recorder up to 10 ms and drains it.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(1)) {
        if (deadline.hasExpired()) {
            error_ = QStringLiteral("the process did not end within %1 ms").arg(timeoutMs);
            return false;
        }
        recorder_.waitForReadyRead(10);
        take();
    }
    // The first sample came at sinceStart_'s start, or a little before it.
    const qint64 until = sinceStart_.elapsed() + afterMs;
    // Two bytes per 16-bit mono sample: 88200 bytes are 44100 samples, which is 1000 ms at kRate.
    const auto recordedMs = [this] { return qint64(samples_.size() / 2) * 1000 / kRate; };
    // A fresh timeout, separate from the one for the process itself.
    const QDeadlineTimer recorded(timeoutMs);
    while (recordedMs() < until) {
        if (recorded.hasExpired() || recorder_.state() != QProcess::Running) {
            error_ = QStringLiteral("the recording reached %1 ms, not %2").arg(recordedMs()).arg(until);
            return false;
        }
        recorder_.waitForReadyRead(10);
        take();
    }
    return true;
}

} // namespace testsupport
