#pragma once
// What the sessions and the jobs ask of the windows. The windows implement
// these ports; tests use fakes. Every call comes from the main thread.
#include "platform/FileItem.h"

#include <QColor>
#include <QString>

#include <array>

namespace engine {

// The main window, and the few things of the application object that the
// jobs reach through it.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // ---- Status and message list ------------------------------------------------
    // The status line shows text (replaces it whole).
    virtual void setInfos(const QString &text) = 0;
    // Repaints the status dot from WinMainModel::PtitRond.
    virtual void RefreshPtitRond() = 0;
    // The first visible row of the message list.
    virtual void setListScrollPosition(int row) = 0;
    // The list's sort mark on column, in that direction, without sorting.
    virtual void setSortIndicator(int column, bool ascending) = 0;
    // Sorts the list by column in that direction (the mark follows).
    virtual void sortMessageList(int column, bool ascending) = 0;
    // The message list takes the keyboard focus.
    virtual void focusMessageList() = 0;
    // The source pane is emptied.
    virtual void clearSourcePane() = 0;

    // ---- Keys and sounds ------------------------------------------------------------
    // Whether Alt, resp. Control, is held down now.
    virtual bool altKeyDown() const = 0;
    virtual bool ctrlKeyDown() const = 0;
    // Plays the named sound; with wait, returns once it has played.
    virtual void JouerSon(const QString &name, bool wait) = 0;

    // ---- Buttons and controls ------------------------------------------------------
    virtual QString fetchButtonCaption() const = 0;
    virtual void setFetchButtonCaption(const QString &caption) = 0;
    virtual bool menuArrowVisible() const = 0;
    virtual void setMenuArrowVisible(bool visible) = 0;
    virtual void setPurgeButtonCaption(const QString &caption) = 0;
    // Enables the controls from Fncts::DrapMenu and the job state.
    virtual void EnableMenuBoutons() = 0;
    virtual void setProgressWheelVisible(bool visible) = 0;
    // A model field the logic changed: the view shows its new value.
    enum class Field { EditFieldNbLignCharg, EdFieldAutoRelDelai, CheckBoxLappApPurge };
    virtual void fieldChanged(Field field) = 0;

    // ---- The application -----------------------------------------------------------
    virtual bool appIsFront() const = 0;
    virtual void showMainWindow() = 0;
    // The counter window: with row, account first shows count (blank when
    // negative); otherwise first is the bounce kind (2 repeating, 1 once).
    virtual void RefreshCpteMess(int first, int count, bool row) = 0;
    // The absolute path of the mail application opened after a purge.
    virtual QString mailAppAbsolutePath() const = 0;
    // Opens an item with the system (the mail application is launched).
    virtual void openWithSystem(const platform::FileItem &item) = 0;
    // The end of start-up, run from the request timer.
    virtual void FinWMopen(const QString &text) = 0;
};

// The details window.
class DetailsPort {
public:
    virtual ~DetailsPort() = default;
    virtual void setEditFieldCpte(const QString &text) = 0;
    // The asked and the returned message number, as given.
    virtual void setIDs(const QString &sent, const QString &received) = 0;
    // The sign between the two numbers, in that colour.
    virtual void setTestSign(const QString &text, const QColor &color) = 0;
    virtual void setStaticTextFin(const QString &text) = 0;
};

// The session window.
class SessionWindowPort {
public:
    virtual ~SessionWindowPort() = default;
    virtual void showSessionWindow() = 0;
    // Closes the window and puts a new hidden one at its place.
    virtual void recreateSessionWindow() = 0;
};

// A copy of cells 0 to 10 of a list row.
using RowCopy = std::array<QString, 11>;

// The sign's colours.
inline const QColor kSignEqual(0x00, 0xC8, 0x00);
inline const QColor kSignDiffer(0xFF, 0x00, 0x00);

// Shows the asked and the returned number; when both are given the sign
// tells whether they are the same number (compared as numbers).
void AffIDs(DetailsPort &details, const QString &sent, const QString &received);

} // namespace engine
