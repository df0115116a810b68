#pragma once
// What the system's SIGTERM asks of the program: to end now, whatever it is
// doing, without losing what it holds.
//
// From start() on, every 50 ms and at once:
// - every open dialog (message box, file dialog, the About window, the
//   launch password, a pop-up menu) is closed as cancelled, those nested in
//   each other too, and so is any that opens later;
// - a running fetch or purge gets the job's own stop, once: the session
//   still sends QUIT and waits for its answer, which commits the deletions
//   the server confirmed, and the purge records those in the history;
// - as soon as nothing holds the interface, the program quits through the
//   main window's close gate, with the gate's saves (word lists, history,
//   preferences).
// Should something still hold the interface after the grace period (a
// server that does not answer), the gate is told to let the quit through
// all the same, still saving: a purge not committed by then is rolled back
// by the server when the connection drops, so nothing is deleted that the
// history does not record.
#include <QElapsedTimer>
#include <QTimer>

class App;

class EndNow {
public:
    // The program ends within 10 s of SIGTERM: the grace period leaves
    // room for the saves and the quit after it.
    static constexpr int kGraceMs = 7000;
    static constexpr int kStepMs = 50;

    explicit EndNow(App &app, int graceMs = kGraceMs);
    EndNow(const EndNow &) = delete;
    EndNow &operator=(const EndNow &) = delete;

    // Begins (once; later calls change nothing).
    void start();
    bool started() const { return since_.isValid(); }

    // Closes every open dialog and pop-up menu as cancelled.
    static void cancelOpenDialogs();

private:
    void step();

    App &app_;
    int graceMs_;
    QElapsedTimer since_;
    QTimer timer_;
};
