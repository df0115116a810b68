#pragma once
// Answers the program's message box in tests: records every request and
// gives the queued answers in turn (0 when none is left).
#include "toolkit/DialogPort.h"

#include <QList>

namespace testsupport {

class DialogCapture {
public:
    explicit DialogCapture(QList<int> answers = {})
        : answers_(std::move(answers))
    {
        previous_ = Fncts::setDialogBoxHandler([this](const Fncts::DialogBoxRequest &r) {
            requests.append(r);
            return answers_.isEmpty() ? 0 : answers_.takeFirst();
        });
    }
    ~DialogCapture() { Fncts::setDialogBoxHandler(std::move(previous_)); }
    DialogCapture(const DialogCapture &) = delete;
    DialogCapture &operator=(const DialogCapture &) = delete;

    QList<Fncts::DialogBoxRequest> requests;

private:
    QList<int> answers_;
    Fncts::DialogBoxHandler previous_;
};

} // namespace testsupport
