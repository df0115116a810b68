#pragma once
// What the history window asks of the main window and the application: the
// job state and its stop, the quit's flags and timer, the Window menu (its
// front window, its check mark, the menu bar itself).
#include "history/ui/WinLog.h"

class App;

class HistoryLinks final : public historyui::WinLogHost {
public:
    // The application's main window must be open.
    explicit HistoryLinks(App &app) : app_(app) {}

    bool jobRunning() const override;
    void TraitArretUrg() override;
    bool appQuitting() const override;
    bool DrapOkQuit() const override;
    void startTimerQuit() override;
    void setNomFenetrFront(const QString &name) override;
    void uncheckMenuItem() override;
    QMenuBar *createMenuBar(QWidget *window) override;

private:
    App &app_;
};
