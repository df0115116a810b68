/*
 * Builds and wires the main window's state. Members are constructed in their declaration order.
 * The callbacks that reach later members (ResetListe, ChgTimerRelAuto) are installed in the body,
 * and signals from the interface state, the message list and the views are connected to the
 * enabling update, the resort and the volume. At opening, startValues runs, then
 * awaitEndOfStartup. The enabling is always recomputed from the engine's flags and the model's
 * counts.
 */
#include "mainwindow/MainState.h"

#include "mainwindow/Enabling.h"
#include "mainwindow/ListSort.h"
#include "model/AppSettings.h"
#include "platform/Pop3SocketClient.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QTimer>

namespace mainwindow {

namespace {

engine::ClientFactory realClients()
{
    // The factory makes a new client on each call.
    return [] { return std::make_unique<platform::Pop3SocketClient>(); };
}

} // namespace

MainState::MainState(AppSettings &settings_, const AppText &app, const platform::TextEncoding &DefMailEncod,
                     engine::DesktopPort &desktop, store::PrefsDesktop &prefsDesktop, QSize minimumSize,
                     Options opts)
    : settings(settings_)
    , sounds(std::move(opts.beepSound))
    , classifier(wm, settings_, views, link)
    , wordLists(wm, WordListContext{views.wordLists, views.messages, sounds, [this] { classifier.VerifierMessages(); },
                                    [this] { dicos.DicosSauver(wm); }})
    , options(wm, settings_, classifier)
    , prefs(settings_, wm, app, views, prefsDesktop, minimumSize)
    , engine(engine::EngineContext{wm, settings_, app, DefMailEncod, classifier, link, views, desktop, sounds, history},
             opts.clientFactory ? std::move(opts.clientFactory) : realClients(), opts.pacing)
{
    // The classifier and the options are built before the engine, so their calls into it can only
    // be set here, once every member exists.
    classifier.ResetListe = [this](bool all) { engine.ResetListe(all); };
    options.ChgTimerRelAuto = [this] { engine.ChgTimerRelAuto(); };

    connect(&views.interface, &InterfaceState::inputsChangedSignal, this, [this] { updateEnabling(); });
    // The list's rows and markers are inputs too.
    MessageList &list = wm.ListBoxMessages;
    // The list's changes go through scheduleEnabling, so a burst of inserts, removals or edits
    // costs one update, while interface changes update at once.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&list, signal, this, [this] { scheduleEnabling(); });
    connect(&list, &QAbstractItemModel::modelReset, this, [this] { scheduleEnabling(); });
    connect(&list, &QAbstractItemModel::dataChanged, this, [this] { scheduleEnabling(); });

    connect(&views.messages, &MessageViewState::resortRequested, this, [this] {
        const int column = views.messages.sortColumn();
        // A negative column means no column is marked, so nothing is sorted; Fncts::DrapMenu is
        // passed as interfaceFree.
        if (column >= 0)
            sortMessages(wm.ListBoxMessages, column, views.messages.ascending(column), Fncts::DrapMenu);
    });
    connect(&views.mainWindow, &MainWindowState::volumeRequested, this,
            [this](int volume) { sounds.DefVolSon(volume, true); });
}

MainState::~MainState() = default;

void MainState::startValues()
{
    engine::EngineState &st = engine.state();
    settings.DateDuJour = QDateTime::currentDateTime();
    // The month names, the computer's offset, the separators and the zones.
    wm.dates.init();
    wm.dates.CreerTabDecHor();
    st.ResetSocket = false;
    st.BtnReleverMessOn = false;
    st.BtnSupprMessOn = false;
    // ResetListe(true) empties the message list, as the opening needs.
    engine.ResetListe(true);
    views.status.setInfos(Localisation::Txt_Deconnecte());
    history.HistMessSupp.clear();
}

void MainState::awaitEndOfStartup(bool firstUse)
{
    engine::EngineState &st = engine.state();
    st.DerServeurTicks = 0;
    st.Connecte = false;
    st.ConnectEnCours = false;
    st.DeconnectEnCours = false;
    st.ReceptEnCours = false;
    Fncts::ArretUrg = false;
    st.DrapRelAuto = false;
    // Everything is held until the end of start-up frees the interface.
    updateEnabling();
    // The end of start-up receives the firstUse flag as the text "True" or "False".
    engine.postStartupRequest(firstUse ? QStringLiteral("True") : QStringLiteral("False"));
}

void MainState::HistSauver()
{
    history.HistSauver(history::historyFile(), Fncts::DefAppEncod, settings.HistMaxTaille);
}

bool MainState::DicosCharger()
{
    // The read status is kept before the reload, so the editing view shows whatever was loaded,
    // even when a file could not be read.
    const bool read = dicos.DicosCharger(wm);
    wordLists.reload();
    return read;
}

void MainState::fillDetails(const QString &fin, const QString &nbSpam, const QString &nbSpamHelpTag,
                            const QString &sign)
{
    views.details.setFin(fin);
    views.details.setNbSpamText(nbSpam);
    views.details.setNbSpamHelpTag(nbSpamHelpTag);
    views.details.setSignText(sign);
}

Enabling MainState::currentEnabling() const
{
    const engine::EngineState &st = engine.state();
    return EnableMenuBoutons(
        {Fncts::DrapMenu, st.BtnReleverMessOn, st.BtnSupprMessOn, wm.NbTousMess, wm.NbSpam, wm.CheckBoxAutoRel});
}

void MainState::updateEnabling()
{
    views.interface.setEnabling(currentEnabling());
}

void MainState::scheduleEnabling()
{
    // For example, fifty rows inserted in one pass queue a single timer. The flag is cleared
    // inside the callback before the update, so a change made after that schedules again.
    if (enablingPending_)
        return;
    enablingPending_ = true;
    QTimer::singleShot(0, this, [this] {
        enablingPending_ = false;
        updateEnabling();
    });
}

void MainState::sortMessageList(int column, bool ascending)
{
    // The resort handler wired in the constructor reads the column and direction back from
    // views.messages, so the indicator must be set before the resort.
    views.messages.setSortIndicator(column, ascending);
    views.messages.resort();
}

} // namespace mainwindow
