#pragma once
// The application object: created once before any window, it lives until the
// program ends. It carries the text routines and their lists (AppText) and
// the few settings that belong to the whole program.
#include "mailtext/AppText.h"
#include "model/AppSettings.h"
#include "platform/TextEncoding.h"

class App : public AppText {
public:
    App() = default;

    // The default mail encoding: UTF-16 once the application opened.
    platform::TextEncoding DefMailEncod;
    // A click of the message list is being handled (its re-entrancy guard).
    bool DrapEventEnCours = false;
    // The settings saved in the preferences file (FichLog among them).
    AppSettings settings;

    // Runs once before any window exists. Catches nothing: an exception from
    // one step ends the opening and the later steps are not run.
    void Event_Opening();
};
