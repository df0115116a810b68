#pragma once
// The message counters' display: one format wherever it is written.
#include "model/WorkerRequest.h"

#include <QString>

class WinMainModel;

namespace classify {

// The counter routine posts Report, NbSpamText and NbSpamHelpTag from
// inside the fetch worker.
using ::WorkerRequest;

// The spam count and " spam(s)".
QString counterText(const WinMainModel &wm);
// "? : " unknown count, a line end, "• : " known count.
QString counterHelpTag(const WinMainModel &wm);

} // namespace classify
