/*
 * Tests Classifier::CompterMessages, which recounts the message list by marker into NbSpam,
 * NbInconnu and NbConnu, checks NbTousMess against the accounts' counts and the row count, and
 * writes the spam label and its tooltip. One table of cases runs twice. The first run calls it
 * directly. The second runs it with the fetch worker marked running, where each report, label text
 * and tooltip is also posted as a request, in a set order. A last test covers countArrival, which
 * adds messages one code at a time during a fetch.
 */
#include "ClassifyFixture.h"

#include <gtest/gtest.h>

using namespace classify;
using namespace classifytest;

namespace {

// The head of every internal error report CompterMessages makes; the lines after it name the
// values that disagree.
const QString kHead = "Error ! Please contact the authors.\nCompterMessages\n";

// One recount. In accountCounts, -1 marks an unknown count, and full false asks for the checks
// only.
struct CountCase {
    const char *name;
    QList<int> accountCounts; // NbMessage of each account
    QStringList marks;        // one row each
    int nbTousMess;           // before
    bool full;
    // after
    int total;
    int spam, inco, connu;
    QStringList reports;
    int beeps;
    bool reset;
    QString label; // empty: left as it was ("previous")
    QString tip;
};

// Seeds every count at 9 and both label texts at "previous", so the checks can tell what
// CompterMessages overwrote.
void setUp(ClassifyFixture &f, const CountCase &c)
{
    f.wm.accounts.clear();
    for (int n : c.accountCounts) {
        ParamCpte a;
        a.NbMessage = n;
        f.wm.accounts.append(a);
    }
    for (const QString &m : c.marks) {
        const int r = f.wm.ListBoxMessages.addRow();
        f.wm.ListBoxMessages.setCell(r, MsgCol::MarqueMess, m);
    }
    f.wm.NbTousMess = c.nbTousMess;
    f.wm.NbSpam = 9;
    f.wm.NbInconnu = 9;
    f.wm.NbConnu = 9;
    f.port.nbSpamText = "previous";
    f.port.nbSpamHelpTag = "previous";
}

// When the row count disagrees with the total, the list is reset, three beeps sound, the counts go
// to 0 and the label is left alone. A row with no known marker is reported with one beep and
// counted in no group. The tooltip gives the unknown count, then the known one.
const CountCase kCases[] = {
    {"empty list, counts unknown", {-1, -1}, {}, 0, true, 0, 0, 0, 0, {}, 0, false, "0 spam(s)", "? : 0\n• : 0"},
    {"first recount after a fetch", {3, 0, -1}, {"spam", "inco", "connu"}, 0, true, 3, 1, 1, 1, {}, 0, false,
     "1 spam(s)", "? : 1\n• : 1"},
    {"total differs from a set count", {4}, {"spam", "spam", "inco", "connu", "connu"}, 5, true, 5, 2, 1, 2,
     {kHead + "NbTousMess = 5\nTampNbre = 4"}, 0, false, "2 spam(s)", "? : 1\n• : 2"},
    {"list differs from the count", {5}, {"spam", "spam", "inco", "connu"}, 5, true, 0, 0, 0, 0,
     {kHead + "NbTotalMess = 5\nListBoxMessages.RowCount = 4"}, 3, true, "", ""},
    {"a row with no marker", {3}, {"spam", "", "connu"}, 3, true, 3, 1, 0, 1,
     {kHead + "Which case ? = " + " ≠ spam or connu or inco ?"}, 1, false, "1 spam(s)", "? : 0\n• : 1"},
    {"checks only", {2}, {"spam", "spam"}, 2, false, 2, 9, 9, 9, {}, 0, false, "", ""},
};

} // namespace

TEST(Counters, CompterMessages)
{
    for (const CountCase &c : kCases) {
        ClassifyFixture f;
        setUp(f, c);
        f.classifier.CompterMessages(c.full);
        EXPECT_EQ(f.wm.NbTousMess, c.total) << c.name;
        EXPECT_EQ(f.wm.NbSpam, c.spam) << c.name;
        EXPECT_EQ(f.wm.NbInconnu, c.inco) << c.name;
        EXPECT_EQ(f.wm.NbConnu, c.connu) << c.name;
        EXPECT_EQ(f.errors.texts, c.reports) << c.name;
        EXPECT_EQ(f.beeps.count(), c.beeps) << c.name;
        // A reset is always the full one, called with true.
        EXPECT_EQ(f.port.resets, c.reset ? QList<bool>{true} : QList<bool>{}) << c.name;
        EXPECT_EQ(f.port.nbSpamText, c.label.isEmpty() ? "previous" : c.label) << c.name;
        EXPECT_EQ(f.port.nbSpamHelpTag, c.tip.isEmpty() ? "previous" : c.tip) << c.name;
        if (c.reset) {
            EXPECT_EQ(f.wm.ListBoxMessages.rowCount(), 0) << c.name;
            for (const ParamCpte &a : f.wm.accounts)
                EXPECT_EQ(a.NbMessage, -1) << c.name;
        }
        // With the worker not running, nothing is posted.
        EXPECT_TRUE(f.worker.requests.isEmpty()) << c.name;
    }
}

// Inside the fetch worker every window step becomes a request (0 report,
// 11 label text, 12 label tooltip) that the main thread performs.
TEST(Counters, InsideTheFetchWorkerStepsArePosted)
{
    for (const CountCase &c : kCases) {
        ClassifyFixture f;
        setUp(f, c);
        // Reports come first, then the label text, then its tooltip. The worker still performs
        // each request, so the label ends the same as in a direct call.
        f.worker.running = true;
        f.classifier.CompterMessages(c.full);
        QList<std::pair<WorkerRequest, QString>> want;
        for (const QString &r : c.reports)
            want.append({WorkerRequest::Report, r});
        if (!c.label.isEmpty()) {
            want.append({WorkerRequest::NbSpamText, c.label});
            want.append({WorkerRequest::NbSpamHelpTag, c.tip});
        }
        EXPECT_EQ(f.worker.requests, want) << c.name;
        EXPECT_EQ(f.errors.texts, c.reports) << c.name;
        EXPECT_EQ(f.port.nbSpamText, c.label.isEmpty() ? "previous" : c.label) << c.name;
    }
}

TEST(Counters, ArrivalsDuringAFetch)
{
    ClassifyFixture f;
    // The worker waits while the main thread handles an arrival: the label
    // is written directly.
    f.worker.running = true;
    // Three spam, one known and one unknown give the counts 3, 1, 1, while NbTousMess stays at 0.
    for (int code : {Code::Spam, Code::Spam, Code::Known, Code::Unknown, Code::Spam})
        f.classifier.countArrival(code);
    EXPECT_EQ(f.wm.NbTousMess, 0);
    EXPECT_EQ((QList<int>{f.wm.NbSpam, f.wm.NbInconnu, f.wm.NbConnu}), (QList<int>{3, 1, 1}));
    EXPECT_EQ(f.port.nbSpamText, "3 spam(s)");
    EXPECT_EQ(f.port.nbSpamHelpTag, "? : 1\n• : 1");
    EXPECT_TRUE(f.worker.requests.isEmpty());
    // Counts above the 16-bit range are kept.
    f.wm.NbSpam = 40000;
    EXPECT_EQ(counterText(f.wm), "40000 spam(s)");
}
