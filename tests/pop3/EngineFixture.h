/*
 * Gives the engine tests three helpers: raw messages with CR LF line ends, the cells of one
 * message-list column, and a fake window layer. FakeWindows connects to the signals of the view
 * state objects it owns and copies each change into plain fields or counters that a test can
 * check. It also answers the desktop and sound ports from fields the test sets. The connections
 * are made in its constructor, so only signals sent after construction are recorded, and model
 * field changes are kept only after watch(). FlagsGuard saves the Fncts globals when it is built
 * and puts them back when it is destroyed.
 */
#pragma once
// What the session and job tests share: the text tables, messages as a
// server sends them, and a recorder of the interface the engine writes to.
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "model/MessageList.h"
#include "pop3/EnginePorts.h"
#include "support/AppTextEnv.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"
#include "toolkit/SoundPort.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <utility>

namespace enginetest {

using testsupport::env;

// A message as a server sends it (CR LF line ends).
inline QByteArray mail(const QByteArray &from, const QByteArray &subject, const QByteArray &body = "Hello there.",
                       const QByteArray &messageId = {})
{
    // The Date and To headers are fixed, so two messages differ only in From, Subject, body and
    // the optional Message-ID.
    QByteArray m = "From: " + from + "\r\nTo: me@example.com\r\nSubject: " + subject
        + "\r\nDate: Mon, 3 Jun 2024 10:00:00 +0200\r\n";
    // An empty messageId leaves the Message-ID header out entirely.
    if (!messageId.isEmpty())
        m += "Message-ID: " + messageId + "\r\n";
    // The empty CR LF line ends the headers. For example, mail("a@b", "Hi") ends with
    // "\r\n\r\nHello there.\r\n".
    m += "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body + "\r\n";
    return m;
}

// The cells of one column of the message list, row by row.
inline QStringList columnOf(const MessageList &list, int col)
{
    QStringList out;
    // Reads rows 0 to rowCount()-1 in display order, so an empty list gives an empty QStringList.
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.cell(r, col);
    return out;
}

// The interface the engine and the classifier write to (the state objects)
// and the desktop they ask, recording what they do.
struct FakeWindows : QObject, engine::DesktopPort, SoundPort {
    // The engine writes to these state objects, and the constructor's connections turn their
    // signals into the fields below.
    ViewStates views;

    // ---- Main window -----------------------------------------------------------
    QStringList infos;
    QStringList sounds;
    int dotRefreshes = 0;
    int scrollRow = -1;
    // Starts at column 1, ascending. Each resortRequested appends the mark in force at that moment
    // to sorts, so sorts shows which indicator each resort used.
    std::pair<int, bool> sortMark{1, true};
    QList<std::pair<int, bool>> sorts;
    int focus = 0;
    // Source pane writes: emptied, or given a message.
    int sourceClears = 0;
    int paneWrites = 0;
    bool alt = false;
    bool ctrl = false;
    bool failKeys = false; // reading the keys throws, as a failing step would
    // Called from readKeyboard(), so a test can change alt or ctrl at the moment the keyboard is
    // read.
    std::function<void()> onReadKeyboard;
    // Starts as the localised default and is replaced by each fetchCaptionChanged.
    QString fetchCaption = Localisation::Btn_Relever();
    bool arrowVisible = true;
    QString purgeCaption = Localisation::Btn_Purger();
    int enables = 0;
    bool wheel = false;
    QList<WinMainModel::Field> fields;
    bool front = true;
    int mainShows = 0;
    // Each entry is a triple. A counter row change is stored as {account, count, 1} and a bounce
    // request as {kind, -1, 0}, so the third value tells the two apart.
    QList<QList<int>> counterCalls;
    QString mailPath = QStringLiteral("/nonexistent/mail-application");
    QStringList opened;

    // ---- Details window --------------------------------------------------------
    QString cpte;
    QStringList cpteWrites;
    QString sent;
    QString received;
    QStringList idWrites; // "sent|received"
    // Keeps this placeholder and Waiting until the first signSet.
    QString sign = QStringLiteral("…");
    DetailsState::Sign signKind = DetailsState::Sign::Waiting;
    QString fin;
    QString nbSpamText;
    QString nbSpamHelpTag;

    // ---- Session window --------------------------------------------------------
    int sessionShows = 0;
    int sessionRenewals = 0;

