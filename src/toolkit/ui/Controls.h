#pragma once
// What the window helpers need to know about a window and its controls.
//
// A control is a descendant widget of a window. Qt has no control sets, no
// edge locks and no "segmented button" kind, so windows mark those with the
// dynamic properties below. Windows are listed from the front to the back:
// Qt does not expose the stacking order of top-level windows, so it is
// tracked here from activations, raises and first shows.
#include <QList>
#include <QString>

class QWidget;

namespace controls {

// Name of the control set a widget belongs to (QString). Without it, the
// set is named by the widget's objectName.
inline constexpr char SetNameProperty[] = "controlSet";
// Index of a widget in its control set (int, 0 or more). A widget without
// it belongs to no set.
inline constexpr char SetIndexProperty[] = "controlSetIndex";
// Marks a button that behaves as a segmented toggle button (bool).
inline constexpr char SegmentedProperty[] = "segmentedButton";
// Edge locks of a control (bool each): a control locked to the right and
// bottom edges follows the window's size.
inline constexpr char LockLeftProperty[] = "lockLeft";
inline constexpr char LockTopProperty[] = "lockTop";
inline constexpr char LockRightProperty[] = "lockRight";
inline constexpr char LockBottomProperty[] = "lockBottom";

// The window's controls in the window's own order (creation order, each
// container before what it holds). Qt's own inner parts (objectName
// beginning "qt_") and widgets of other windows are left out.
QList<QWidget *> windowControls(const QWidget *window);

// The widget's index in its control set, or -1 when it is in none.
int setIndex(const QWidget *control);
// The name of the control set the widget belongs to, or empty.
QString setName(const QWidget *control);
// Makes the widget member index of the control set setName.
void setSetMember(QWidget *control, const QString &setName, int index);
// The widget's key: its objectName, followed by its set index in decimal
// digits when it is a set member.
QString controlKey(const QWidget *control);

bool isSegmentedButton(const QWidget *control);

// Edge locks. Locking right and bottom keeps the control's distances to the
// window's right and bottom edges as they are at that moment.
void setLocks(QWidget *control, bool left, bool top, bool right, bool bottom);
bool lockedLeft(const QWidget *control);
bool lockedTop(const QWidget *control);
bool lockedRight(const QWidget *control);
bool lockedBottom(const QWidget *control);

// Every window of the program that exists, shown or hidden, from the front
// to the back. Pop-up menus, tooltips and the like are not windows here.
QList<QWidget *> applicationWindows();

// Keeps a window that has a parent window (a tool window transient for it)
// above that parent. A window manager ties the two only when the window is
// mapped while its parent is on screen: a window shown before its parent
// (at start-up) or left shown while its parent was hidden is shown again
// once the parent is back, where it stood. No parent: nothing to do.
void floatAbove(QWidget *window);

// Shows the window, brings it to the front and activates it.
void showToFront(QWidget *window);

// Asks every other visible window of the program to close (pop-up menus
// and tooltips are not windows here).
void closeOtherWindows(const QWidget *kept);

} // namespace controls
