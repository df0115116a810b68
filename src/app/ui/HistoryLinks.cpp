/*
 * Answers the history window's requests by reaching through the application to the main controller
 * (its engine state and stop, its life flags, its satellites) and to the shared menu bar; each
 * call reads or writes there at once, so the main window must exist.
 */
#include "app/ui/HistoryLinks.h"

#include "app/ui/App.h"
#include "mainwindow/ui/Satellites.h"

bool HistoryLinks::jobRunning() const
{
    const engine::EngineState &st = app_.controller().engine().state();
    return st.BtnReleverMessOn || st.BtnSupprMessOn;
}

void HistoryLinks::TraitArretUrg()
{
    app_.controller().engine().TraitArretUrg();
}

bool HistoryLinks::appQuitting() const
{
    return app_.controller().life().appQuitting;
}

bool HistoryLinks::DrapOkQuit() const
{
    return app_.controller().life().DrapOkQuit;
}

void HistoryLinks::startTimerQuit()
{
    app_.controller().satellites().startTimerQuit();
}

void HistoryLinks::setNomFenetrFront(const QString &name)
{
    app_.controller().life().NomFenetrFront = name;
    // The front-window name feeds the menus' enabling and check marks, so the application is told
    // it changed.
    app_.menusChanged();
}

void HistoryLinks::uncheckMenuItem()
{
    app_.menuBar().uncheck(menus::Item::WinLogMenu);
}

QMenuBar *HistoryLinks::createMenuBar(QWidget *window)
{
    return app_.menuBar().createBar(window);
}
