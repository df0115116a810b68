/*
 * Tests how AppText builds its list of text encodings, cleans it and fills a pop-up menu from it.
 * CreerEncodTab fills EncodFich with 89 entries. CreerEncodPopup cleans that list through
 * CleanEncodLists, keeps the labels in TampTab, and, when given a menu, clears it and adds one row
 * per label. FakePopup stands in for the menu and records its rows. ErrorCapture collects the
 * error messages, so each test can check both the lists and the exact reports for states that
 * should not occur.
 */
#include "mailtext/AppText.h"
#include "support/ErrorCapture.h"

#include <gmock/gmock.h>
#include <functional>

using platform::TextEncoding;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

// A pop-up menu that may refuse rows beyond a cap, to show a menu that
// does not take all of them.
class FakePopup : public PopupRows {
public:
    // A negative cap, the default, takes every row; a cap of 10 keeps the first ten rows and
    // silently drops the rest.
    explicit FakePopup(int cap = -1) : cap_(cap) {}
    void removeAllRows() override { rows.clear(); }
    void addRow(const QString &text) override
    {
        if (cap_ < 0 || rows.size() < cap_)
            rows.append(text);
    }
    // Counts the rows actually kept, so a capped menu reports fewer rows than were added.
    int rowCount() const override { return int(rows.size()); }
    QStringList rows;

private:
    int cap_;
};

// Keeps the order of the list, so the result can be compared row by row with TampTab or with an
// expected label list.
QStringList labelsOf(const QList<TextEncoding> &list)
{
    QStringList out;
    for (const TextEncoding &e : list)
        out.append(e.label);
    return out;
}

// The labels that stay once the unnamed encodings (the Mac OS ones but Mac
// OS Roman, and Johab) are gone.
const QStringList kCleanedLabels = {
    "UTF8",           "UTF16",           "UTF16BE",       "UTF16LE",          "UTF32",
    "UTF32BE",        "UTF32LE",         "ASCII",         "DOSArabic",        "DOSBalticRim",
    "DOSCanadianFrench", "DOSChineseSimplif", "DOSCyrillic", "DOSGreek",      "DOSGreek1",
    "DOSGreek2",      "DOSHebrew",       "DOSIcelandic",  "DOSLatin1",        "DOSLatin2",
    "DOSLatinUS",     "DOSNordic",       "DOSPortuguese", "DOSRussian",       "DOSTurkish",
    "ISOLatin1",      "ISOLatin2",       "ISOLatin3",     "ISOLatin4",        "ISOLatin5",
    "ISOLatin6",      "ISOLatin7",       "ISOLatin8",     "ISOLatin9",        "ISOLatinArabic",
    "ISOLatinCyrillic", "ISOLatinGreek", "ISOLatinHebrew", "KOI8_R",          "MacRoman",
    "WindowsANSI",    "WindowsArabic",   "WindowsBalticRim", "WindowsCyrillic", "WindowsGreek",
    "WindowsHebrew",  "WindowsLatin1",   "WindowsLatin2", "WindowsLatin5",    "WindowsVietnamese",
};

TEST(EncodingList, OpeningBuildsTheCleanedListWithBothWindows1252Entries)
{
    testsupport::ErrorCapture errors;
    AppText app;
    app.CreerEncodTab();
    // 89 entries before cleaning; the clean-up cuts them to the 50 labels in kCleanedLabels.
    ASSERT_EQ(app.EncodFich.size(), 89);
    app.CreerEncodPopup(nullptr);

    EXPECT_THAT(labelsOf(app.EncodFich), ElementsAreArray(kCleanedLabels));
    // With a null menu, CreerEncodPopup still cleans EncodFich and builds TampTab; only the menu
    // filling is skipped.
    EXPECT_EQ(app.TampTab(), kCleanedLabels);
    EXPECT_EQ(app.EncodFich.at(25).internetName, "ISO-8859-1");
    const int ansi = int(kCleanedLabels.indexOf("WindowsANSI"));
    const int latin1 = int(kCleanedLabels.indexOf("WindowsLatin1"));
    // Both entries share code 0x500 and windows-1252, yet both survive, since CleanEncodLists
    // keeps WindowsANSI's later repeat.
    for (int i : {ansi, latin1}) {
        EXPECT_EQ(app.EncodFich.at(i).code, 0x500) << i;
        EXPECT_EQ(app.EncodFich.at(i).internetName, "windows-1252") << i;
    }
    for (const TextEncoding &e : app.EncodFich)
        EXPECT_FALSE(e.internetName.isEmpty()) << e.label.toStdString();
    EXPECT_THAT(errors.texts, IsEmpty());
}

