#pragma once
// The state the jobs and the logic set and the windows show: one object for
// each part of the interface, with change signals (QtCore only). The writers
// set them; each view binds to the objects it shows and reads their values
// when it is made, so a value reaches its window without passing through
// another window or a controller.
//
// A few signals carry a request to a view rather than a value (scroll the
// list to a row, give it the focus); they are named as requests.
#include "model/PaneContent.h"
#include "texts/Localisation.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <array>
#include <utility>

// The main window's status line and its two job buttons.
class StatusBarState : public QObject {
    Q_OBJECT
public:
    const QString &infos() const { return infos_; }
    // Every call is a new message on the status line, the same text too.
    void setInfos(const QString &text)
    {
        infos_ = text;
        Q_EMIT infosChanged(text);
    }
    bool progressWheel() const { return progressWheel_; }
    void setProgressWheel(bool shown)
    {
        progressWheel_ = shown;
        Q_EMIT progressWheelChanged(shown);
    }
    const QString &fetchCaption() const { return fetchCaption_; }
    void setFetchCaption(const QString &caption)
    {
        fetchCaption_ = caption;
        Q_EMIT fetchCaptionChanged(caption);
    }
    // The fetch button's menu arrow (LabPopArwRelever).
    bool fetchMenuArrow() const { return fetchMenuArrow_; }
    void setFetchMenuArrow(bool shown)
    {
        fetchMenuArrow_ = shown;
        Q_EMIT fetchMenuArrowChanged(shown);
    }
    const QString &purgeCaption() const { return purgeCaption_; }
    void setPurgeCaption(const QString &caption)
    {
        purgeCaption_ = caption;
        Q_EMIT purgeCaptionChanged(caption);
    }

Q_SIGNALS:
    void infosChanged(const QString &text);
    void progressWheelChanged(bool shown);
    void fetchCaptionChanged(const QString &caption);
    void fetchMenuArrowChanged(bool shown);
    void purgeCaptionChanged(const QString &caption);

private:
    // As the window is laid out.
    QString infos_ = Localisation::Txt_Deconnecte();
    bool progressWheel_ = false;
    QString fetchCaption_ = Localisation::Btn_Relever();
    bool fetchMenuArrow_ = true;
    QString purgeCaption_ = Localisation::Btn_Purger();
};

// The message list's view and the source pane beside it: the pane's
// content, the status dot (WinMainModel::PtitRond), the sort order, and the
// requests the jobs make of the list view.
class MessageViewState : public QObject {
    Q_OBJECT
public:
    MessageViewState() { ascending_.fill(true); }

    const PaneContent &sourcePane() const { return sourcePane_; }
    // An empty content empties the pane. After holdNextSourcePane(), the
    // content is only kept (sourcePane() returns it) and announced at
    // showHeldSourcePane().
    void setSourcePane(const PaneContent &content)
    {
        sourcePane_ = content;
        held_ = std::exchange(holdNext_, false);
        if (!held_)
            Q_EMIT sourcePaneChanged();
    }
    // For a fetched message: drawing the pane takes a few milliseconds, which
    // must not stand between an answer and the worker's next step. Only the
    // next setSourcePane() is held; any later one is shown at once and
    // replaces it.
    void holdNextSourcePane() { holdNext_ = true; }
    // Whether the pane's content is held (see holdNextSourcePane()).
    bool sourcePaneHeld() const { return held_; }
    // Announces the held content, if any.
    void showHeldSourcePane()
    {
        holdNext_ = false;
        if (std::exchange(held_, false))
            Q_EMIT sourcePaneChanged();
    }
    // The text selected in the source pane, as the pane reports it.
    const QString &sourceSelection() const { return sourceSelection_; }
    void setSourceSelection(const QString &text) { sourceSelection_ = text; }
    // Reduces the pane's selection to no characters.
    void clearSourceSelection()
    {
        sourceSelection_.clear();
        Q_EMIT clearSourceSelectionRequested();
    }

    // WinMainModel::PtitRond changed, or must be drawn again.
    void refreshDot() { Q_EMIT dotChanged(); }

    // The sort column (-1: none yet) and each column's direction.
    int sortColumn() const { return sortColumn_; }
    bool ascending(int column) const
    {
        return column >= 0 && column < int(ascending_.size()) ? ascending_[size_t(column)] : true;
    }
    // Marks column as the sort column in that direction (the list is not
    // sorted by this alone).
    void setSortIndicator(int column, bool ascending)
    {
        if (column < 0 || column >= int(ascending_.size()))
            return;
        sortColumn_ = column;
        ascending_[size_t(column)] = ascending;
        Q_EMIT sortIndicatorChanged(column, ascending);
    }
    // Asks for the list to be sorted again by its column and direction.
    void resort() { Q_EMIT resortRequested(); }

