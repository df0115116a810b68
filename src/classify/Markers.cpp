/*
 * Applies the user's marker actions to rows of the message list. The buttons (markingButton), the
 * list keys (ListBoxMessages_KeyDown) and a double-click each choose a MarkTarget and a
 * MarkAction, and all of them lead into RevertMessages. RevertMessages rewrites each touched row's
 * marker and picture from the action, the row's current marker and its verdict. It then moves the
 * status dot to the only selected row, sorts the list again, recounts with CompterMessages(true)
 * and refreshes the controls. Every entry point does nothing while Fncts::DrapMenu is false.
 */
#include "classify/Classifier.h"

#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/InternalError.h"
#include "toolkit/Fncts.h"

namespace classify {

namespace {

// These are the same texts that codeText gives, so codeOfText maps each of them back to its code.
const QString kSpam = QStringLiteral("spam");
const QString kInco = QStringLiteral("inco");
const QString kConnu = QStringLiteral("connu");

} // namespace

void Classifier::RevertMessages(MarkTarget target, MarkAction action)
{
    // While DrapMenu is off, the call returns quietly and touches no row.
    if (!Fncts::DrapMenu)
        return;
    MessageList &list = wm_.ListBoxMessages;
    const int n = wm_.NbTousMess;
    const bool oneRow = target.kind() == MarkTarget::Kind::OneRow;
    // The row the status dot follows afterwards: the target row, else the
    // only selected row; -1 when no row is selected, -2 when several are.
    int remembered = oneRow ? target.number() : -1;

    for (int r = 0; r < n; ++r) {
        // A one-row target touches only its row, EveryRow touches all NbTousMess rows, and
        // SelectedRows touches the selected ones.
        const bool touched = oneRow ? r == target.number()
                                    : target.kind() == MarkTarget::Kind::EveryRow || list.selected(r);
        bool endPass = false;
        if (touched) {
            const QString verdict = list.cell(r, MsgCol::VerdictMess);
            QString mark;
            // Take Inco on a row marked "spam": a "connu" verdict gives "connu", and any other
            // verdict gives "inco". On a row not marked "spam", Inco gives "spam". Insp keeps
            // "connu" rows known and makes every other row "spam".
            switch (action) {
            case MarkAction::Spam:
                mark = kSpam;
                break;
            case MarkAction::Connu:
                // Never known by hand unless the classifier found it known.
                mark = verdict == kConnu ? kConnu : kInco;
                break;
            case MarkAction::Inco:
                if (list.cell(r, MsgCol::MarqueMess) == kSpam)
                    mark = verdict == kConnu ? kConnu : kInco;
                else
                    mark = kSpam;
                break;
            case MarkAction::Vrif:
                // A verdict text that is none of the three codes is reported. The pass then stops
                // after this row's selection check, so later rows keep their markers.
                if (codeOfText(verdict) < 0) {
                    platform::reportToAuthors(QString(), QStringLiteral("RevertMessages Cell(nNbre, 11) = ") + verdict,
                                              platform::ReportForm::TwoLines);
                    endPass = true;
                } else {
                    mark = verdict;
                }
                break;
            case MarkAction::Insp:
                mark = verdict == kConnu ? kConnu : kSpam;
                break;
            }
            // The mark is empty only on that Vrif stop, since every other branch sets one of the
            // three texts.
            if (!mark.isEmpty()) {
                list.setRowPicture(r, codeOfText(mark));
                list.setCell(r, MsgCol::MarqueMess, mark);
            }
        }
        if (list.selected(r)) {
            if (!oneRow) {
                // With several rows selected, rows 2 and then 5 give remembered 2 and then -2.
                // Only a single selected row keeps a row number.
                remembered = remembered == -1 ? r : -2;
            } else if (r != target.number()) {
                // A one-row target with a different row selected is only reported; that row is not
                // touched.
                platform::reportToAuthors(QStringLiteral("RevertMessages, should be equal"),
                                          QStringLiteral("nNbre = ") + QString::number(r)
                                              + QStringLiteral("\nLignesAfaire = ") + QString::number(target.number())
                                              + QStringLiteral("\nLigneSelect = ") + QString::number(remembered),
                                          platform::ReportForm::TwoLines);
            }
        }
        if (endPass)
            break;
    }

    // The dot follows the remembered row's marker. With no row or several rows selected, the pane
    // is emptied and the dot shows unknown.
    if (remembered >= 0) {
        setPtitRondFromMarker(remembered,
                              platform::authorsReport(QStringLiteral("RevertMessages Which Case CoulPtitRond ? = ")));
    } else {
        views_.messages.setSourcePane({});
        wm_.PtitRond = Code::Unknown;
    }
    views_.messages.refreshDot();
    views_.messages.resort();
    // Markers have changed, so the counters are rebuilt from every row.
    CompterMessages(true);
    views_.interface.inputsChanged();
}

void Classifier::markingButton(MarkButton button, bool shift)
{
    const MessageList &list = wm_.ListBoxMessages;
    // The four buttons of the "Messages" page: every row with Shift, else
    // the selected rows; a beep when there is nothing to act on.
    auto everyOrSelected = [&](MarkAction action) {
        // With Shift, an empty list beeps instead of acting. Without Shift, a beep comes when no
        // row is selected.
        if (shift) {
            if (wm_.NbTousMess == 0)
                Fncts::BeepNbT(1);
            else
                RevertMessages(MarkTarget::everyRow(), action);
        } else if (list.selCount() == 0) {
            Fncts::BeepNbT(1);
        } else {
            RevertMessages(MarkTarget::selectedRows(), action);
        }
    };

    switch (button) {
    case MarkButton::TouchFd:
        everyOrSelected(MarkAction::Spam);
        break;
    case MarkButton::TouchFg:
        everyOrSelected(MarkAction::Connu);
        break;
    case MarkButton::TouchV:
        everyOrSelected(MarkAction::Vrif);
        break;
    case MarkButton::TouchB:
        everyOrSelected(MarkAction::Insp);
        break;
    case MarkButton::TouchEsp:
        // With Shift and some rows, Inco acts on every row. Without Shift and exactly one row
        // selected, it acts on that row alone. Otherwise the dot is repainted and a beep sounds.
        if (shift && wm_.NbTousMess != 0) {
            RevertMessages(MarkTarget::everyRow(), MarkAction::Inco);
        } else if (!shift && list.selCount() == 1) {
            int row = 0;
            // The loop ends because selCount() is 1, so one row is selected.
            while (!list.selected(row))
                ++row;
            RevertMessages(MarkTarget::oneRow(row), MarkAction::Inco);
        } else {
            views_.messages.refreshDot();
            Fncts::BeepNbT(1);
        }
        break;
    // These list-wide buttons do not check NbTousMess. On an empty list RevertMessages touches no
    // row but still resets the dot and recounts.
    case MarkButton::BloquerInc:
        RevertMessages(MarkTarget::everyRow(), MarkAction::Insp);
        break;
    case MarkButton::TtPasser:
        RevertMessages(MarkTarget::everyRow(), MarkAction::Connu);
        break;
    case MarkButton::TtBloquer:
        RevertMessages(MarkTarget::everyRow(), MarkAction::Spam);
        break;
    case MarkButton::VerifListe:
        RevertMessages(MarkTarget::everyRow(), MarkAction::Vrif);
        break;
    }
}

bool Classifier::ListBoxMessages_KeyDown(MarkKey key, bool shift, bool ctrl)
{
    if (!Fncts::DrapMenu) {
        Fncts::BeepNbT(1);
        return true;
    }
    // Keys map to actions as the buttons do. Other and any key with Ctrl return false; every other
    // key returns true, even when the list is empty or the menu is held.
    MarkAction action = MarkAction::Inco;
    switch (key) {
    case MarkKey::Space:
        action = MarkAction::Inco;
        break;
    case MarkKey::Left:
        action = MarkAction::Connu;
        break;
    case MarkKey::Right:
    case MarkKey::Backspace:
    case MarkKey::Delete:
        action = MarkAction::Spam;
        break;
    case MarkKey::V:
        action = MarkAction::Vrif;
        break;
    case MarkKey::B:
        action = MarkAction::Insp;
        break;
    case MarkKey::Other:
        return false;
    }
    // Ctrl is tested only after the key is mapped, so Ctrl with Other also returns false.
    if (ctrl)
        return false;
    if (wm_.NbTousMess < 1)
        return true;
    RevertMessages(shift ? MarkTarget::everyRow() : MarkTarget::selectedRows(), action);
    return true;
}

void Classifier::ListBoxMessages_DoubleClick(int clickedRow)
{
    if (!Fncts::DrapMenu) {
        Fncts::BeepNbT(1);
        return;
    }
    MessageList &list = wm_.ListBoxMessages;
    // A row past NbTousMess is ignored, even when the list widget holds it.
    if (!list.validRow(clickedRow) || clickedRow >= wm_.NbTousMess)
        return;
    // The row double-clicked is the one acted on, and the one shown.
    for (int r = 0; r <= list.LastIndex(); ++r)
        list.setSelected(r, r == clickedRow);
    RevertMessages(MarkTarget::oneRow(clickedRow), MarkAction::Inco);
}

} // namespace classify
