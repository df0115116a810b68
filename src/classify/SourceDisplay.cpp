/*
 * Turns overlapping highlight runs into what the pane draws: each character takes the style of the
 * last run laid over it, and neighbouring characters of one style merge into a single run.
 */
#include "classify/SourceDisplay.h"

#include <algorithm>
#include <vector>

namespace classify {

QList<HighlightRun> flattenRuns(const QList<HighlightRun> &runs, int textLength)
{
    QList<HighlightRun> flat;
    if (textLength <= 0)
        return flat;
    // For each character, the last run applied over it (-1: none).
    std::vector<int> top(std::size_t(textLength), -1);
    for (int r = 0; r < runs.size(); ++r) {
        const HighlightRun &run = runs.at(r);
        const int b = std::max(run.start, 0);
        // Clipping: a run at -2 of length 5 on a 10-character text covers characters 0 to 2. The
        // qint64 sum keeps start plus length from overflowing.
        const int e = std::min<qint64>(qint64(run.start) + std::max(run.length, 0), textLength);
        for (int k = b; k < e; ++k)
            top[std::size_t(k)] = r;
    }
    for (int k = 0; k < textLength; ++k) {
        const int r = top[std::size_t(k)];
        if (r < 0)
            continue;
        const HighlightRun &run = runs.at(r);
        if (!flat.isEmpty()) {
            HighlightRun &last = flat.last();
            // Runs {0,4,red} then {2,4,green} give {0,2,red} and {2,4,green}.
            if (last.start + last.length == k && last.colour == run.colour && last.bold == run.bold) {
                ++last.length;
                continue;
            }
        }
        flat.append({k, 1, run.colour, run.bold});
    }
    return flat;
}

} // namespace classify