    // Requests to the list view. A scroll asked while the pane is held goes
    // with the pane: the view makes it when the pane is announced.
    void scrollListTo(int row) { Q_EMIT scrollRequested(row); }
    void focusList() { Q_EMIT focusRequested(); }

Q_SIGNALS:
    void sourcePaneChanged();
    void clearSourceSelectionRequested();
    void dotChanged();
    void sortIndicatorChanged(int column, bool ascending);
    void resortRequested();
    void scrollRequested(int row);
    void focusRequested();

private:
    PaneContent sourcePane_;
    bool holdNext_ = false;
    bool held_ = false;
    QString sourceSelection_;
    int sortColumn_ = -1;
    std::array<bool, 13> ascending_{};
};

// The two word lists' fields and views on the "Filtres" page.
enum class WordListId { Bloquer, Passer };

class WordListViewState : public QObject {
    Q_OBJECT
public:
    // The one-line field under a list (EditFieldBloquer, EditFieldPasser):
    // the view writes what the user types, the logic what it puts there.
    const QString &fieldText(WordListId list) const { return fields_[index(list)]; }
    void setFieldText(WordListId list, const QString &text)
    {
        fields_[index(list)] = text;
        Q_EMIT fieldTextChanged(list, text);
    }
    // Requests to the list views: a row to the top, or the end in view.
    void scrollRowToTop(WordListId list, int row) { Q_EMIT scrollRowToTopRequested(list, row); }
    void scrollToEnd(WordListId list) { Q_EMIT scrollToEndRequested(list); }

Q_SIGNALS:
    void fieldTextChanged(WordListId list, const QString &text);
    void scrollRowToTopRequested(WordListId list, int row);
    void scrollToEndRequested(WordListId list);

private:
    static size_t index(WordListId list) { return list == WordListId::Bloquer ? 0 : 1; }
    std::array<QString, 2> fields_;
};

// The details window's fields: the session's account, the message number
// asked beside the one answered and the sign between them, the status text
// and the list's spam count with its tooltip.
class DetailsState : public QObject {
    Q_OBJECT
public:
    enum class Sign { Waiting, Equal, Differ };

    // Each write says which field it set (a window that shows them all
    // needs only changed()).
    const QString &account() const { return account_; }
    void setAccount(const QString &text)
    {
        account_ = text;
        Q_EMIT accountSet(text);
        Q_EMIT changed();
    }
    const QString &sentId() const { return sentId_; }
    const QString &receivedId() const { return receivedId_; }
    void setIds(const QString &sent, const QString &received)
    {
        sentId_ = sent;
        receivedId_ = received;
        Q_EMIT idsSet(sent, received);
        Q_EMIT changed();
    }
    // The sign's text and its colour (Waiting: the window's own).
    const QString &signText() const { return signText_; }
    Sign sign() const { return sign_; }
    void setSign(const QString &text, Sign sign)
    {
        signText_ = text;
        sign_ = sign;
        Q_EMIT signSet(text, sign);
        Q_EMIT changed();
    }
    // The text alone, its colour unchanged.
    void setSignText(const QString &text) { setSign(text, sign_); }
    const QString &fin() const { return fin_; }
    void setFin(const QString &text)
    {
        fin_ = text;
        Q_EMIT changed();
    }
    const QString &nbSpamText() const { return nbSpamText_; }
    void setNbSpamText(const QString &text)
    {
        nbSpamText_ = text;
        Q_EMIT changed();
    }
    const QString &nbSpamHelpTag() const { return nbSpamHelpTag_; }
    void setNbSpamHelpTag(const QString &text)
    {
        nbSpamHelpTag_ = text;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void accountSet(const QString &text);
    void idsSet(const QString &sent, const QString &received);
    void signSet(const QString &text, DetailsState::Sign sign);
    void changed();

private:
    // As the window is laid out.
    QString account_;
    QString sentId_;
    QString receivedId_;
    QString signText_ = Localisation::Txt_Attente();
    Sign sign_ = Sign::Waiting;
    QString fin_ = Localisation::StText_Fin();
    QString nbSpamText_ = Localisation::Txt_spam();
    QString nbSpamHelpTag_;
};

// The small windows around the main window: the session window of the
// running session, the details and session windows' places as the
// preferences give them, and the counter window's rows.
class SatelliteState : public QObject {
    Q_OBJECT
public:
    // A session opened (the window shows when its toggle is on), or ended
    // (a fresh hidden window takes the place of the old one).
    void sessionOpened() { Q_EMIT sessionOpenedSignal(); }
    void sessionEnded() { Q_EMIT sessionEndedSignal(); }