TEST(EncodingList, MenuIsRefilledWithoutDuplicatesAndNothingIsCleanedAgain)
{
    testsupport::ErrorCapture errors;
    AppText app;
    app.CreerEncodTab();
    app.CreerEncodPopup(nullptr);
    const QList<TextEncoding> cleaned = app.EncodFich;

    FakePopup menu;
    // The stale row must be gone after the first round, so filling the menu clears it before
    // adding rows; the second round shows a refill adds no duplicates.
    menu.rows = {"left over"};
    for (int round = 0; round < 2; ++round) {
        app.CreerEncodPopup(&menu);
        EXPECT_EQ(menu.rows, app.TampTab()) << round;
    }
    // A third call on the cleaned list must leave EncodFich equal to the copy taken after the
    // first clean-up.
    app.CreerEncodPopup(nullptr);
    EXPECT_EQ(app.EncodFich, cleaned);
    EXPECT_EQ(app.TampTab(), kCleanedLabels);
    EXPECT_THAT(errors.texts, IsEmpty());
}

struct Entry {
    const char *label;
    qint64 code;
    const char *name;
};

struct CleanCase {
    const char *what;
    QList<Entry> entries;
    QStringList kept;
};

// Each case lists entries in order and the labels expected to remain in both lists. A later entry
// is dropped when it repeats an earlier kept entry's code, its Internet name ignoring case, or its
// label ignoring case. An unnamed entry is dropped even when nothing repeats it.
TEST(EncodingList, CleanUpDropsUnnamedAndLaterRepeats)
{
    const CleanCase cases[] = {
        {"unnamed entry goes even when nothing repeats it",
         {{"A", 1, "a"}, {"B", 2, ""}, {"C", 3, "c"}},
         {"A", "C"}},
        {"unnamed earlier entry of a pair goes, the later stays",
         {{"A", 1, "a"}, {"B", 2, ""}, {"C", 2, "c"}},
         {"A", "C"}},
        {"same code under another name",
         {{"A", 1, "a"}, {"B", 1, "b"}, {"C", 3, "c"}},
         {"A", "C"}},
        {"same Internet name, other case",
         {{"A", 1, "UTF-8"}, {"B", 2, "utf-8"}, {"C", 3, "c"}},
         {"A", "C"}},
        {"same label, other case",
         {{"Foo", 1, "a"}, {"FOO", 2, "b"}, {"C", 3, "c"}},
         {"Foo", "C"}},
        {"entries after a dropped one move down and are still compared",
         {{"A", 1, "a"}, {"B", 1, "b"}, {"C", 3, "c"}, {"D", 3, "d"}, {"E", 5, "a"}},
         {"A", "C"}},
        {"the WindowsANSI entry keeps its later repeat",
         {{"WindowsANSI", 0x500, "windows-1252"}, {"X", 1, "x"}, {"WindowsLatin1", 0x500, "windows-1252"}},
         {"WindowsANSI", "X", "WindowsLatin1"}},
        {"a third repeat is still dropped by the kept second",
         {{"WindowsANSI", 0x500, "windows-1252"}, {"WindowsLatin1", 0x500, "windows-1252"}, {"Z", 0x500, "z"}},
         {"WindowsANSI", "WindowsLatin1"}},
        {"WindowsANSI with another code loses its repeat",
         {{"WindowsANSI", 0x501, "windows-1252"}, {"WindowsLatin1", 0x500, "windows-1252"}},
         {"WindowsANSI"}},
        {"WindowsANSI with another name loses its repeat",
         {{"WindowsANSI", 0x500, "cp1252"}, {"WindowsLatin1", 0x500, "windows-1252"}},
         {"WindowsANSI"}},
        {"another label with the same code and name loses its repeat",
         {{"WindowsLatin1", 0x500, "windows-1252"}, {"WindowsANSI", 0x500, "windows-1252"}},
         {"WindowsLatin1"}},
        {"nothing named", {{"A", 1, ""}, {"B", 2, ""}}, {}},
    };
    for (const CleanCase &c : cases) {
        QList<TextEncoding> list;
        QStringList labels;
        for (const Entry &e : c.entries) {
            list.append(TextEncoding{QString::fromLatin1(e.label), e.code, QString::fromLatin1(e.name), {}});
            labels.append(QString::fromLatin1(e.label));
        }
        // The last argument is the last index to consider. The return value is the new last index,
        // so keeping 2 labels gives 1, and keeping none gives -1.
        const int last = AppText::CleanEncodLists(list, labels, int(list.size()) - 1);
        EXPECT_EQ(labels, c.kept) << c.what;
        EXPECT_EQ(labelsOf(list), c.kept) << c.what;
        EXPECT_EQ(last, int(c.kept.size()) - 1) << c.what;
    }
}

