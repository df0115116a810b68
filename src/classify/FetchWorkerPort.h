#pragma once
// The fetch worker, as the counter routine sees it. While the worker is
// alive the routine takes itself to be running inside it, and has each step
// that touches a window performed on the main thread through the worker's
// request mailbox.
#include "model/WorkerRequest.h"

#include <QString>

namespace classify {

class FetchWorkerPort {
public:
    virtual ~FetchWorkerPort() = default;

    // The fetch worker is alive (running, sleeping or paused).
    virtual bool fetchWorkerRunning() const = 0;
    // From inside the fetch worker: posts request code with text, and
    // returns once the main thread has performed it.
    virtual void postRequest(WorkerRequest code, const QString &text) = 0;
};

} // namespace classify