    // The preferences' places (left, top) of the details and session
    // windows, and their placement once read: under the main window when
    // below, else where they are, pulled onto the main screen either way.
    void setDetailsPlace(int left, int top) { Q_EMIT detailsPlaceSet(left, top); }
    void setSocketPlace(int left, int top) { Q_EMIT socketPlaceSet(left, top); }
    void placeDetails(bool below) { Q_EMIT detailsPlacement(below); }
    void placeSocket(bool below) { Q_EMIT socketPlacement(below); }
    // The main window moved or changed size once start-up had ended: the
    // details and session windows follow it.
    void mainWindowMoved() { Q_EMIT mainWindowMovedSignal(); }

    // The counter window: account's count (blank when negative), or a
    // bounce (2 repeating, 1 once); and the preferences' request to show it
    // (floating above all applications when global).
    void counterRow(int account, int count) { Q_EMIT counterRowChanged(account, count); }
    void counterBounce(int kind) { Q_EMIT counterBounceRequested(kind); }
    void showCounter(bool global) { Q_EMIT showCounterRequested(global); }

Q_SIGNALS:
    void sessionOpenedSignal();
    void sessionEndedSignal();
    void detailsPlaceSet(int left, int top);
    void socketPlaceSet(int left, int top);
    void detailsPlacement(bool below);
    void socketPlacement(bool below);
    void mainWindowMovedSignal();
    void counterRowChanged(int account, int count);
    void counterBounceRequested(int kind);
    void showCounterRequested(bool global);
};

// The main window's frame and splitter as the preferences give them, and the
// program's sound volume.
class MainWindowState : public QObject {
    Q_OBJECT
public:
    // The window takes this place (the left and top of its own area, the
    // desktop's frame excluded, as it stores them) and its content that size.
    void place(const QRect &rect) { Q_EMIT placeRequested(rect); }
    // A minimised window is brought back.
    void restore() { Q_EMIT restoreRequested(); }
    // The splitter between the list and the source pane goes to y (the
    // window bounds it to its height).
    void setSplitter(int y) { Q_EMIT splitterRequested(y); }
    // Every sound plays at volume (0..100).
    void setVolume(int volume) { Q_EMIT volumeRequested(volume); }

    // The size of the text fields' text (the pop-up's choice, in the
    // layout's pixels): the history window's text follows it.
    int textFieldSize() const { return textFieldSize_; }
    void setTextFieldSize(int size)
    {
        if (size == textFieldSize_)
            return;
        textFieldSize_ = size;
        Q_EMIT textFieldSizeChanged(size);
    }

Q_SIGNALS:
    void placeRequested(const QRect &rect);
    void restoreRequested();
    void splitterRequested(int y);
    void volumeRequested(int volume);
    void textFieldSizeChanged(int size);

private:
    int textFieldSize_ = 11; // as laid out
};

// Which controls may be used (the enabling of the main window, the counter
// window's fetch button and the menus). Whoever changes one of its inputs
// (the interface flag Fncts::DrapMenu, a job flag, a counter, the automatic
// fetch option) says so; the program's state object then computes it again
// and every view that binds to it follows.
struct Enabling {
    bool fetchButton = false;      // PushButtRelever: stops a running fetch
    bool fetchMenuArrow = false;   // LabPopArwRelever: enabled and shown
    bool purgeButton = false;      // PushButtPurger: stops a running purge
    bool markerButtons = false;    // the four marker buttons and the dot
    bool replyOutside = false;     // PushButtRepOutApp "@"
    bool replyInside = false;      // PushButtRepInApp "✎"
    bool wholeListButtons = false;
    bool fieldsAndOptions = false; // source pane, fields, word-list buttons, options
    bool autoPurge = false;        // CheckBoxAutoPurg

    friend bool operator==(const Enabling &, const Enabling &) = default;
};

class InterfaceState : public QObject {
    Q_OBJECT
public:
    // An input of the enabling changed: it is computed again at once.
    void inputsChanged() { Q_EMIT inputsChangedSignal(); }

    const Enabling &enabling() const { return enabling_; }
    void setEnabling(const Enabling &e)
    {
        enabling_ = e;
        Q_EMIT enablingChanged(e);
    }

Q_SIGNALS:
    void inputsChangedSignal();
    void enablingChanged(const Enabling &e);

private:
    Enabling enabling_;
};

// Every state object of the interface, for those who write several.
struct ViewStates {
    StatusBarState status;
    MessageViewState messages;
    WordListViewState wordLists;
    DetailsState details;
    SatelliteState satellites;
    MainWindowState mainWindow;
    InterfaceState interface;
};