// run drives an AppText into a bad state; messages are the exact reports expected, in order;
// menuRows is how many rows the shared menu should hold afterwards.
struct MessageCase {
    const char *what;
    std::function<void(AppText &, FakePopup &)> run;
    QStringList messages;
    int menuRows;
};

TEST(EncodingList, ReportsStatesThatShouldNotOccur)
{
    const MessageCase cases[] = {
        {"built twice: B, then A and C at the clean-up, which keeps within both lists",
         [](AppText &app, FakePopup &menu) {
             app.CreerEncodTab();
             app.CreerEncodTab();
             // The second build appends rather than replaces; it reports 88, the last index of the
             // first 89 entries, as the count it found.
             EXPECT_EQ(app.EncodFich.size(), 178);
             app.CreerEncodPopup(&menu);
             // The first 89 are cleaned; the second copy stays untouched.
             EXPECT_EQ(app.EncodFich.size(), kCleanedLabels.size() + 89);
             // The clean-up covers only the first 89 entries. The third message's numbers follow
             // from the 50 kept labels: Fin_iNbre and TampTab's last index are 49, and EncodFich's
             // last index is 50 + 89 - 1 = 138.
             EXPECT_EQ(app.TampTab(), kCleanedLabels);
         },
         {"Error ! Please contact the authors.\nCreerEncodTab\n"
          "EncodFich should be empty (-1), and has 88 items",
          "Error ! Please contact the authors. CreerEncodPopup\nEncodFich.LastIndex = 177\n"
          "TampTab.LastIndex = 88",
          QStringLiteral("Error ! Please contact the authors. CreerEncodPopup\nFin_iNbre = %1\n"
                         "EncodFich.LastIndex = %2\nTampTab.LastIndex = %1")
              .arg(kCleanedLabels.size() - 1)
              .arg(kCleanedLabels.size() + 88)},
         int(kCleanedLabels.size())},
        {"an entry added after the clean-up: A on the next call, the menu keeps to the labels",
         [](AppText &app, FakePopup &menu) {
             app.CreerEncodTab();
             app.CreerEncodPopup(nullptr);
             // Appending the first entry again makes EncodFich one longer than TampTab, so the
             // reported last indexes are 50 and 49. The menu still receives only the 50 labels.
             app.EncodFich.append(app.EncodFich.first());
             app.CreerEncodPopup(&menu);
         },
         {QStringLiteral("Error ! Please contact the authors. CreerEncodPopup\nEncodFich.LastIndex = %1\n"
                         "TampTab.LastIndex = %2")
              .arg(kCleanedLabels.size())
              .arg(kCleanedLabels.size() - 1)},
         int(kCleanedLabels.size())},
        {"a menu that takes only ten rows: D",
         [](AppText &app, FakePopup &) {
             app.CreerEncodTab();
             // The capped menu is local, so the case's shared menu stays empty, hence 0 rows. The
             // report compares the 10 rows the menu kept with the 50 labels.
             FakePopup shortMenu(10);
             app.CreerEncodPopup(&shortMenu);
         },
         {QStringLiteral("Error ! Please contact the authors. CreerEncodTab\nCePopUp.RowCount = 10\n"
                         "Fin_iNbre + 1 = %1")
              .arg(kCleanedLabels.size())},
         0},
    };
    for (const MessageCase &c : cases) {
        testsupport::ErrorCapture errors;
        AppText app;
        FakePopup menu;
        c.run(app, menu);
        EXPECT_EQ(errors.texts, c.messages) << c.what;
        EXPECT_EQ(menu.rowCount(), c.menuRows) << c.what;
    }
}

} // namespace
