#pragma once
// Answers the program's message box in tests: records every request and
// gives the queued answers in turn (0 when none is left). With holdMs the
// box stays "open" that long before it is answered, the event loop running
// meanwhile, as a user who reads it; boxes opened meanwhile are nested.
#include "toolkit/DialogPort.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>

#include <algorithm>

namespace testsupport {

class DialogCapture {
public:
    explicit DialogCapture(QList<int> answers = {}, int holdMs = 0)
        : answers_(std::move(answers)), holdMs_(holdMs)
    {
        previous_ = Fncts::setDialogBoxHandler([this](const Fncts::DialogBoxRequest &r) {
            requests.append(r);
            ++open_;
            deepest = std::max(deepest, open_);
            if (holdMs_ > 0) {
                QEventLoop loop;
                QTimer::singleShot(holdMs_, &loop, &QEventLoop::quit);
                loop.exec();
            }
            --open_;
            return answers_.isEmpty() ? 0 : answers_.takeFirst();
        });
    }
    ~DialogCapture() { Fncts::setDialogBoxHandler(std::move(previous_)); }
    DialogCapture(const DialogCapture &) = delete;
    DialogCapture &operator=(const DialogCapture &) = delete;

    QList<Fncts::DialogBoxRequest> requests;
    // The most boxes open at once.
    int deepest = 0;

private:
    QList<int> answers_;
    int holdMs_ = 0;
    int open_ = 0;
    Fncts::DialogBoxHandler previous_;
};

} // namespace testsupport
