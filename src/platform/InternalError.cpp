/*
 * Every internal-error report goes to stderr first and then to one process-wide handler held in a
 * function-local static. authorsReport() builds the report text from one of four fixed lead-ins,
 * and reportToAuthors() passes that text to internalError().
 */
#include "platform/InternalError.h"

#include <cstdio>

namespace platform {
namespace {
InternalErrorHandler &handlerSlot()
{
    // Created empty on first use, so internalError() writes to stderr only until
    // setInternalErrorHandler() installs a handler.
    static InternalErrorHandler h;
    return h;
}
} // namespace

void internalError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
    if (const auto &h = handlerSlot())
        h(text);
}

InternalErrorHandler setInternalErrorHandler(InternalErrorHandler handler)
{
    // The old handler is moved out before the new one is moved in, so the caller gets it back
    // whole.
    InternalErrorHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

QString authorsReport(const QString &routine, const QString &details, ReportForm form)
{
    QString text;
    switch (form) {
    case ReportForm::NextLine:
        text = QStringLiteral("Error ! Please contact the authors.\n");
        break;
    case ReportForm::Comma:
        text = QStringLiteral("Error ! Please contact the authors, ");
        break;
    case ReportForm::Blank:
        text = QStringLiteral("Error ! Please contact the authors. ");
        break;
    case ReportForm::TwoLines:
        text = QStringLiteral("Error !\nPlease contact the authors.\n");
        break;
    }
    text += routine;
    if (!details.isEmpty())
        text += u'\n' + details;
    return text;
}

void reportToAuthors(const QString &routine, const QString &details, ReportForm form)
{
    internalError(authorsReport(routine, details, form));
}

} // namespace platform
