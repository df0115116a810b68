#pragma once
// The mailbox session over the fake client with the jobs' own handling of
// its answers: a fetched message becomes a classified row, a spam asked for
// again is checked against its row.
#include "classify/Classifier.h"
#include "jobs/Answers.h"
#include "pop3/SessionHarness.h"

namespace enginetest {

// The classifier's view of the fetch worker: requests are performed at once.
struct DirectWorkerLink : classify::FetchWorkerPort {
    std::function<void(WorkerRequest, const QString &)> perform;
    bool fetchWorkerRunning() const override { return false; }
    void postRequest(WorkerRequest code, const QString &text) override
    {
        if (perform)
            perform(code, text);
    }
};

class ArrivalHarness : public SessionHarness {
public:
    ArrivalHarness()
    {
        link.perform = [this](WorkerRequest code, const QString &text) { classifier.performWindowStep(code, text); };
        answers.to = &jobAnswers;
    }

    DirectWorkerLink link;
    classify::Classifier classifier{wm, settings, win.views, link};
    engine::JobAnswers jobAnswers{
        engine::AnswersContext{wm, st, settings, env().app, platform::encodingUtf16(), classifier, win.views, win}};
};

} // namespace enginetest
