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

// How a report's first line, "Error ! Please contact the authors", leads to
// the routine's name. The program has always shown these four forms; each
// report keeps its own.
enum class ReportForm {
    NextLine, // the routine on the next line
    Comma,    // "..., <routine>": the first line ends in a comma
    Blank,    // "... authors. <routine>": on the first line, after a blank
    TwoLines, // "Error !", "Please contact the authors.", then the routine
};

// The text of an internal error: the first line, the routine that found
// it, then the details on the next line when there are any.
QString authorsReport(const QString &routine, const QString &details = {}, ReportForm form = ReportForm::NextLine);

// Reports authorsReport(routine, details, form).
void reportToAuthors(const QString &routine, const QString &details = {}, ReportForm form = ReportForm::NextLine);

} // namespace platform
