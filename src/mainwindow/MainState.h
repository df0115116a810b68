#pragma once
// The main window's state and logic, without the window: the model and the
// state objects the views bind to, the classification, the word-list
// editing and files, the options of the "Filtres" page, the sounds, the
// deleted-mail history, the preferences store and the fetch and purge
// engine. The windows are views over it; what the logic asks of the desktop
// goes through the ports it is given.
//
// It also keeps two derived values up to date: the enabling of the
// controls, computed again whenever one of its inputs changes, and the
// order of the message list, sorted again when the logic asks for it.
#include "classify/Classifier.h"
#include "classify/WordListEditing.h"
#include "classify/WordLists.h"
#include "history/History.h"
#include "jobs/Engine.h"
#include "mainwindow/Options.h"
#include "mainwindow/Sounds.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "store/Prefs.h"

#include <QObject>
#include <QSize>

class AppText;
struct AppSettings;

namespace mainwindow {

class MainState : public QObject {
public:
    struct Options {
        engine::Pacing pacing = engine::Pacing::product();
        // Makes the POP3 clients; empty: the real client over TLS sockets.
        engine::ClientFactory clientFactory;
        // The sound the program beeps with: it takes the program's volume.
        SoundBox::SoundPtr beepSound;
    };

    // Everything given must outlive the state. minimumSize: the main
    // window's smallest size, which its stored place must reach.
    MainState(AppSettings &settings, const AppText &app, const platform::TextEncoding &DefMailEncod,
              engine::DesktopPort &desktop, store::PrefsDesktop &prefsDesktop, QSize minimumSize, Options options);
    ~MainState() override;
    MainState(const MainState &) = delete;
    MainState &operator=(const MainState &) = delete;

    AppSettings &settings;
    WinMainModel wm;
    ViewStates views;
    SoundBox sounds;
    engine::FetchWorkerLink link;
    classify::Classifier classifier;
    WordListEditing wordLists;
    FiltresOptions options;
    history::History history;
    WordListFiles dicos;
    store::PrefsStore prefs;
    engine::Engine engine;

    // The main window's opening: the start values (today, the dates'
    // tables, an empty list, no job), and, once the preferences and the
    // history are read, the end of start-up posted to the request timer
    // (firstUse: the preferences held no account), the interface held
    // until it runs.
    void startValues();
    void awaitEndOfStartup(bool firstUse);
    // Both word lists loaded and shown; false when an existing file could
    // not be read (the program must end without saving).
    bool DicosCharger();
    // Writes the history, trimmed to its limit, to the data folder's
    // history file: at the quit. A purge writes it whole, untrimmed, with
    // an account's entries before the server commits their deletions (the
    // engine does): the history is the only record of mail deleted unread,
    // and must outlive a program that never reaches its quit.
    void HistSauver();
    // The details window's status, spam count, its tooltip, and sign.
    void fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag, const QString &sign);

    // The enabling as the state stands now.
    Enabling currentEnabling() const;
    // Computes it again and hands it to the views.
    void updateEnabling();
    // The same once the event loop comes back: a burst of changes counts
    // once.
    void scheduleEnabling();
    // Sorts the list by column in that direction, which becomes the
    // column's direction, and marks the column.
    void sortMessageList(int column, bool ascending);

private:
    bool enablingPending_ = false;
};

} // namespace mainwindow
