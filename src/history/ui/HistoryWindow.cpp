/*
 * Drives the single history window. show() makes a WinLog on first use and brings it to the front,
 * while close() and the toggle handler ask it to close. Two connections pass purge appends and
 * main-window text-size changes to the open window. window() treats a window whose close was
 * accepted as gone, so the next show() makes a fresh one.
 */
#include "history/ui/HistoryWindow.h"

#include "history/History.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "toolkit/ui/Controls.h"

namespace historyui {

HistoryWindow::HistoryWindow(history::History &history, AppSettings &settings, WinMainModel &wm, AppText &app,
                             const MainWindowState &mainWindow, WinLogHost &host)
    : history_(history), settings_(settings), wm_(wm), app_(app), mainWindow_(mainWindow), host_(host)
{
    // A purge's entries reach a shown window that its user is not closing.
    connect(&history_, &history::History::appended, this, [this](const QString &text) {
        WinLog *w = window();
        if (wm_.SegButtAffLog && w && !w->TampClose)
            w->appendText(text);
    });
    connect(&mainWindow_, &MainWindowState::textFieldSizeChanged, this, [this](int size) {
        if (WinLog *w = window(); w && wm_.SegButtAffLog)
            w->setTextSize(size);
    });
}

HistoryWindow::~HistoryWindow()
{
    // The window deletes itself on close, which leaves the QPointer null. Only a still-living
    // window is deleted here.
    delete window_.data();
}

void HistoryWindow::show()
{
    if (!window()) {
        window_ = new WinLog(history_, settings_, wm_, app_, host_, tooltipMemo_);
        window_->Event_Opening(mainWindow_.textFieldSize());
    }
    controls::showToFront(window_);
}

void HistoryWindow::close()
{
    if (WinLog *w = window())
        w->close();
}

void HistoryWindow::SegButtAffLog_Pressed(bool on)
{
    if (on) {
        show();
        return;
    }
    close();
    // A refused close leaves the window open while the toggle is already off. Switching the toggle
    // back on keeps the two in step.
    if (window() && !wm_.SegButtAffLog)
        wm_.setToggle(WinMainModel::Toggle::AffLog, true);
}

} // namespace historyui
