#pragma once
// The driver of the history window: the only way the rest of the program
// shows or closes it. It makes the window at its first use and lets it go
// at its close, and carries to the open window what the program's state
// says: the entries each purge appends, and the main window's text size.
#include "history/ui/WinLog.h"

#include <QObject>
#include <QPointer>

class AppText;
class MainWindowState;
class WinMainModel;
struct AppSettings;

namespace history {
class History;
}

namespace historyui {

class HistoryWindow final : public QObject {
public:
    // Everything given must outlive the driver.
    HistoryWindow(history::History &history, AppSettings &settings, WinMainModel &wm, AppText &app,
                  const MainWindowState &mainWindow, WinLogHost &host);
    ~HistoryWindow() override;
    HistoryWindow(const HistoryWindow &) = delete;
    HistoryWindow &operator=(const HistoryWindow &) = delete;

    // The open window, or nullptr (also once its close was accepted).
    WinLog *window() const { return window_ && !window_->closed() ? window_.data() : nullptr; }

    // Shows the window in front, made and opened when there is none.
    void show();
    // Asks the open window to close, as its close box does.
    void close();
    // The main window's toggle, after a press switched it: on shows the
    // window, off closes it; a close the window refuses puts the toggle back.
    void SegButtAffLog_Pressed(bool on);

private:
    history::History &history_;
    AppSettings &settings_;
    WinMainModel &wm_;
    AppText &app_;
    const MainWindowState &mainWindow_;
    WinLogHost &host_;
    QPointer<WinLog> window_;
    // The windows' tooltip memo: one for the driver's life (the run), so
    // that it outlives each window.
    QStringList tooltipMemo_;
};

} // namespace historyui
