/*
 * Turns server bytes into POP3 answers and checks single fields of them. Pop3AnswerReader::feed()
 * takes lines from a LineReader, counts each against the size limit and hands it to takeLine(),
 * which sets the status from the first line and collects the data lines; start() must come before
 * each answer. The free functions handle the APOP timestamp and digest, the STAT count, UIDL lines
 * and lists, and command text.
 */
#include "platform/Pop3Protocol.h"

#include <QCryptographicHash>
#include <QSet>

namespace platform {

void Pop3AnswerReader::start(bool multiLine, qint64 sizeLimit)
{
    multiLine_ = multiLine;
    sizeLimit_ = sizeLimit;
    counted_ = 0;
    // The status line may use the whole limit; after each line, feed() narrows the reader to what
    // is left.
    lines_.start(sizeLimit, sizeLimit);
    haveStatus_ = false;
    done_ = false;
    tooLong_ = false;
    status_ = Status::Bad;
    statusLine_.clear();
    data_.clear();
}

Pop3AnswerReader::Progress Pop3AnswerReader::feed(QByteArrayView &input)
{
    // After the end or an overflow nothing more is taken, so bytes of the next answer stay in
    // input.
    if (done_)
        return Progress::Done;
    if (tooLong_)
        return Progress::TooLong;
    while (!input.isEmpty()) {
        switch (lines_.next(input)) {
        case LineReader::Result::NeedMore:
            return Progress::NeedMore;
        case LineReader::Result::TooLong:
            tooLong_ = true;
            return Progress::TooLong;
        case LineReader::Result::Line: {
            const QByteArray line = lines_.takeLine();
            // Each line counts two more bytes for the CR LF it is stored with: with a limit of 20,
            // "+OK 2" counts 7 and leaves 13 for the next line.
            counted_ += line.size() + 2;
            if (counted_ > sizeLimit_) {
                tooLong_ = true;
                return Progress::TooLong;
            }
            if (takeLine(line) == Progress::Done) {
                done_ = true;
                return Progress::Done;
            }
            // The next line may take only what the limit has left.
            lines_.start(sizeLimit_ - counted_, sizeLimit_ - counted_);
            break;
        }
        }
    }
    return Progress::NeedMore;
}

Pop3AnswerReader::Progress Pop3AnswerReader::takeLine(QByteArrayView line)
{
    if (!haveStatus_) {
        haveStatus_ = true;
        statusLine_ = line.toByteArray();
        if (line.startsWith("+OK"))
            status_ = Status::Ok;
        else if (line.startsWith("-ERR"))
            status_ = Status::Err;
        else
            status_ = Status::Bad;
        // A single-line request, a "-ERR" or an unrecognised status ends the answer at its first
        // line; only "+OK" to a multi-line request waits for data.
        return multiLine_ && status_ == Status::Ok ? Progress::NeedMore : Progress::Done;
    }
    // The terminator is tested before un-stuffing, so ".." is a data line "." and not the end;
    // "..x" is kept as ".x".
    if (line == ".")
        return Progress::Done;
    // Dot-stuffing: a data line that starts with "." came with one more.
    if (line.startsWith('.'))
        line = line.sliced(1);
    data_.append(line);
    data_.append("\r\n");
    return Progress::NeedMore;
}

QByteArray Pop3AnswerReader::statusText() const
{
    QByteArrayView rest(statusLine_);
    // A Bad status keeps the whole line; "+OK 2 320" gives "2 320" and a bare "-ERR" gives an
    // empty text.
    if (status_ == Status::Ok)
        rest = rest.sliced(3);
    else if (status_ == Status::Err)
        rest = rest.sliced(4);
    if (rest.startsWith(' '))
        rest = rest.sliced(1);
    return rest.toByteArray();
}

QByteArray apopTimestamp(QByteArrayView greeting)
{
    const qsizetype open = greeting.indexOf('<');
    if (open < 0)
        return {};
    const qsizetype close = greeting.indexOf('>', open + 1);
    // The first '>' after '<' closes it, so "<>" gives nothing and "<1.2@host>" is returned with
    // its brackets.
    if (close < 0 || close == open + 1)
        return {};
    const QByteArrayView inner = greeting.sliced(open + 1, close - open - 1);
    for (const char c : inner) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u == 0x7f || c == '<')
            return {};
    }
    return greeting.sliced(open, close - open + 1).toByteArray();
}

QByteArray apopDigest(QByteArrayView timestamp, QByteArrayView password)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(timestamp);
    md5.addData(password);
    return md5.result().toHex();
}

std::optional<qint64> parseStatCount(QByteArrayView statusText)
{
    qsizetype end = 0;
    // The leading digits must end the text or be followed by a blank: "7" gives 7, "2x" nothing,
    // and a count too big for qint64 fails toLongLong.
    while (end < statusText.size() && statusText[end] >= '0' && statusText[end] <= '9')
        ++end;
    if (end == 0 || (end < statusText.size() && statusText[end] != ' '))
        return std::nullopt;
    bool ok = false;
    const qint64 n = statusText.first(end).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

bool isValidUniqueId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > 70)
        return false;
    for (const char c : id) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e)
            return false;
    }
    return true;
}

std::optional<std::pair<qint64, QByteArray>> parseUniqueIdLine(QByteArrayView line)
{
    // Exactly one blank between the number and the id; anything but blanks
    // after the id makes the line unreadable.
    const qsizetype blank = line.indexOf(' ');
    // No blank, or a blank first, leaves no number; only digits are taken, so a sign is refused
    // and "0 x" fails the check below.
    if (blank <= 0)
        return std::nullopt;
    const QByteArrayView digits = line.first(blank);
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = digits.toLongLong(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    // Blanks after the id are tolerated: an id never holds one.
    QByteArrayView id = line.sliced(blank + 1);
    while (id.endsWith(' ') || id.endsWith('\t'))
        id.chop(1);
    // A second blank after the number lands at the id's start and fails this check.
    if (!isValidUniqueId(id))
        return std::nullopt;
    return std::pair{number, id.toByteArray()};
}

std::optional<QHash<qint64, QByteArray>> parseUniqueIdList(QByteArrayView data, QByteArray *badLine)
{
    QHash<qint64, QByteArray> byNumber;
    QSet<QByteArray> seen;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        // Since data() ends every line with CR LF, the loop stops after the last line instead of
        // reading an empty one; empty data gives an empty list.
        if (end < 0)
            end = data.size();
        QByteArrayView line = data.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        start = end + 1;
        const auto entry = parseUniqueIdLine(line);
        // A repeated number or id rejects the whole list, as does an empty line between entries.
        if (!entry || byNumber.contains(entry->first) || seen.contains(entry->second)) {
            if (badLine)
                *badLine = line.toByteArray();
            return std::nullopt;
        }
        seen.insert(entry->second);
        byNumber.insert(entry->first, entry->second);
    }
    return byNumber;
}

bool isSafeCommandText(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(u'\0'))
            return false;
    }
    return true;
}

} // namespace platform
