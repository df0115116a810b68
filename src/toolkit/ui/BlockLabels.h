#pragma once
// The blocking labels of every window and the activation check.
//
// Every window owns a control set "LabBlockUI": member 0, a hidden 16 x 16
// label at the window's top-left corner, and member 1, added when the window
// opens and prepared as the window's cover label "LabBlockUI1". While a
// window is registered as blocking, the cover labels of the other visible
// windows are spread over them, and activating one of those windows beeps
// (at most once in 12 ticks) and brings the blocking window forward.
//
// The program's own dialogs never register a blocking window: they are
// application-modal and hold the interface through the dialog guard. So the
// activation check answers True and the covers stay hidden; the cover
// routine is kept for a dialog that would leave other windows active.
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace Fncts {

// Requests of CmLabBlockUI.
enum BlockLabelRequest : int {
    BlockPrepare = 0,   // prepare the new label from the label
    BlockRegister = 1,  // register window as blocking (none clears it)
    BlockActivation = 2 // a window was activated
};

// Lays out member 0 of the window's set directly in the window (hidden,
// 16 x 16 at 0,0, locked to the left and top edges, text "UI") and runs the
// set's opening handler for it, which adds member 1. Called by each window
// when it opens; returns member 0.
QLabel *AddBlockLabels(QWidget *window);

// The opening handler of a window's blocking-label set: adds and prepares
// member 1 when it is missing.
void LabBlockUI_Opening(QLabel *label);

// Prepares labels, registers the blocking window or checks an activation.
// Answers True when no blocking window is registered.
bool CmLabBlockUI(int request, QWidget *window, QLabel *label = nullptr, QLabel *newLabel = nullptr);

// on: registers window as blocking and spreads the cover label over every
// other visible window (answers True; False when window is none or hidden).
// off: clears the registration and hides the covers again (answers False).
bool CtrlDsFenetrDiag(QWidget *window, bool on);

} // namespace Fncts

namespace blocklabels {

inline constexpr char SetName[] = "LabBlockUI";
inline constexpr char CoverName[] = "LabBlockUI1";

// Member index of the window's blocking-label set, or nullptr.
QLabel *member(const QWidget *window, int index);

// A new member of the set of member0, with member 0's laid-out properties.
QLabel *newMember(QLabel *member0);

// Runs the activation check each time window is activated, handing the
// answer to onAnswer when given.
void installActivationCheck(QWidget *window, std::function<void(bool mayAct)> onAnswer = {});

} // namespace blocklabels
