#pragma once
// What the source pane of the "Messages" page shows: one message's text with
// its words and recipients highlighted. The pane is a view of this content;
// the logic builds it whole and the pane shows it (see model/PaneContent.h).
#include "model/PaneContent.h"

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

using ::HighlightRun;
using ::PaneContent;

// The runs as the pane ends up drawing them: sorted, not overlapping, each
// the style of the last run applied over it; stretches left plain are not
// listed. Runs outside the text are clipped.
QList<HighlightRun> flattenRuns(const QList<HighlightRun> &runs, int textLength);

} // namespace classify
