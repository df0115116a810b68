#pragma once
// SIGTERM as an event of the main thread.
//
// The signal handler does nothing but write one byte to a socket pair
// (write is async-signal-safe; errno is kept as it was). A socket notifier
// reads it from whichever event loop runs, the main one or the nested loop
// of a modal dialog, and emits received() there. Several signals before the
// loop comes round are one received().
//
// One instance at a time; its destructor puts the previous handling of
// SIGTERM back. Main thread only.
#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace platform {

class TerminationSignal final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal &) = delete;
    TerminationSignal &operator=(const TerminationSignal &) = delete;

    // Whether SIGTERM now comes here (false when the socket pair could not
    // be made, or while another instance has it).
    bool installed() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void received();

private:
    void drain();

    QSocketNotifier *notifier_ = nullptr;
    struct sigaction previous_ = {};
};

} // namespace platform
