#pragma once
// Every pace of the sessions and jobs in one place: the sleeps of the
// workers, the watchdog, the attempts, the timers' periods. The product uses
// the default values; tests against a real server may shrink them.
#include <QtGlobal>

namespace engine {

struct Pacing {
    // ---- Session opening and closing -------------------------------------------
    qint64 watchdogTicks = 300;   // silence that makes an attempt expire
    // Once a stop is asked, the silence after which the session is dropped:
    // a stopped job does not wait on a server that is not answering.
    qint64 stopSilenceTicks = 20;
    int connectAttempts = 3;
    int afterExpiredAttemptMs = 600;
    int connectPollMs = 200;      // connection and disconnection waits
    int timeoutReportPollMs = 100;
    int guardPollMs = 20;         // wait for an answer still being turned into a row
    int closeStepMs = 60;         // between the steps of the closing
    int sessionBaseMs = 150;      // after the first requests of the opening, after the disconnection
    int connectTimerMs = 10;      // the session window's connect timer
    int errorTimerMs = 10;        // the session window's error timer
    // An answer awaited for this long without a byte ends the session with
    // the time-out report; also bounds connecting and the wait after QUIT.
    int silenceTimeoutMs = 120000;
    // The progress an awaited answer must make once its bytes have begun to
    // come: at least this many bytes in every window. A server that trickles
    // its answer ends within a window or two (the session ends as at the
    // silence time-out), while a long answer on a slow link (a TOP answer of
    // megabytes at 1 Mbit/s) is read whole however long it takes.
    int progressWindowMs = 30000;
    qint64 progressMinBytes = 4096;
    int disconnectedPauseTicks = 10;
    int slowdownUnitMs = 15;      // per unit of the details window's slider

    // ---- Workers --------------------------------------------------------------------
    int runStartMs = 10;          // before a worker's first step
    qint64 spacingTicks = 60;     // the first session waits this long after the last server activity
    int spacingUnitMs = 15;       // per tick still missing
    int spacingMinMs = 60;
    int fetchAfterConnectMs = 450;
    int purgeAfterConnectMs = 60;
    int afterAnswerMs = 60;       // after the first lines of a message, and at a purge's start
    int answerPollMs = 10;
    int interruptPollMs = 20;
    int afterDeleMs = 60;
    int betweenRowsMs = 60;
    int reportSleepMs = 1000;     // after an internal-error report of a worker
    int purgeTopLines = 20;       // lines asked again before a deletion

    // ---- Main thread ------------------------------------------------------------------
    int requestTimerMs = 1;
    int startupRequestTimerMs = 50;
    int endTimerMs = 100;
    int endTimerDialogMs = 1000;  // the end of a job waits for a dialog to close
    int stopPauseTicks = 10;      // after the stop's sound
    int endPauseTicks = 10;       // the end of a job without a sound
    qint64 stopDebounceTicks = 10; // a stop press must come later than this after the last
    qint64 stopRepeatTicks = 50;   // added to the stamp after an emergency stop

    // The sleep with the user's slow-down added.
    int slowed(int baseMs, int valSlidPause) const { return valSlidPause * slowdownUnitMs + baseMs; }

    static Pacing product() { return {}; }
};

} // namespace engine
