#pragma once
// The message counters' display: one format wherever it is written.
#include <QString>

class WinMainModel;

namespace classify {

// Requests the counter routine posts from inside the fetch worker.
namespace WorkerRequest {
enum : int {
    Report = 0,        // an internal-error report
    NbSpamText = 11,   // the counter label's text
    NbSpamHelpTag = 12 // the counter label's tooltip
};
}

// The spam count and " spam(s)".
QString counterText(const WinMainModel &wm);
// "? : " unknown count, a line end, "• : " known count.
QString counterHelpTag(const WinMainModel &wm);

} // namespace classify
