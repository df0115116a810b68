#pragma once
// What the fuzz targets share: the Qt application object, the program's
// ports answered quietly (no beep, no message box, no browser, waits that
// pass at once), the text tables the application builds at start-up, and
// the check that stops a run when a property does not hold.
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "platform/Scheduler.h"
#include "platform/TickClock.h"
#include "toolkit/DialogPort.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// What the program asked of the desktop and the user while it ran.
struct Environment {
    AppText app;
    DateHeaders dates;
    // Virtual time: nothing deferred runs unless a target moves it.
    platform::VirtualTickClock clock;
    platform::VirtualScheduler scheduler{&clock};
    QList<QUrl> opened;
    QList<Fncts::DialogBoxRequest> dialogs;
    // The answer every message box gets (0: closed without a button).
    int dialogAnswer = 0;
    int beeps = 0;
    QStringList internalErrors;

    // Forgets what was recorded.
    void clear();
};

// Made on the first call: a QCoreApplication, the ports answered by this
// object, its virtual clock and scheduler, and the encoding list, code
// tables and time zones as the application's opening builds them.
Environment &environment();

// Prints the failed condition, where it is and detail, then aborts: libFuzzer
// keeps the input that did it.
[[noreturn]] void fail(const char *file, int line, const char *condition, const QString &detail);

// Text or bytes made readable in a failure report: every character outside
// printable ASCII is escaped.
QString shown(QStringView text);
QString shown(QByteArrayView bytes);

// The input as a byte view.
inline QByteArrayView bytesOf(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input cut at LF, each line without its LF (a CR before it stays).
// A last line without LF is a line too; an empty input has none.
QList<QByteArrayView> linesOf(QByteArrayView input);

// The sizes of the pieces a reader is fed with, summing to size: variant 0
// gives one piece, 1 one byte at a time, any other value pieces of 1 to 17
// bytes chosen from a hash of seed (the same input always gives the same
// pieces).
QList<qsizetype> pieceSizes(qsizetype size, int variant, QByteArrayView seed);

// A text where no surrogate stands alone.
inline bool wellFormed(QStringView text)
{
    return text.isValidUtf16();
}

} // namespace fuzz

// Checks a property of the code under test; detail (a QString expression)
// is only built when the check fails.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(__FILE__, __LINE__, #condition, (detail));                                                    \
    } while (false)

namespace fuzz {

// Feeds input to reader in the pieces pieceSizes() chooses, as a socket
// hands them over, until the reader stops asking for more: returns its last
// progress and adds the bytes it took to taken. While it asks for more, it
// must have taken each piece whole.
template <class Reader>
typename Reader::Progress feedInPieces(Reader &reader, QByteArrayView input, int variant, qsizetype &taken)
{
    using Progress = typename Reader::Progress;
    Progress progress = Progress::NeedMore;
    for (const qsizetype n : pieceSizes(input.size(), variant, input)) {
        QByteArrayView piece = input.sliced(taken, n);
        progress = reader.feed(piece);
        taken += n - piece.size();
        if (progress != Progress::NeedMore)
            break;
        FUZZ_CHECK(piece.isEmpty(), QStringLiteral("bytes left while the reader asks for more"));
    }
    return progress;
}

} // namespace fuzz
