// The reader of a POP3 server's answer (status line, data lines of TOP or
// UIDL), fed whatever a server may send. For each way of splitting the
// bytes and several size limits:
//  - what the reader keeps never passes the limit (status line and data);
//  - an answer it reads or still waits for is the one a plain reading of
//    the lines gives: the status, the data lines ended by CR LF with their
//    dot-stuffing undone, the bytes after the closing "." left untaken;
//  - it gives up as too long only when the answer is longer than the limit,
//    as it came or with CR LF line ends.
// The APOP timestamp taken from a status line is one "<...>" of it with no
// blank inside.
#include "FuzzSupport.h"

#include "platform/Pop3Protocol.h"

namespace {

using platform::Pop3AnswerReader;
using Progress = Pop3AnswerReader::Progress;
using Status = Pop3AnswerReader::Status;

struct Answer {
    Progress progress = Progress::NeedMore;
    Status status = Status::Bad;
    QByteArray statusLine;
    QByteArray data;
    qsizetype taken = 0;
    bool operator==(const Answer &) const = default;
};

Answer read(QByteArrayView input, bool multiLine, qint64 limit, int variant)
{
    Pop3AnswerReader reader;
    reader.start(multiLine, limit);
    Answer a;
    a.progress = fuzz::feedInPieces(reader, input, variant, a.taken);
    a.status = reader.status();
    a.statusLine = reader.statusLine();
    a.data = reader.data();
    return a;
}

// The answer a plain reading of the lines gives, without any limit; size:
// its bytes with every line ended by CR LF (a line still open as it came).
Answer plainReading(QByteArrayView input, bool multiLine, qint64 &size)
{
    Answer a;
    bool haveStatus = false;
    size = 0;
    for (qsizetype lf = input.indexOf('\n'); lf >= 0; lf = input.indexOf('\n', a.taken)) {
        QByteArrayView line = input.sliced(a.taken, lf - a.taken);
        if (line.endsWith('\r'))
            line.chop(1);
        a.taken = lf + 1;
        size += line.size() + 2;
        if (!haveStatus) {
            haveStatus = true;
            a.statusLine = line.toByteArray();
            a.status = line.startsWith("+OK") ? Status::Ok : line.startsWith("-ERR") ? Status::Err : Status::Bad;
            if (!multiLine || a.status != Status::Ok) {
                a.progress = Progress::Done;
                return a;
            }
        } else if (line == ".") {
            a.progress = Progress::Done;
            return a;
        } else {
            a.data += (line.startsWith('.') ? line.sliced(1) : line).toByteArray() + "\r\n";
        }
    }
    size += input.size() - a.taken;
    a.taken = input.size();
    return a;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView input = fuzz::bytesOf(bytes, size);
    const qint64 small = input.isEmpty() ? 1 : 1 + static_cast<unsigned char>(input[0]) % 64;
    for (const bool multiLine : {true, false}) {
        qint64 crlfSize = 0;
        const Answer plain = plainReading(input, multiLine, crlfSize);
        const qint64 wire = plain.taken;
        for (const qint64 limit : {qint64(1) << 20, qint64(input.size()), qint64(input.size() / 2), small}) {
            const Answer whole = read(input, multiLine, limit, 0);
            for (const int variant : {0, 1, 2}) {
                const Answer a = variant == 0 ? whole : read(input, multiLine, limit, variant);
                FUZZ_CHECK(
                    a.statusLine.size() + a.data.size() <= limit,
                    QStringLiteral("%1 bytes kept, limit %2").arg(a.statusLine.size() + a.data.size()).arg(limit));
                FUZZ_CHECK(a.progress == whole.progress, QStringLiteral("split %1 ends otherwise").arg(variant));
                if (a.progress == Progress::TooLong) {
                    FUZZ_CHECK(wire > limit || crlfSize > limit,
                               QStringLiteral("too long at limit %1: %2 bytes").arg(limit).arg(wire));
                } else {
                    FUZZ_CHECK(a == plain,
                               QStringLiteral("limit %1, split %2: status \"%3\" data \"%4\"")
                                   .arg(limit)
                                   .arg(variant)
                                   .arg(fuzz::shown(a.statusLine), fuzz::shown(a.data)));
                }
            }
        }
        if (plain.progress != Progress::Done)
            continue;
        // The timestamp an APOP login would use.
        const QByteArray stamp = platform::apopTimestamp(plain.statusLine);
        FUZZ_CHECK(stamp.isEmpty()
                       || (stamp.startsWith('<') && stamp.endsWith('>') && stamp.size() > 2
                           && plain.statusLine.contains(stamp) && !stamp.contains(' ')),
                   fuzz::shown(stamp));
    }
    return 0;
}
