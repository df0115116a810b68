/*
 * Checks EnableMenuBoutons as a table: each case gives the interface state, which job runs, the
 * two counters and the auto flag, and names the nine flags it must return, in the order given by
 * the comment above the cases.
 */
#include "mainwindow/Enabling.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

TEST(Enabling, FollowsInterfaceJobsAndCounters)
{
    // While the interface is held, only the running job's own control stays on. Once it is free,
    // the markers, reply @ and whole-list flags need a positive first counter, the purge also
    // needs a positive second counter, and auto purge follows the sixth input.
    struct Case {
        const char *what;
        EnablingInputs in;
        Enabling expected;
    };
    // fetch, arrow, purge, markers, reply @, reply ✎, whole list, fields, auto purge
    const Case cases[] = {
        {"held, no job (re-test)", {false, false, false, 3, 2, true}, {false, false, false, false, false, false, false, false, false}},
        {"fetch running", {false, true, false, 3, 2, true}, {true, false, false, false, false, false, false, false, false}},
        {"purge running", {false, false, true, 3, 2, true}, {false, false, true, false, false, false, false, false, false}},
        {"free, empty list", {true, false, false, 0, 0, false}, {true, true, false, false, false, true, false, true, false}},
        {"free, no spam", {true, false, false, 4, 0, false}, {true, true, false, true, true, true, true, true, false}},
        {"free, spam, auto fetch", {true, false, false, 4, 1, true}, {true, true, true, true, true, true, true, true, true}},
        {"negative counts count as none", {true, false, false, -1, -1, true}, {true, true, false, false, false, true, false, true, true}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EnableMenuBoutons(c.in), c.expected) << c.what;
}

} // namespace
