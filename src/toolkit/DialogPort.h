#pragma once
// The program's message box as the logic layers see it. Logic must not link
// QtWidgets, so it asks through this port; the GUI installs the real box
// (Fncts::MyDialogBox of toolkit/ui) at start-up and tests install a fake.
#include <QString>
#include <functional>

namespace Fncts {

// The box's icon (the program's codes 0 to 3).
enum class DialogIcon { Information = 0, Caution = 1, Question = 2, Stop = 3, None = -1 };

struct DialogBoxRequest {
    QString message;
    QString explanation;
    QString actionCaption;
    QString cancelCaption;    // empty: no cancel button
    QString alternateCaption; // empty: no alternate button
    DialogIcon iconKind = DialogIcon::Information;
};

using DialogBoxHandler = std::function<int(const DialogBoxRequest &)>;

// Shows the box and returns 1 (action), 2 (cancel), 3 (alternate) or 0 (none).
// Without an installed handler the text goes to stderr and the answer is 0.
int AskDialogBox(const DialogBoxRequest &request);

// Installs handler; returns the previous one.
DialogBoxHandler setDialogBoxHandler(DialogBoxHandler handler);

} // namespace Fncts
