#pragma once
// What the source pane of the "Messages" page shows: one message's text with
// its words and recipients highlighted. The pane is a view of this content;
// the logic builds it whole and hands it over through the main window's port.
#include <QList>
#include <QRgb>
#include <QString>

namespace classify {

namespace Colour {
inline constexpr QRgb BlockWord = 0xFF0000;  // a block-list word
inline constexpr QRgb PassWord = 0x00C800;   // a pass-list word, an account address found
inline constexpr QRgb NoRecipient = 0xFF0000; // the To value when no account address is in it
inline constexpr QRgb Plain = 0x000000;
} // namespace Colour

// A stretch of the pane's text drawn in a colour, bold or not.
struct HighlightRun {
    int start = 0;  // position in the text, in UTF-16 units
    int length = 0;
    QRgb colour = Colour::Plain;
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

// The runs as the pane ends up drawing them: sorted, not overlapping, each
// the style of the last run applied over it; stretches left plain are not
// listed. Runs outside the text are clipped.
QList<HighlightRun> flattenRuns(const QList<HighlightRun> &runs, int textLength);

} // namespace classify
