#include "platform/LineReader.h"

namespace platform {

void LineReader::start(qint64 totalLimit, qint64 lineLimit)
{
    totalLimit_ = totalLimit;
    lineLimit_ = lineLimit;
    consumed_ = 0;
    tooLong_ = false;
    complete_ = false;
    line_.clear();
}

LineReader::Result LineReader::next(QByteArrayView &input)
{
    if (tooLong_)
        return Result::TooLong;
    if (complete_) {
        // The previous line was not taken: a new one starts all the same.
        line_.clear();
        complete_ = false;
    }
    const qsizetype lf = input.indexOf('\n');
    const qsizetype take = lf < 0 ? input.size() : lf + 1;
    // The limits are checked before anything is stored.
    if (consumed_ + take > totalLimit_ || line_.size() + take > lineLimit_) {
        tooLong_ = true;
        line_.clear();
        return Result::TooLong;
    }
    consumed_ += take;
    if (lf < 0) {
        line_.append(input);
        input = {};
        return Result::NeedMore;
    }
    line_.append(input.first(lf));
    input = input.sliced(take);
    if (line_.endsWith('\r'))
        line_.chop(1);
    complete_ = true;
    return Result::Line;
}

} // namespace platform
