#pragma once
// A PulseAudio sound server for tests, in a temporary folder with its own
// settings (never the desktop's): one output, "quiet", that plays into
// nothing but whose sound can be recorded, reached through a socket in
// that folder only. Works as root and as an ordinary user.
//
//     testsupport::PulseServer pulse;
//     ASSERT_TRUE(pulse.start()) << pulse.error();
//     process.setProcessEnvironment(pulse.clientEnvironment());
//
// A process picks its sound server once, at its first sound: the programs
// that play to this one run in processes of their own. The destructor stops
// the server and removes the folder.
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    // Whether the server and its recorder are installed.
    static bool available();
    static QString programPath();

    // Starts the server and waits until its socket accepts connections.
    bool start();
    void stop();
    const QString &error() const { return error_; }
    QString log() const;

    // The environment of a program that plays to this server.
    QProcessEnvironment clientEnvironment() const;
    // The environment of a program that finds no sound server at all,
    // whether or not the desktop runs one.
    static QProcessEnvironment noServerEnvironment();

private:
    QString socketPath() const;
    bool waitForSocket(int timeoutMs);

    QTemporaryDir dir_;
    QProcess server_;
    QString error_;
};

// Records what the server's output plays: 16-bit mono samples at kRate.
class PulseRecorder {
public:
    static constexpr int kRate = 44100;

    explicit PulseRecorder(const PulseServer &server);
    ~PulseRecorder();
    PulseRecorder(const PulseRecorder &) = delete;
    PulseRecorder &operator=(const PulseRecorder &) = delete;

    // Starts recording; returns once the first (silent) samples arrived.
    bool start();
    // Records until process has ended, then until the recording reaches
    // afterMs past that end: the server's output plays on a clock, silence
    // when nothing plays, so the samples tell the time at the server, and
    // whatever the process played is in by then however late the samples
    // come. False when the process did not end within timeoutMs, or the
    // recording did not reach that far within timeoutMs more.
    bool recordUntilEnded(QProcess &process, int timeoutMs, int afterMs);
    const QByteArray &samples() const { return samples_; }
    const QString &error() const { return error_; }

private:
    void take();

    QProcess recorder_;
    QElapsedTimer sinceStart_; // from the first samples
    QByteArray samples_;
    QString error_;
};

} // namespace testsupport
