#pragma once
// The steps a job's worker hands to the main thread through its request
// mailbox, each by its code (the mailbox carries the code as a number).
enum class WorkerRequest : int {
    Report = 0,         // a plain message box with the text
    StatusCount = 2,    // status line: text + the list's row count + second text
    Status = 3,         // status line: text
    DetailsAccount = 7, // the details window's account field
    DetailsIds = 8,     // the details window's numbers: asked TAB returned
    NbSpamText = 11,    // the details window's spam counter
    NbSpamHelpTag = 12, // its tooltip
    SessionWindow = 13, // "Open": show the session window; otherwise renew it
    CopyRow = 16,       // copy cells 0 to 10 of a row
    CounterRow = 17,    // the account's row of the counter window
    Startup = 18        // the end of start-up
};
