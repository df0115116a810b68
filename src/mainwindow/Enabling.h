#pragma once
// Which controls of the main window may be used, as a function of the
// program's state only: whether the interface is free, which job runs, and
// whether the list holds messages and spam. The window applies the answer
// every time one of these changes, so no control acts on a stale state.
#include "model/ViewState.h"

namespace mainwindow {

struct EnablingInputs {
    bool interfaceFree = false; // Fncts::DrapMenu
    bool fetchRunning = false;
    bool purgeRunning = false;
    int NbTousMess = 0;
    int NbSpam = 0;
    bool autoFetch = false; // CheckBoxAutoRel checked
};

using ::Enabling;

Enabling EnableMenuBoutons(const EnablingInputs &in);

} // namespace mainwindow
