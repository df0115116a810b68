#include "classify/Classifier.h"

#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "toolkit/Fncts.h"

namespace classify {

void Classifier::VerifierMessages()
{
    // The interface is held for the whole re-test.
    Fncts::DrapMenu = false;
    views_.interface.inputsChanged();

    MessageList &list = wm_.ListBoxMessages;
    const int n = wm_.NbTousMess;
    // The shown row: the selected row with the highest index.
    int shown = -1;
    for (int r = 0; r < n; ++r) {
        if (list.selected(r))
            shown = r;
    }

    // Every verdict is rewritten; only the shown row is displayed, and only
    // its marker follows (the other markers may be the user's own).
    int shownVerdict = Code::Spam;
    for (int r = 0; r < n; ++r) {
        const int code = isSpam(r, r == shown, false, false);
        list.setCell(r, MsgCol::VerdictMess, codeText(code));
        if (r == shown)
            shownVerdict = code;
    }
    for (int r = 0; r < n; ++r)
        list.setSelected(r, false);

    if (shown >= 0) {
        list.setSelected(shown, true);
        wm_.PtitRond = shownVerdict;
        list.setRowPicture(shown, shownVerdict);
        list.setCell(shown, MsgCol::MarqueMess, codeText(shownVerdict));
    } else {
        wm_.PtitRond = Code::Unknown;
        views_.messages.setSourcePane({});
    }
    views_.messages.refreshDot();

    Fncts::DrapMenu = true;
    views_.messages.resort();
    CompterMessages(true);
    views_.interface.inputsChanged();
}

void Classifier::CheckBoxVerifDest_ValueChanged(bool checked)
{
    wm_.CheckBoxVerifDest = checked;
    if (Fncts::AinitProg)
        VerifierMessages();
}

} // namespace classify
