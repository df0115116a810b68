#pragma once
// The main window's classification routines, acting on its model: the
// verdict of a row and its display, the user's marker actions, the re-test
// of the whole list and the message counters. The main window owns one
// instance; everything runs on the main thread.
#include "classify/FetchWorkerPort.h"
#include "classify/Markers.h"
#include "classify/Verdict.h"
#include "classify/WordMatcher.h"

#include <QString>

#include <functional>

class WinMainModel;
struct ViewStates;
struct AppSettings;

namespace classify {

class Classifier {
public:
    // What it shows goes to views (the source pane, the dot, the details
    // window's counter, the enabling's inputs).
    Classifier(WinMainModel &wm, const AppSettings &settings, ViewStates &views, FetchWorkerPort &worker);

    // Empties the list and its counters (with all, the new-mail reference
    // count as well): the jobs' reset, set by the program's owner.
    std::function<void(bool all)> ResetListe;
    Classifier(const Classifier &) = delete;
    Classifier &operator=(const Classifier &) = delete;

    // ---- Verdict and display -------------------------------------------------
    // The verdict of a row of the message list (a verdict code). With
    // display the source pane shows the row's message with its matches.
    // sourceForm searches the message's source instead of its summary;
    // alternate takes the raw source, or in the summary the HTML-derived
    // text. A row without a record is reported and judged unknown.
    int isSpam(int row, bool display, bool sourceForm, bool alternate);
    // The same for a message not yet in the list: its record and the cells
    // it will be shown with (sender, subject, account index); row is the
    // row it will take, for reports.
    int verdictOf(const EmailRecord &record, const QString &from, const QString &subject,
                  const QString &accountIndex, int row, bool display, bool sourceForm, bool alternate);
    // Shows a row in the source pane and sets the status dot from the row's
    // marker. A row that is not in the list (-1 for none) empties the pane,
    // unselects every row and greys the dot.
    void ClicMessage(int row, bool sourceForm, bool alternate);
    // The two word lists compiled; built again after a change of a list.
    const WordMatcher &words();

    // ---- Marker actions ---------------------------------------------------------
    // Changes the markers of the target rows, then brings the status dot,
    // the list order, the counters and the purge button up to date. Does
    // nothing while the interface is held (Fncts::DrapMenu false).
    void RevertMessages(MarkTarget target, MarkAction action);
    // A marking button pressed, Shift held or not.
    void markingButton(MarkButton button, bool shift);
    // A key pressed in the message list; true when the key was taken here.
    bool ListBoxMessages_KeyDown(MarkKey key, bool shift, bool ctrl);
    // A double-click in the message list on clickedRow; -1 (or any index
    // that is not a row) when it is outside every row, which does nothing.
    void ListBoxMessages_DoubleClick(int clickedRow);

    // ---- Re-test ------------------------------------------------------------------
    // Classifies every row again with the current lists and option.
    void VerifierMessages();
    // The recipient-check option changed: the list is classified again
    // once start-up has finished.
    void CheckBoxVerifDest_ValueChanged(bool checked);

    // ---- Counters -----------------------------------------------------------------
    // Checks the message total against the accounts and the list, and with
    // full recounts the markers and shows the counts.
    void CompterMessages(bool full);
    // A message arrived during a fetch with this verdict: one marker
    // counter goes up and the counts are shown. Runs on the main thread
    // (in the socket's event) while the fetch worker waits.
    void countArrival(int verdict);
    // Writes the counter label's text and tooltip, from the main thread.
    void AfficherCompteurs();
    // Performs a counter request on the main thread: code 0 reports text,
    // 11 sets the counter label's text, 12 its tooltip. The handler of the
    // fetch worker's requests calls it for those codes.
    void performWindowStep(WorkerRequest code, const QString &text);

private:
    // One step that touches a window: done here, or posted by the worker.
    void windowStep(WorkerRequest code, const QString &text);
    void setPtitRondFromMarker(int row, const QString &errorHead);

    WinMainModel &wm_;
    const AppSettings &settings_;
    ViewStates &views_;
    FetchWorkerPort &worker_;
    WordMatcher words_;
};

} // namespace classify
