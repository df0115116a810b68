#pragma once
// The program's plain message box for internal errors ("Error ! ..." texts).
// Every such report goes through internalError(): the GUI installs a handler
// that shows a box, tests install one that records, and the text is always
// written to stderr as well.
#include <QString>
#include <functional>

namespace platform {

using InternalErrorHandler = std::function<void(const QString &text)>;

// Reports text: writes it to stderr, then hands it to the installed handler.
void internalError(const QString &text);

// Installs the handler; returns the previous one. An empty handler means
// stderr only.
InternalErrorHandler setInternalErrorHandler(InternalErrorHandler handler);

} // namespace platform
