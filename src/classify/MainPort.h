#pragma once
// What the classification routines ask of the windows: the main window (its
// source pane, status dot, message list order, controls) and the details
// window (its counter label). The windows implement it; tests use a fake.
#include "classify/SourceDisplay.h"

#include <QString>

namespace classify {

class MainPort {
public:
    virtual ~MainPort() = default;

    // The source pane shows content, scrolled to the top. An empty content
    // empties it.
    virtual void setSourcePane(const PaneContent &content) = 0;
    // Repaints the status dot from WinMainModel::PtitRond.
    virtual void RefreshPtitRond() = 0;
    // Sorts the message list again by its current column and direction.
    virtual void sortMessageList() = 0;
    // Enables the main window's controls from the program's state.
    virtual void EnableMenuBoutons() = 0;
    virtual void setPurgeButtonEnabled(bool enabled) = 0;
    // Empties the list and its counters; with all, the new-mail reference
    // count as well.
    virtual void ResetListe(bool all) = 0;

    // The details window's counter label: its text and its tooltip.
    virtual void setNbSpamText(const QString &text) = 0;
    virtual void setNbSpamHelpTag(const QString &text) = 0;
};

// The fetch worker, as the counter routine sees it. While the worker is
// alive the routine takes itself to be running inside it, and has each step
// that touches a window performed on the main thread through the worker's
// request mailbox.
class FetchWorkerPort {
public:
    virtual ~FetchWorkerPort() = default;

    // The fetch worker is alive (running, sleeping or paused).
    virtual bool fetchWorkerRunning() const = 0;
    // From inside the fetch worker: posts request code with text, and
    // returns once the main thread has performed it.
    virtual void postRequest(int code, const QString &text) = 0;
};

} // namespace classify
