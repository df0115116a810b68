#pragma once
// Splits what a server sends into lines, in pieces of any size, for the
// readers of POP3 answers and SMTP replies. A line ends with LF, and a CR
// right before it is dropped. Memory is bounded: bytes past a limit are
// never stored, so a server that never ends its line or its answer cannot
// grow the buffer.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace platform {

class LineReader {
public:
    enum class Result { NeedMore, Line, TooLong };

    // totalLimit: the most bytes all the lines from now on may take, line
    // ends included; lineLimit: the most one line may take.
    void start(qint64 totalLimit, qint64 lineLimit);

    // Takes bytes from the front of input, up to the end of one line at
    // most. Line: a whole line is in, and takeLine() gives it. TooLong: a
    // limit was passed (nothing more is taken until start()).
    Result next(QByteArrayView &input);
    // The line just read, without its line end.
    QByteArray takeLine() { return std::exchange(line_, {}); }

private:
    qint64 totalLimit_ = 0;
    qint64 lineLimit_ = 0;
    qint64 consumed_ = 0;
    bool tooLong_ = false;
    bool complete_ = false;
    QByteArray line_;
};

} // namespace platform