    FakeWindows()
    {
        const StatusBarState &st = views.status;
        connect(&st, &StatusBarState::infosChanged, this, [this](const QString &t) { infos << t; });
        connect(&st, &StatusBarState::progressWheelChanged, this, [this](bool on) { wheel = on; });
        connect(&st, &StatusBarState::fetchCaptionChanged, this, [this](const QString &t) { fetchCaption = t; });
        connect(&st, &StatusBarState::fetchMenuArrowChanged, this, [this](bool on) { arrowVisible = on; });
        connect(&st, &StatusBarState::purgeCaptionChanged, this, [this](const QString &t) { purgeCaption = t; });
        const MessageViewState &m = views.messages;
        connect(&m, &MessageViewState::dotChanged, this, [this] { ++dotRefreshes; });
        connect(&m, &MessageViewState::scrollRequested, this, [this](int row) { scrollRow = row; });
        connect(&m, &MessageViewState::sortIndicatorChanged, this,
                [this](int column, bool ascending) { sortMark = {column, ascending}; });
        connect(&m, &MessageViewState::resortRequested, this, [this] { sorts.append(sortMark); });
        connect(&m, &MessageViewState::focusRequested, this, [this] { ++focus; });
        connect(&m, &MessageViewState::sourcePaneChanged, this, [this] {
            // The signal carries no text, so the pane is read afterwards: empty text counts as a
            // clear, and any other text counts as a write.
            if (views.messages.sourcePane().text.isEmpty())
                ++sourceClears;
            else
                ++paneWrites;
        });
        connect(&views.interface, &InterfaceState::inputsChangedSignal, this, [this] { ++enables; });
        const DetailsState &d = views.details;
        connect(&d, &DetailsState::accountSet, this, [this](const QString &t) {
            cpte = t;
            cpteWrites << t;
        });
        connect(&d, &DetailsState::idsSet, this, [this](const QString &s, const QString &r) {
            sent = s;
            received = r;
            idWrites << s + QLatin1Char('|') + r;
        });
        connect(&d, &DetailsState::signSet, this, [this](const QString &t, DetailsState::Sign kind) {
            sign = t;
            signKind = kind;
        });
        connect(&d, &DetailsState::changed, this, [this] {
            // Each changed signal reads all three values again, so these fields always hold the
            // latest ones.
            fin = views.details.fin();
            nbSpamText = views.details.nbSpamText();
            nbSpamHelpTag = views.details.nbSpamHelpTag();
        });
        const SatelliteState &sat = views.satellites;
        connect(&sat, &SatelliteState::sessionOpenedSignal, this, [this] { ++sessionShows; });
        connect(&sat, &SatelliteState::sessionEndedSignal, this, [this] { ++sessionRenewals; });
        connect(&sat, &SatelliteState::counterRowChanged, this,
                [this](int account, int count) { counterCalls.append({account, count, 1}); });
        connect(&sat, &SatelliteState::counterBounceRequested, this,
                [this](int kind) { counterCalls.append({kind, -1, 0}); });
    }

    // The fields the logic rewrote in the model.
    void watch(WinMainModel &wm)
    {
        // Keeps every change in order, duplicates included.
        connect(&wm, &WinMainModel::fieldChanged, this, [this](WinMainModel::Field f) { fields << f; });
    }

    // ---- engine::DesktopPort and SoundPort ----------------------------------------
    bool altKeyDown() const override
    {
        // Only altKeyDown throws; ctrlKeyDown still returns ctrl.
        if (failKeys)
            throw std::runtime_error("keys");
        return alt;
    }
    bool ctrlKeyDown() const override { return ctrl; }
    void readKeyboard() override
    {
        if (onReadKeyboard)
            onReadKeyboard();
    }
    // A sound played without waiting is recorded with a "~" suffix: JouerSon("Bop", false) stores
    // "Bop~".
    void JouerSon(const QString &name, bool wait) override { sounds << name + (wait ? QString() : QStringLiteral("~")); }
    bool appIsFront() const override { return front; }
    void showMainWindow() override { ++mainShows; }
    QString mailAppAbsolutePath() const override { return mailPath; }
    // Only the item's path is kept.
    void openWithSystem(const platform::FileItem &item) override { opened << item.path(); }
};

// Restores the program-wide flags a test changes.
struct FlagsGuard {
    // These members are set from the current globals before the constructor body runs, so they
    // hold the values from before the guard changed anything.
    bool drapMenu = Fncts::DrapMenu;
    bool arretUrg = Fncts::ArretUrg;
    bool drapDiagBox = Fncts::DrapDiagBox;
    bool ainitProg = Fncts::AinitProg;
    platform::TextEncoding defAppEncod = Fncts::DefAppEncod;
    FlagsGuard()
    {
        // DrapMenu and AinitProg are left as they are here, but the destructor still restores
        // them, which undoes any change a test makes to them.
        Fncts::ArretUrg = false;
        Fncts::DrapDiagBox = false;
        Fncts::DefAppEncod = platform::encodingUtf8();
    }
    ~FlagsGuard()
    {
        // All five globals are restored even if the test failed partway, because this runs
        // whenever the guard goes out of scope.
        Fncts::DrapMenu = drapMenu;
        Fncts::ArretUrg = arretUrg;
        Fncts::DrapDiagBox = drapDiagBox;
        Fncts::AinitProg = ainitProg;
        Fncts::DefAppEncod = defAppEncod;
    }
};

} // namespace enginetest
