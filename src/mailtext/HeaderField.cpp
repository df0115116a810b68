// Header-field extraction: the text after a head, up to a tail, the end of
// the head's line or the end of the text.
#include "mailtext/AppText.h"

#include <algorithm>

namespace {

inline bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString AppText::EntreTetT(const QString &text, const QString &head, const QString &tail, bool lineEndStop, int start,
                           bool lineStart)
{
    const Span span = findSpan(text, head, tail, lineEndStop, start, lineStart, nullptr);
    return span.begin < 0 ? QString() : text.mid(span.begin, span.end - span.begin);
}

AppText::Span AppText::findSpan(QStringView text, QStringView head, QStringView tail, bool lineEndStop,
                                qsizetype start, bool lineStart, const Marks *marks)
{
    const qsizetype n = text.size();
    const qsizetype h = head.size();
    if (h == 0)
        return {};

    // First occurrence of the head at or after from; with lineStart, only
    // one that begins the text or follows a line end counts.
    auto nextHead = [&](qsizetype from) {
        for (;;) {
            const qsizetype p = findAt(text, marks, head, from);
            if (p < 0 || !lineStart || p == 0 || isLineEnd(text.at(p - 1)))
                return p;
            from = p + 1;
        }
    };
    auto lineEndFrom = [&](qsizetype from) {
        const QChar *d = text.constData();
        const QChar *e = std::find_if(d + from, d + n, isLineEnd);
        return qsizetype(e - d);
    };

    qsizetype p = nextHead(std::clamp<qsizetype>(start, 0, n));
    // The first tail at or after the value's start, kept from one head to
    // the next while it still lies beyond the new value's start.
    qsizetype tailAt = -2;
    while (p >= 0) {
        const qsizetype v = p + h;
        const qsizetype e = lineEndStop ? lineEndFrom(v) : n;
        if (tail.isEmpty())
            return {v, e};
        if (tailAt < v)
            tailAt = findText(text, tail, v, Qt::CaseInsensitive);
        if (tailAt < 0)
            return {}; // no tail after this head, so none after a later one
        if (tailAt <= e)
            return {v, tailAt};
        if (e >= n)
            return {};
        // With the line-end stop, a head whose line lacks the tail is passed
        // over for the next head after that line end.
        p = nextHead(e + 1);
    }
    return {};
}
