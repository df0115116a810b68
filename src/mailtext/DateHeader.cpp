#include "mailtext/DateHeader.h"

#include "toolkit/Resources.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace {

// 2^63: every offset in seconds below it in size is a qint64.
constexpr double kSecondsCountLimit = 9223372036854775808.0;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// Position of the first digit at or after from, or -1.
int firstDigit(const QString &text, int from)
{
    for (int i = qMax(from, 0); i < text.size(); ++i)
        if (isAsciiDigit(text.at(i)))
            return i;
    return -1;
}

// Position of the first white-space character at or after from, or -1.
int firstBlank(const QString &text, int from)
{
    for (int i = qMax(from, 0); i < text.size(); ++i)
        if (text.at(i).isSpace())
            return i;
    return -1;
}

int lastBlank(const QString &text)
{
    for (int i = text.size() - 1; i >= 0; --i)
        if (text.at(i).isSpace())
            return i;
    return -1;
}

// The decimal number at the start of text (after blanks): an optional sign,
// digits and an optional "." with more digits. 0 when there is none, or
// when it is too large to be a finite number.
double leadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    int digits = 0;
    while (i < text.size() && isAsciiDigit(text.at(i))) {
        ++i;
        ++digits;
    }
    if (i + 1 < text.size() && text.at(i) == u'.' && isAsciiDigit(text.at(i + 1))) {
        ++i;
        while (i < text.size() && isAsciiDigit(text.at(i))) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// Each part of text between separators gets a "0" in front when it is
// shorter than two characters (5/3/23 -> 05/03/23).
QString padParts(const QString &text, const QString &separator)
{
    if (separator.isEmpty())
        return text.size() < 2 ? QLatin1Char('0') + text : text;
    QStringList parts = text.split(separator);
    for (QString &part : parts)
        if (part.size() < 2)
            part.prepend(u'0');
    return parts.join(separator);
}

// The text without its comments: every parenthesised part, nested ones
// included, becomes one blank; a comment left open runs to the end. A
// comment ("(GMT-02:00)", "(CET)") never names the date: its colons would
// pass for the time's, its letters for a zone.
QString withoutComments(const QString &text)
{
    if (!text.contains(u'('))
        return text;
    QString out;
    out.reserve(text.size());
    int depth = 0;
    for (QChar c : text) {
        if (c == u'(') {
            if (depth++ == 0)
                out += u' ';
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

// "10:30:00", "9:05:00" or "10:30" (seconds 0).
QTime readTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const int seconds = m.hasCaptured(3) ? m.captured(3).toInt() : 0;
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), seconds);
}

} // namespace

QDateTime DateHeaders::failureDate()
{
    return QDateTime(QDate(1600, 1, 1), QTime(12, 0, 0), Qt::LocalTime);
}

void DateHeaders::init()
{
    MoisTexte = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
                 QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
                 QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    MoisNbreT.clear();
    for (int month = 1; month <= 12; ++month)
        MoisNbreT << QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    OrdiGMTdec = QDateTime::currentDateTime().offsetFromUtc();
    const QLocale locale;
    ShortDateSep = formatSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"));
    ShortTimeSep = formatSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("Hhms"));
}

QString DateHeaders::formatSeparator(const QString &format, const QString &fields)
{
    // Skip to the end of the first of the given fields, then collect the
    // text shown up to the next field: plain characters and quoted literals
    // ('' is a quote).
    int i = 0;
    while (i < format.size() && !fields.contains(format.at(i))) {
        if (format.at(i) == u'\'') {
            const int close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? format.size() : close;
        }
        ++i;
    }
    while (i < format.size() && format.at(i).isLetter())
        ++i;
    QString separator;
    while (i < format.size() && !format.at(i).isLetter()) {
        if (format.at(i) != u'\'') {
            separator += format.at(i);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
            separator += u'\'';
            i += 2;
            continue;
        }
        for (++i; i < format.size(); ++i) {
            if (format.at(i) == u'\'') {
                if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                    separator += u'\'';
                    ++i;
                    continue;
                }
                break;
            }
            separator += format.at(i);
        }
        ++i;
    }
    return separator;
}

QString DateHeaders::mediumTimeFormat(const QLocale &locale)
{
    // The long form without its time-zone name ("t" fields).
    const QString longForm = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : longForm) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    out.replace(QStringLiteral("()"), QString());
    while (out.contains(QStringLiteral("  ")))
        out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return out.trimmed();
}

