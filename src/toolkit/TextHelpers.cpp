#include "toolkit/TextHelpers.h"

#include "platform/InternalError.h"

#include <algorithm>

namespace Fncts {
namespace {

// The longest character in any encoding we read, in bytes.
constexpr int kLongestCharBytes = 4;

// The code unit of the encoding in bytes. Where nothing valid starts, one
// whole unit is dropped, so the characters after it keep their alignment.
int unitBytes(const platform::TextEncoding &encoding)
{
    if (encoding.converterName.startsWith("UTF-16"))
        return 2;
    if (encoding.converterName.startsWith("UTF-32"))
        return 4;
    return 1;
}

// With the names that leave the byte order open, a byte-order mark at the
// start of the text sets the order of every later character.
QByteArrayView orderMark(QByteArrayView text, const platform::TextEncoding &encoding)
{
    const QByteArray &name = encoding.converterName;
    const auto startsWith = [&](QByteArrayView mark) { return text.startsWith(mark); };
    if (name == "UTF-16" && (startsWith("\xFE\xFF") || startsWith("\xFF\xFE")))
        return text.first(2);
    if (name == "UTF-32"
        && (startsWith(QByteArrayView("\0\0\xFE\xFF", 4)) || startsWith(QByteArrayView("\xFF\xFE\0\0", 4))))
        return text.first(4);
    return {};
}

class CharScanner {
public:
    CharScanner(QByteArrayView text, const platform::TextEncoding &encoding)
        : text_(text), encoding_(encoding), unit_(unitBytes(encoding)), mark_(orderMark(text, encoding))
    {
    }

    QByteArrayView mark() const { return mark_; }

    // Length of the valid character that starts at text[at], or 0 when
    // no valid character starts there.
    int validCharAt(qsizetype at)
    {
        const qsizetype left = text_.size() - at;
        for (int len = unit_; len <= kLongestCharBytes && len <= left; len += unit_) {
            if (isValid(text_.sliced(at, len)))
                return len;
        }
        return 0;
    }

    // How many bytes to drop at a position where no valid character starts.
    int badUnitAt(qsizetype at) const { return int(std::min<qsizetype>(unit_, text_.size() - at)); }

private:
    bool isValid(QByteArrayView window)
    {
        if (mark_.isEmpty())
            return encoding_.isValidData(window);
        withMark_ = mark_.toByteArray();
        withMark_.append(window);
        return encoding_.isValidData(withMark_);
    }

    QByteArrayView text_;
    const platform::TextEncoding &encoding_;
    int unit_;
    QByteArrayView mark_;
    QByteArray withMark_;
};

} // namespace

QString FracTexte(const QString &text, int part)
{
    const QStringList fields = text.split(QStringLiteral("\u00BF%"));
    if (part < 1 || fields.size() < part) {
        platform::reportToAuthors(QStringLiteral("FracTexte. Partie = ") + QString::number(part),
                                  QStringLiteral(" \n") + text);
        return {};
    }
    return fields.at(part - 1);
}

QByteArray NettoiBadEncod(QByteArrayView text, const platform::TextEncoding &encoding)
{
    if (text.isEmpty() || encoding.isValidData(text))
        return text.toByteArray();
    CharScanner scanner(text, encoding);
    QByteArray kept;
    kept.reserve(text.size());
    kept.append(scanner.mark());
    qsizetype at = scanner.mark().size();
    while (at < text.size()) {
        if (const int len = scanner.validCharAt(at)) {
            kept.append(text.sliced(at, len));
            at += len;
        } else {
            at += scanner.badUnitAt(at);
        }
    }
    // Characters valid one by one can still make an invalid whole in an
    // encoding that keeps state between characters: keep nothing then.
    if (!encoding.isValidData(kept)) {
        BeepNbT(3);
        return {};
    }
    return kept;
}

QString Naff(const QString &name, bool, bool)
{
    return name;
}

QString NrmStgEnc(const QString &text, quint32)
{
    return text;
}

QString typedText(const QString &rawText)
{
    // Qt's marks for the start and the end of a frame.
    constexpr char16_t kFrameStart = 0xfdd0;
    constexpr char16_t kFrameEnd = 0xfdd1;
    QString text = rawText;
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == kFrameStart || u == kFrameEnd)
            c = u'\n';
    }
    return text;
}

std::optional<QDateTime> MemeDate(const std::optional<QDateTime> &date)
{
    return date;
}

QString Extension_f(const platform::FileItem &item, bool foldersHaveNone)
{
    if (foldersHaveNone && item.isDirOrLinkToDir())
        return {};
    const QString name = item.name();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == name.size() - 1)
        return {};
    // A name that is only a dot and an extension (".profile") has none.
    if (dot == 0)
        return {};
    return name.mid(dot);
}

} // namespace Fncts
