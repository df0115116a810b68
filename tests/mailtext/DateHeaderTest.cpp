/*
 * Tests DateHeaders: Date_fd reads a mail Date header into a QDateTime in local time, Date_ft
 * writes a date back in the locale's short or long form, CreerTabDecHor loads the table of zone
 * abbreviations and offsets, and init sets months, the computer's offset and separators. The
 * fixture makes French the default locale and calls init for every test, then puts the locale
 * back; a ScopedTimeZone sets TZ to UTC and restores it when the test ends, and tests switch TZ
 * freely in between. Each DateHeaders gets init before a table is loaded or a date read, and every
 * unreadable header gives failureDate.
 */
#include "mailtext/DateHeader.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

// Gives std::string so QString values can be compared and streamed in test output.
std::string str(const QString &text)
{
    return text.toStdString();
}

// Runs a test in a given time zone and restores the former one after.
class ScopedTimeZone {
public:
    // TZ is saved only if it is set, so the destructor can tell an unset variable from an empty
    // one.
    explicit ScopedTimeZone(const char *zone)
    {
        if (qEnvironmentVariableIsSet("TZ"))
            saved_ = qgetenv("TZ");
        set(zone);
    }
    ~ScopedTimeZone()
    {
        if (saved_)
            qputenv("TZ", *saved_);
        else
            qunsetenv("TZ");
        tzset();
    }
    static void set(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    // Empty when TZ was unset before the test, so it is unset again afterwards.
    std::optional<QByteArray> saved_;
};

// Local wall-clock text of a result, or "failure" for the failure date.
std::string local(const QDateTime &date)
{
    // Checked first, so the failure date reads as "failure" and not as a time.
    if (date == DateHeaders::failureDate())
        return "failure";
    return str(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

class DateHeaderTest : public testing::Test {
protected:
    // QLocale() is the current default, saved here and set back in TearDown.
    void SetUp() override
    {
        savedLocale_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Runs after the default locale is set, as the short-form test does by building a new
        // DateHeaders after each locale change.
        dates.init();
    }
    void TearDown() override { QLocale::setDefault(savedLocale_); }

    DateHeaders dates;
    // Every test starts in UTC, and the former TZ comes back when the fixture is destroyed, even
    // after a failed ASSERT.
    ScopedTimeZone zone_{"UTC"};

private:
    QLocale savedLocale_;
};

struct ParseCase {
    const char *zone;     // the computer's time zone
    const char *header;   // the Date header value
    const char *expected; // local wall-clock time, or "failure"
};

// Worked case: 10:30 at +0100 is 09:30 UTC, and on Etc/GMT-2, which is UTC+2 in the tz naming, it
// reads as 11:30. IST is 5,5 hours, so 10:30 IST is 05:00 UTC.
TEST_F(DateHeaderTest, ReadsTheInstantTheHeaderNamesInLocalTime)
{
    // The comma in 5,5 is read as a decimal point, giving 5.5 hours.
    dates.CreerTabDecHor(QStringLiteral("CEST\t2\nEST\t-5\nUTC\t0\nGMT\t0\nIST\t5,5\nUT\t0\n"));
    const ParseCase cases[] = {
        // Numeric zones on fixed-offset computers.
        {"Etc/GMT-1", "Mon, 13 Mar 2023 10:30:00 +0100", "2023-03-13 10:30:00"},
        {"Etc/GMT-2", "Mon, 13 Mar 2023 10:30:00 +0100", "2023-03-13 11:30:00"},
        {"Etc/GMT-1", "13 Mar 2023 10:30:00 -0500", "2023-03-13 16:30:00"},
        {"Etc/GMT-1", "Mon, 13 Mar 2023 10:30:00 -0530", "2023-03-13 17:00:00"},
        {"UTC", "Fri, 31 Mar 2023 23:30:00 -0100", "2023-04-01 00:30:00"},
        {"UTC", "Mon, 13 Mar 2023 10:30:00+0100", "2023-03-13 09:30:00"},
        {"UTC", "Mon, 13 Mar 2023 10:30:00 +01:00", "2023-03-13 09:30:00"},
        {"UTC", "Mon, 13 Mar 2023 10:30 -05:30", "2023-03-13 16:00:00"},
        // Two-digit years as RFC 5322 reads them: 00 to 49 are 20xx, 50 to
        // 99 are 19xx.
        {"Etc/GMT-1", "Mon, 13 Mar 23 10:30:00 +0100", "2023-03-13 10:30:00"},
        {"Etc/GMT-1", "Mon, 13 Mar 99 10:30:00 +0100", "1999-03-13 10:30:00"},
        {"UTC", "Fri, 31 Dec 99 23:59:00 +0000", "1999-12-31 23:59:00"},
        {"UTC", "Sat, 1 Jan 00 00:00:00 +0000", "2000-01-01 00:00:00"},
        {"UTC", "Thu, 1 Jan 49 00:00:00 +0000", "2049-01-01 00:00:00"},
        {"UTC", "Sun, 1 Jan 50 00:00:00 +0000", "1950-01-01 00:00:00"},
        // Named zones; a zone missing from the table counts as GMT.
        {"Etc/GMT-1", "13 March 2023 10:30:00 GMT", "2023-03-13 11:30:00"},
        {"Etc/GMT-1", "13 Mar 2023 10:30:00 gmt", "2023-03-13 11:30:00"},
        {"Etc/GMT-1", "13 Mar 2023 10:30:00 XYZ (somewhere)", "2023-03-13 11:30:00"},
        {"Etc/GMT-1", "13 Mar 2023 10:30:00", "2023-03-13 11:30:00"},
        {"UTC", "Mon, 13 Mar 2023 10:30:00 IST", "2023-03-13 05:00:00"},
        {"UTC", "Tue, 1 Aug 2023 10:30:00 CEST", "2023-08-01 08:30:00"},
        {"UTC", "Tue, 1 Aug 2023 10:30:00 UTC", "2023-08-01 10:30:00"},
        // Comments never change the date: not with colons, not with a
        // zone's name, not anywhere.
        {"UTC", "Wed, 14 Apr 2010 16:48:24 -0200 (GMT-02:00)", "2010-04-14 18:48:24"},
        {"UTC", "Thu, 15 Apr 2010 03:27:38 (GMT)", "2010-04-15 03:27:38"},
        {"UTC", "Thu, 15 Apr 2010 03:27:38 (CEST)", "2010-04-15 03:27:38"},
        {"UTC", "Thu (Thursday), 15 Apr 2010 03:27:38 +0200 (a (nested) comment", "2010-04-15 01:27:38"},
        {"Etc/GMT-1", "Mon, 13 Mar 2023 10:30:00 +0100 (CET)", "2023-03-13 10:30:00"},
        {"Etc/GMT-1", "13 Mar 2023 10:30:00 +0100 (CET, Paris)", "2023-03-13 10:30:00"},
        {"Etc/GMT-1", "Mon, 13 Mar 2023 10:30:00 +0100 (CET, Paris)", "2023-03-13 10:30:00"},
        // Times without seconds, one-digit days and hours, full month names.
        {"Etc/GMT-1", "13 Mar 2023 10:30 +0100", "2023-03-13 10:30:00"},
        {"Etc/GMT-1", "Mon, 6 Mar 2023 9:05 -0530", "2023-03-06 15:35:00"},
        {"UTC", "Wed, 6 September 2023 9:05:07 +0000", "2023-09-06 09:05:07"},
        {"UTC", "  wednesday,06 sep 2023 09:05:07 +0000  ", "2023-09-06 09:05:07"},
        // Summer and winter on a computer with daylight-saving time: each
        // date gets the offset valid at that date, across the change too.
        {"Europe/Paris", "Sat, 15 Jul 2023 08:00:00 +0000", "2023-07-15 10:00:00"},
        {"Europe/Paris", "Sun, 15 Jan 2023 08:00:00 +0000", "2023-01-15 09:00:00"},
        {"Europe/Paris", "Tue, 1 Aug 2023 10:30:00 +0100", "2023-08-01 11:30:00"},
        {"Europe/Paris", "Tue, 1 Aug 2023 10:30:00 CEST", "2023-08-01 10:30:00"},
        {"Europe/Paris", "Sun, 26 Mar 2023 00:59:59 +0000", "2023-03-26 01:59:59"},
        {"Europe/Paris", "Sun, 26 Mar 2023 01:00:00 +0000", "2023-03-26 03:00:00"},
        {"America/New_York", "Sat, 15 Jul 2023 08:00:00 +0000", "2023-07-15 04:00:00"},
        // Unreadable values.
        {"UTC", "", "failure"},
        {"UTC", "Mon", "failure"},
        {"UTC", "2023-03-13", "failure"},
        {"UTC", "2023-03-13 10:30:00 +0100", "failure"},
        {"UTC", "13 2023 10:30:00 +0100", "failure"},
        {"UTC", "no date at all", "failure"},
        {"UTC", "13 Mar 2023", "failure"},
        {"UTC", "31 Feb 2023 10:30:00 +0000", "failure"},
        {"UTC", "13 Mar 2023 25:00:00 +0000", "failure"},
        {"UTC", "13 Mar 2023 10:61 +0000", "failure"},
        {"UTC", "113 Mar 2023 10:30:00 +0000", "failure"},
        {"UTC", "13 Mar 202 10:30:00 +0000", "failure"},
    };
    for (const ParseCase &c : cases) {
        // Each case sets its own zone; the fixture's ScopedTimeZone restores the former one at the
        // end.
        ScopedTimeZone::set(c.zone);
        EXPECT_EQ(local(dates.Date_fd(QString::fromUtf8(c.header))), c.expected)
            << c.header << " on a computer in " << c.zone;
    }
}

// Abbreviations are looked for in table order, so "EST" listed first is found inside "CEST", and
// an empty table leaves CEST unknown, read as GMT.
TEST_F(DateHeaderTest, NamedZonesAreTriedInTableOrder)
{
    const QString header = QStringLiteral("Tue, 1 Aug 2023 10:30:00 CEST");
    struct {
        const char *table;
        const char *expected;
    } const cases[] = {
        // EST inside CEST: the cut leaves "C" where the time should be.
        {"EST\t-5\nCEST\t2\n", "failure"},
        {"CEST\t2\nEST\t-5\n", "2023-08-01 08:30:00"},
        {"", "2023-08-01 10:30:00"},
    };
    for (const auto &c : cases) {
        // A fresh DateHeaders per case, so each table is the only one loaded.
        DateHeaders table;
        table.init();
        table.CreerTabDecHor(QString::fromUtf8(c.table));
        EXPECT_EQ(local(table.Date_fd(header)), c.expected) << "table: " << c.table;
    }
}

TEST_F(DateHeaderTest, EveryBundledZoneReadsWithItsOwnOffset)
{
    // The call without text loads the bundled table.
    dates.CreerTabDecHor();
    ASSERT_FALSE(dates.DecHorTexte.isEmpty());
    ASSERT_EQ(dates.DecHorTexte.size(), dates.DecHorNbre.size());
    const QDateTime written(QDate(2023, 3, 13), QTime(10, 30), Qt::UTC);
    // DecHorNbre is in seconds, so the instant read is the written UTC time minus the offset: CEST
    // at 7200 gives 08:30 UTC for 10:30.
    for (int i = 0; i < dates.DecHorTexte.size(); ++i) {
        const QString &abbreviation = dates.DecHorTexte.at(i);
        const QDateTime read = dates.Date_fd(QStringLiteral("Mon, 13 Mar 2023 10:30:00 ") + abbreviation);
        EXPECT_EQ(read.toUTC(), written.addSecs(-qint64(dates.DecHorNbre.at(i)))) << str(abbreviation);
    }
}

TEST_F(DateHeaderTest, TableReaderTakesAbbreviationAndHours)
{
    // The rules shown: \n, \r and \r\n end lines, blank lines add nothing, names keep their
    // blanks, hours take a comma or a dot, a third field is ignored, and a missing or unreadable
    // offset reads as 0.
    dates.CreerTabDecHor(QStringLiteral("IST\t5,5\r\n\r\nNST\t-3.5\tNewfoundland\rNOTAB\n\nBAD\tabc\n"
                                        " SP \t1\nEMPTY\t\nLAST\t+2"));
    const QStringList names{QStringLiteral("IST"),  QStringLiteral("NST"),  QStringLiteral("NOTAB"),
                            QStringLiteral("BAD"),  QStringLiteral(" SP "), QStringLiteral("EMPTY"),
                            QStringLiteral("LAST")};
    // Hours times 3600: 5.5 gives 19800, -3.5 gives -12600, +2 gives 7200.
    const QList<double> offsets{19800, -12600, 0, 0, 3600, 0, 7200};
    EXPECT_EQ(dates.DecHorTexte, names);
    EXPECT_EQ(dates.DecHorNbre, offsets);
}

// An offset too large for a count of seconds (finite in hours, or not even
// finite once in seconds) reads as 0, as a missing one does: the zone then
// counts as GMT.
TEST_F(DateHeaderTest, AnOffsetBeyondEveryCountOfSecondsReadsAsZero)
{
    const QString hugeHours = u'1' + QString(300, u'0');    // 1e300 h: a finite number of seconds
    const QString endlessHours = u'1' + QString(308, u'0'); // 1e308 h: infinite in seconds
    dates.CreerTabDecHor(QStringLiteral("HUGE\t") + hugeHours + QStringLiteral("\nENDLESS\t") + endlessHours
                         + QStringLiteral("\nWEST\t-") + hugeHours
                         // The most whole hours a 64-bit count of seconds holds, and one more.
                         + QStringLiteral("\nLAST\t2562047788015215\nBEYOND\t2562047788015216\n"));
    // 2562047788015215 hours is 9223372036854774000 seconds, just under 2^63 - 1; one hour more
    // passes it and reads as 0.
    EXPECT_EQ(dates.DecHorNbre, (QList<double>{0, 0, 0, 2562047788015215.0 * 3600, 0}));
    // A zero offset makes 10:30 stay 10:30 on the UTC computer; LAST is not read here.
    for (const char *zone : {"HUGE", "ENDLESS", "WEST", "BEYOND"})
        EXPECT_EQ(local(dates.Date_fd(QStringLiteral("13 Mar 2023 10:30:00 ") + QLatin1String(zone))),
                  "2023-03-13 10:30:00")
            << zone;
}

TEST_F(DateHeaderTest, EmptyAbbreviationNeverMatches)
{
    // The empty name is kept in the table, as the size check shows, but must never match: an empty
    // text occurs anywhere and its 5 hours would shift the GMT date.
    dates.CreerTabDecHor(QStringLiteral("\t5\nGMT\t0\n"));
    ASSERT_EQ(dates.DecHorTexte.size(), 2);
    EXPECT_EQ(local(dates.Date_fd(QStringLiteral("13 Mar 2023 10:30:00 GMT"))), "2023-03-13 10:30:00");
}

// The failure date is in local time, and it sorts before any date read from the epoch on.
TEST_F(DateHeaderTest, FailureDateIsNoonOnFirstJanuary1600LocalTime)
{
    ScopedTimeZone::set("Europe/Paris");
    const QDateTime failure = DateHeaders::failureDate();
    EXPECT_EQ(failure.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(str(failure.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))), "1600-01-01 12:00:00");
    EXPECT_LT(failure, dates.Date_fd(QStringLiteral("1 Jan 1970 00:00:00 +0000")));
}

// Each part is padded to two characters; locales with a two-digit year show the failure year as
// 00.
TEST_F(DateHeaderTest, ShortFormPadsEveryPartToTwoCharacters)
{
    const QDateTime morning(QDate(2023, 3, 5), QTime(9, 5, 7), Qt::LocalTime);
    struct {
        QLocale locale;
        QDateTime date;
        bool withTime;
        const char *expected;
    } const cases[] = {
        {QLocale(QLocale::French, QLocale::France), DateHeaders::failureDate(), true, "01/01/1600 12:00"},
        {QLocale(QLocale::French, QLocale::France), morning, true, "05/03/2023 09:05"},
        {QLocale(QLocale::French, QLocale::France), morning, false, "05/03/2023"},
        {QLocale(QLocale::English, QLocale::UnitedStates), morning, true, "03/05/23 09:05 AM"},
        {QLocale(QLocale::English, QLocale::UnitedStates), DateHeaders::failureDate(), true, "01/01/00 12:00 PM"},
        {QLocale(QLocale::German, QLocale::Germany), morning, true, "05.03.23 09:05"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        // Built after setDefault so init reads this locale; named local, it hides the local()
        // helper inside this loop.
        DateHeaders local;
        local.init();
        EXPECT_EQ(str(local.Date_ft(c.date, false, c.withTime)), c.expected) << str(c.locale.name());
    }
}

// Long form: the locale's long date, then hours, minutes and seconds when withTime is set.
TEST_F(DateHeaderTest, LongFormHasTheLongDateAndTheTimeWithSeconds)
{
    const QDateTime date(QDate(2023, 3, 13), QTime(9, 5, 7), Qt::LocalTime);
    EXPECT_EQ(str(dates.Date_ft(date, true, true)), "lundi 13 mars 2023 09:05:07");
    EXPECT_EQ(str(dates.Date_ft(date, true, false)), "lundi 13 mars 2023");
    EXPECT_EQ(str(dates.Date_ft(DateHeaders::failureDate(), true, true)), "samedi 1 janvier 1600 12:00:00");
}

// formatSeparator returns the text between the first two listed fields met in the format: quoted
// literals come out unquoted, a doubled quote gives one quote, and letters not in the list, such
// as AP, are passed over. "yyyyMMdd" has no text between fields and gives an empty string.
TEST_F(DateHeaderTest, SeparatorsComeFromTheFormats)
{
    struct {
        const char *format;
        const char *fields;
        const char *separator;
    } const cases[] = {
        {"dd/MM/yyyy", "dMy", "/"},   {"yyyy. MM. dd.", "dMy", ". "}, {"y-MM-dd", "dMy", "-"},
        {"HH:mm", "Hhms", ":"},       {"AP h:mm", "Hhms", ":"},      {"HH 'h' mm", "Hhms", " h "},
        {"H 'h''' mm", "Hhms", " h' "},
        {"HH''mm", "Hhms", "'"},     {"yyyyMMdd", "dMy", ""},       {"", "dMy", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(DateHeaders::formatSeparator(QString::fromUtf8(c.format), QString::fromUtf8(c.fields))),
                  c.separator)
            << c.format;
}

// Etc/GMT-2 is UTC+2, so OrdiGMTdec is 7200 seconds; month names stay three-letter English
// although the locale is French.
TEST_F(DateHeaderTest, InitSetsMonthsOffsetAndSeparators)
{
    ScopedTimeZone::set("Etc/GMT-2");
    dates.init();
    ASSERT_EQ(dates.MoisTexte.size(), 12);
    ASSERT_EQ(dates.MoisNbreT.size(), 12);
    EXPECT_EQ(str(dates.MoisTexte.at(8)), "Sep");
    EXPECT_EQ(str(dates.MoisNbreT.at(8)), "09");
    EXPECT_EQ(dates.OrdiGMTdec, 7200);
    EXPECT_EQ(str(dates.ShortDateSep), "/");
    EXPECT_EQ(str(dates.ShortTimeSep), ":");
}

// Any text, however mangled, gives a valid local date and never crashes.
TEST_F(DateHeaderTest, MangledHeadersNeverBreakTheReader)
{
    dates.CreerTabDecHor();
    const QString seeds[] = {
        QStringLiteral("Mon, 13 Mar 2023 10:30:00 +0100 (CET)"),
        QStringLiteral("13 Mar 2023 10:30 -0530"),
        QStringLiteral("Tue, 1 Aug 23 9:05:07 CEST"),
        QStringLiteral("Wed, 31 Dec 9999 23:59:59 -9999"),
        QStringLiteral("Thu, 1 Jan 0001 00:00:00 +9999"),
    };
    // Digits, separators, month and zone letters, an accented letter, a zero-width space and a
    // character outside the 16-bit range, whose two halves edits can split.
    const QString alphabet = QStringLiteral("0123456789:+-,() \t\r\nJanFebDecGMTESTCEST\u00e9\u200b\U0001F600");
    QRandomGenerator random(20230313);
    for (int round = 0; round < 20000; ++round) {
        QString text = seeds[random.bounded(int(std::size(seeds)))];
        // One to seven edits per round: remove one to five characters, insert one, or replace one.
        const int edits = random.bounded(1, 8);
        for (int e = 0; e < edits; ++e) {
            const int at = random.bounded(text.size() + 1);
            switch (random.bounded(3)) {
            case 0:
                text.remove(at, random.bounded(1, 6));
                break;
            case 1:
                text.insert(at, alphabet.at(random.bounded(alphabet.size())));
                break;
            default:
                // at may equal the text's size, which is valid for insertion but not for
                // replacing.
                if (at < text.size())
                    text[at] = alphabet.at(random.bounded(alphabet.size()));
            }
        }
        const QDateTime read = dates.Date_fd(text);
        // Every result, failure included, must be a valid date in local time.
        ASSERT_TRUE(read.isValid()) << str(text);
        ASSERT_EQ(read.timeSpec(), Qt::LocalTime) << str(text);
    }
}

} // namespace
