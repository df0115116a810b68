// The reader of an SMTP server's reply, fed whatever a server may send. For
// each way of splitting the bytes and a few limits:
//  - what it keeps stays within the reply's and the line's limits;
//  - a reply it reads, refuses or still waits for is the one a plain
//    reading of the lines gives: lines "ddd-text" closed by "ddd text" or
//    "ddd", one code for all, the bytes after the last line left untaken;
//  - it gives up as too long only when the reply or a line is too long.
// The reply's text as the program shows it holds no control character but
// the LF between lines, and is well-formed UTF-16.
#include "FuzzSupport.h"

#include "platform/SmtpProtocol.h"

namespace {

using platform::SmtpReplyReader;
using Progress = SmtpReplyReader::Progress;

struct Reply {
    Progress progress = Progress::NeedMore;
    int code = 0;
    QList<QByteArray> lines;
    QByteArray badLine;
    qsizetype taken = 0;
    bool operator==(const Reply &) const = default;
};

Reply read(QByteArrayView input, qint64 sizeLimit, qint64 lineLimit, int variant)
{
    SmtpReplyReader reader;
    reader.start(sizeLimit, lineLimit);
    Reply r;
    r.progress = fuzz::feedInPieces(reader, input, variant, r.taken);
    r.code = r.progress == Progress::Done ? reader.code() : 0;
    r.lines = r.progress == Progress::Bad || r.progress == Progress::TooLong ? QList<QByteArray>() : reader.lines();
    r.badLine = reader.badLine();
    return r;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The reply a plain reading gives, without limits; longest: the longest
// line read, its line end included.
Reply plainReading(QByteArrayView input, qsizetype &longest)
{
    Reply r;
    int code = -1;
    longest = 0;
    for (qsizetype lf = input.indexOf('\n'); lf >= 0; lf = input.indexOf('\n', r.taken)) {
        longest = std::max(longest, lf + 1 - r.taken);
        QByteArrayView line = input.sliced(r.taken, lf - r.taken);
        if (line.endsWith('\r'))
            line.chop(1);
        r.taken = lf + 1;
        const bool shaped = line.size() >= 3 && isDigit(line[0]) && isDigit(line[1]) && isDigit(line[2])
            && (line.size() == 3 || line[3] == ' ' || line[3] == '-');
        const int lineCode = shaped ? line.first(3).toInt() : -1;
        if (!shaped || (code >= 0 && lineCode != code)) {
            r.progress = Progress::Bad;
            r.badLine = line.toByteArray();
            r.lines.clear();
            return r;
        }
        code = lineCode;
        r.lines.append(line.size() > 4 ? line.sliced(4).toByteArray() : QByteArray());
        if (line.size() == 3 || line[3] == ' ') {
            r.progress = Progress::Done;
            r.code = code;
            return r;
        }
    }
    longest = std::max(longest, input.size() - r.taken);
    r.taken = input.size();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(bytes, size);
    qsizetype longest = 0;
    const Reply plain = plainReading(input, longest);
    const qint64 small = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 32;
    const std::pair<qint64, qint64> limits[]
        = {{qint64(1) << 20, 4096}, {input.size(), 4096}, {input.size() / 2, small}, {small * 4, small}};
    for (const auto &[sizeLimit, lineLimit] : limits) {
        const Reply whole = read(input, sizeLimit, lineLimit, 0);
        for (const int variant : {0, 1, 2}) {
            const Reply r = variant == 0 ? whole : read(input, sizeLimit, lineLimit, variant);
            FUZZ_CHECK(r.progress == whole.progress, QStringLiteral("split %1 ends otherwise").arg(variant));
            qint64 kept = 0;
            for (const QByteArray &l : r.lines) {
                kept += l.size();
                FUZZ_CHECK(l.size() <= lineLimit && !l.contains('\n'), fuzz::shown(l));
            }
            FUZZ_CHECK(kept <= sizeLimit && r.badLine.size() <= lineLimit,
                       QStringLiteral("%1 bytes kept, limit %2").arg(kept).arg(sizeLimit));
            if (r.progress == Progress::TooLong) {
                FUZZ_CHECK(plain.taken > sizeLimit || longest > lineLimit,
                           QStringLiteral("too long at limits %1, %2").arg(sizeLimit).arg(lineLimit));
            } else {
                FUZZ_CHECK(r == plain,
                           QStringLiteral("limits %1, %2, split %3: code %4, %5 lines, bad \"%6\"")
                               .arg(sizeLimit)
                               .arg(lineLimit)
                               .arg(variant)
                               .arg(r.code)
                               .arg(r.lines.size())
                               .arg(fuzz::shown(r.badLine)));
            }
        }
    }
    if (plain.progress == Progress::Done) {
        const QString shown = platform::replyText(plain.lines);
        FUZZ_CHECK(fuzz::wellFormed(shown), fuzz::shown(shown));
        for (const QChar c : shown)
            FUZZ_CHECK(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7f), fuzz::shown(shown));
    }
    return 0;
}
