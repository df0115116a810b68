// The unique-id list of a UIDL answer (its data lines as the answer reader
// gives them): the proof that a message about to be deleted is the one that
// was fetched. A list that is taken has one entry per line, each a number
// from 1 and an id of 1 to 70 printable ASCII characters, no number and no
// id twice, and reads back the same once written again; a list that is
// refused names one of its lines that is malformed or repeats a number or
// an id.
#include "FuzzSupport.h"

#include "platform/Pop3Protocol.h"

#include <QSet>

#include <algorithm>

namespace {

bool isUniqueId(QByteArrayView id)
{
    return !id.isEmpty() && id.size() <= 70
        && std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView data = fuzz::bytesOf(bytes, size);
    QList<QByteArrayView> lines = fuzz::linesOf(data);
    for (QByteArrayView &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    QByteArray badLine;
    const auto list = platform::parseUniqueIdList(data, &badLine);
    if (!list) {
        bool explained = false;
        for (qsizetype i = 0; i < lines.size() && !explained; ++i) {
            if (lines[i] != badLine)
                continue;
            const auto entry = platform::parseUniqueIdLine(badLine);
            explained = !entry;
            for (qsizetype j = 0; j < i && !explained; ++j) {
                const auto earlier = platform::parseUniqueIdLine(lines[j]);
                explained = earlier && (earlier->first == entry->first || earlier->second == entry->second);
            }
        }
        FUZZ_CHECK(explained, QStringLiteral("refused for the line \"%1\"").arg(fuzz::shown(badLine)));
        return 0;
    }

    FUZZ_CHECK(list->size() == lines.size(),
               QStringLiteral("%1 entries, %2 lines").arg(list->size()).arg(lines.size()));
    QSet<QByteArray> ids;
    for (auto it = list->cbegin(); it != list->cend(); ++it) {
        FUZZ_CHECK(it.key() >= 1 && isUniqueId(it.value()),
                   QStringLiteral("%1 \"%2\"").arg(it.key()).arg(fuzz::shown(it.value())));
        FUZZ_CHECK(!ids.contains(it.value()), fuzz::shown(it.value()));
        ids.insert(it.value());
    }
    for (const QByteArrayView line : std::as_const(lines)) {
        const auto entry = platform::parseUniqueIdLine(line);
        FUZZ_CHECK(entry && list->value(entry->first) == entry->second, fuzz::shown(line));
    }

    // Written again as a server writes it, in number order.
    QList<qint64> numbers = list->keys();
    std::sort(numbers.begin(), numbers.end());
    QByteArray again;
    for (const qint64 n : std::as_const(numbers))
        again += QByteArray::number(n) + ' ' + list->value(n) + "\r\n";
    const auto back = platform::parseUniqueIdList(again);
    FUZZ_CHECK(back && *back == *list, fuzz::shown(again));
    return 0;
}