QDateTime DateHeaders::Date_fd(const QString &text) const
{
    QString t = withoutComments(text).trimmed();
    if (t.size() <= 3)
        return failureDate();

    // A leading weekday ends at its comma. Only a comma before the first
    // digit is one: a comma in a trailing comment must not eat the date.
    const int comma = t.indexOf(u',');
    if (comma >= 0) {
        const int digit = firstDigit(t, 0);
        if (digit < 0 || comma < digit)
            t = t.mid(comma + 1).trimmed();
    }

    const int digit = firstDigit(t, 0);
    if (digit < 0)
        return failureDate();
    t = t.mid(digit);

    // The zone stands after the time, which ends with the first "h:mm" or
    // "h:mm:ss" of the text: a colon after it is the zone's ("+01:00").
    static const QRegularExpression clockForm(QStringLiteral("[0-9]{1,2}:[0-9]{2}(?::[0-9]{2})?"));
    const QRegularExpressionMatch clock = clockForm.match(t);
    const int colon = t.lastIndexOf(u':');
    const int a = clock.hasMatch() ? int(clock.capturedEnd()) : colon < 0 ? 0 : colon + 1;
    double zone = 0;
    int sign = 1;
    int b = t.indexOf(u'+', a);
    if (b < 0) {
        b = t.indexOf(u'-', a);
        sign = -1;
    }
    if (b >= 0) {
        QString digits = t.mid(b + 1, 5);
        if (digits.size() == 5 && digits.at(2) == u':')
            digits.remove(2, 1);
        else
            digits.truncate(4);
        if (digits.size() == 4)
            zone = sign * (leadingNumber(digits.left(2)) * 3600 + leadingNumber(digits.mid(2)) * 60);
        t = t.left(b).trimmed();
    } else {
        bool named = false;
        const int count = qMin(DecHorTexte.size(), DecHorNbre.size());
        for (int i = 0; i < count; ++i) {
            const QString &abbreviation = DecHorTexte.at(i);
            if (abbreviation.isEmpty())
                continue; // would match everywhere
            const int p = t.indexOf(abbreviation, a, Qt::CaseInsensitive);
            if (p >= 0) {
                zone = DecHorNbre.at(i);
                t = t.left(p).trimmed();
                named = true;
                break;
            }
        }
        if (!named) {
            const int blank = firstBlank(t, a);
            if (blank >= 0)
                t = t.left(blank).trimmed();
        }
    }

    // The time is the last word: with or without seconds.
    const int blank = lastBlank(t);
    const QTime time = readTime(blank < 0 ? t : t.mid(blank + 1));
    t = blank < 0 ? QString() : t.left(blank).trimmed();

    // The month name; when several occur, the last in month order wins.
    QString day;
    QString month;
    QString year;
    const int months = qMin(MoisTexte.size(), MoisNbreT.size());
    for (int i = 0; i < months; ++i) {
        const QString &name = MoisTexte.at(i);
        if (name.isEmpty())
            continue;
        const int p = t.indexOf(name, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        day = t.left(p).trimmed();
        month = MoisNbreT.at(i);
        const int yearStart = firstDigit(t, p + name.size());
        year = yearStart < 0 ? QString() : t.mid(yearStart).trimmed();
        // A two-digit year as RFC 5322 reads it: 00 to 49 are 2000 to 2049,
        // 50 to 99 are 1950 to 1999.
        if (year.size() == 2 && allAsciiDigits(year))
            year.prepend(year.at(0) < u'5' ? QStringLiteral("20") : QStringLiteral("19"));
    }
    if (month.isEmpty() || !time.isValid())
        return failureDate();
    if (day.size() > 2 || !allAsciiDigits(day) || year.size() != 4 || !allAsciiDigits(year)
        || !allAsciiDigits(month))
        return failureDate();
    const QDate date(year.toInt(), month.toInt(), day.toInt());
    if (!date.isValid())
        return failureDate();

    // The instant the header names, shown with the local offset of that
    // instant (not today's offset: summer and winter dates both come out
    // right).
    const qint64 offset = static_cast<qint64>(zone); // toward zero
    const QDateTime result = QDateTime(date, time, Qt::UTC).addSecs(-offset).toLocalTime();
    return result.isValid() ? result : failureDate();
}

QString DateHeaders::Date_ft(const QDateTime &date, bool longForm, bool withTime) const
{
    const QLocale locale;
    if (longForm) {
        QString text = locale.toString(date.date(), QLocale::LongFormat);
        if (withTime)
            text += u' ' + locale.toString(date.time(), mediumTimeFormat(locale));
        return text;
    }
    QString text = padParts(locale.toString(date.date(), QLocale::ShortFormat), ShortDateSep);
    if (withTime)
        text += u' ' + padParts(locale.toString(date.time(), QLocale::ShortFormat), ShortTimeSep);
    return text;
}

void DateHeaders::CreerTabDecHor(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    for (const QString &line : lines.split(u'\n')) {
        if (line.isEmpty())
            continue;
        const int tab = line.indexOf(u'\t');
        QString hours;
        if (tab >= 0) {
            const int next = line.indexOf(u'\t', tab + 1);
            hours = line.mid(tab + 1, next < 0 ? -1 : next - tab - 1);
            const int decimalComma = hours.indexOf(u',');
            if (decimalComma >= 0)
                hours[decimalComma] = u'.';
        }
        DecHorTexte << (tab < 0 ? line : line.left(tab));
        // A number of hours that is finite may still be too large once in
        // seconds: an offset beyond every count of seconds reads as 0, as a
        // number too large to be finite does (the reader turns it into an
        // integer).
        const double seconds = leadingNumber(hours) * 3600;
        DecHorNbre << (std::abs(seconds) < kSecondsCountLimit ? seconds : 0);
    }
}

void DateHeaders::CreerTabDecHor()
{
    CreerTabDecHor(tabDecHorText());
}

QString DateHeaders::tabDecHorText()
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8.decode(Resources::Z_Tab_Dec_Hor());
}
