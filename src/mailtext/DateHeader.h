#pragma once
// Dates of messages: the tolerant reading of a Date header value, its
// display in the user's locale, and the table of named time zones the
// reading uses. The main window owns one instance; everything here is
// QtCore only and runs on the main thread.
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class DateHeaders {
public:
    // The date given to every Date header that cannot be read:
    // 1 January 1600, 12:00:00, local time. Sorting by date puts such
    // messages first.
    static QDateTime failureDate();

    // Named time zones, in the order of the table's lines: the
    // abbreviation and its offset from GMT in seconds (east positive).
    // Both lists always have the same length and are only appended to.
    QStringList DecHorTexte;
    QList<double> DecHorNbre;

    // The month names searched in a date ("Jan" .. "Dec") and their
    // numbers ("01" .. "12") at the same indexes.
    QStringList MoisTexte;
    QStringList MoisNbreT;
    // The computer's offset from GMT in seconds (east positive) at start-up.
    double OrdiGMTdec = 0;
    // Separators of the user's short date and short time formats.
    QString ShortDateSep;
    QString ShortTimeSep;

    // Sets the month tables, the computer's offset and the separators of
    // the user's locale (the default QLocale, the system's unless the
    // program chose another).
    void init();
    // The separator shown after the first of the given fields of a date or
    // time format, up to the next field ("dd/MM/yyyy" with "dMy" gives "/",
    // "AP h:mm" with "Hhms" gives ":"); empty when there is none.
    static QString formatSeparator(const QString &format, const QString &fields);

    // Reads a Date header value; the result is the instant it names, in
    // local time. Comments ("(CET)") are ignored, two-digit years read as
    // RFC 5322 reads them. Never fails: an unreadable value gives
    // failureDate().
    QDateTime Date_fd(const QString &text) const;

    // The date as text in the user's locale. Short form (longForm false):
    // the short date with every part at least two characters long, and
    // with withTime the short time padded the same way. Long form: the
    // long date, with withTime followed by the time with seconds.
    QString Date_ft(const QDateTime &date, bool longForm, bool withTime) const;

    // Appends the zones of the table text: one zone per line, the
    // abbreviation, a TAB and the offset in hours ("," or "." as decimal
    // point); empty lines are skipped, a missing offset reads as 0, and so
    // does one too large for a 64-bit count of seconds.
    void CreerTabDecHor(const QString &text);
    // Appends the zones of the bundled table "Z_Tab_Dec_Hor.txt".
    void CreerTabDecHor();
    // The bundled table's text (empty when it cannot be read).
    static QString tabDecHorText();

    // The locale's time format with seconds and without the zone name.
    static QString mediumTimeFormat(const QLocale &locale);
};
