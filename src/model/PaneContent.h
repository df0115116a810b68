#pragma once
// What the source pane of the "Messages" page shows: one message's text with
// its words and recipients highlighted. The classification builds it whole;
// the pane is a view of it.
#include <QList>
#include <QRgb>
#include <QString>

// A stretch of the pane's text drawn in a colour, bold or not.
struct HighlightRun {
    int start = 0;  // position in the text, in UTF-16 units
    int length = 0;
    QRgb colour = 0x000000;
    bool bold = false;

    friend bool operator==(const HighlightRun &, const HighlightRun &) = default;
};

struct PaneContent {
    // Line ends are LF only, so positions are the same in the pane.
    QString text;
    // In the order they are applied: where runs overlap, the later one wins.
    QList<HighlightRun> runs;
    // Where the caret ends (the selection is empty), from 0.
    int caret = 0;

    friend bool operator==(const PaneContent &, const PaneContent &) = default;
};
