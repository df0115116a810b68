#pragma once
// Which controls of the main window may be used, as a function of the
// program's state only: whether the interface is free, which job runs, and
// whether the list holds messages and spam. The window applies the answer
// every time one of these changes, so no control acts on a stale state.
namespace mainwindow {

struct EnablingInputs {
    bool interfaceFree = false; // Fncts::DrapMenu
    bool fetchRunning = false;
    bool purgeRunning = false;
    int NbTousMess = 0;
    int NbSpam = 0;
    bool autoFetch = false; // CheckBoxAutoRel checked
};

struct Enabling {
    bool fetchButton = false;     // PushButtRelever: stops a running fetch
    bool fetchMenuArrow = false;  // LabPopArwRelever: enabled and shown
    bool purgeButton = false;     // PushButtPurger: stops a running purge
    bool markerButtons = false;   // the four marker buttons and the dot
    bool replyOutside = false;    // PushButtRepOutApp "@"
    bool replyInside = false;     // PushButtRepInApp "✎"
    bool wholeListButtons = false;
    bool fieldsAndOptions = false; // source pane, fields, word-list buttons, options
    bool autoPurge = false;       // CheckBoxAutoPurg

    friend bool operator==(const Enabling &, const Enabling &) = default;
};

Enabling EnableMenuBoutons(const EnablingInputs &in);

} // namespace mainwindow
