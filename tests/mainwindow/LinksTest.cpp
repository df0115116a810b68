/*
 * Checks link handling in three steps. linkAround picks the run of link characters around a click,
 * linkTarget turns http(s) and plain mail addresses into URLs and refuses the other forms shown,
 * and SuivreLien opens the result through the desktop or beeps.
 */
#include "mainwindow/Links.h"

#include "mainwindow/MainWindowFakes.h"
#include "support/BeepCounter.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace mainwindow;

namespace {

TEST(Links, RunAroundThePosition)
{
    // The text mixes a URL ending in a bracket pair and a dot, an address in angle brackets
    // followed by a comma, quotes and a line break, so each case reaches one boundary of a run.
    const QString text = QStringLiteral("See https://example.org/a_(b)?c=1. or <me@example.com>, \"x\"\nnext");
    struct Case {
        int p; // one past the character clicked
        QString link;
    };
    // p counts from 1, so p = 0 lies before the text and p = size is the last character. The dot
    // after the URL stays inside the run.
    const Case cases[] = {
        {0, ""},                                                // before the text
        {1, "See"},                                             // first character
        {4, ""},                                                // the blank
        {5, "https://example.org/a_(b)?c=1."},                  // first character of the run
        {20, "https://example.org/a_(b)?c=1."},                 // inside it
        {int(text.indexOf(u'<')) + 1, ""},                      // "<" is no link character
        {int(text.indexOf(u'@')) + 1, "me@example.com"},        // angle brackets left out
        {int(text.indexOf(u'>')) + 2, ","},                     // "," is one
        {int(text.indexOf(u'\n')) + 1, ""},                     // a line end
        {int(text.size()), "next"},                             // last character
        {int(text.size()) + 1, ""},                             // past the end
    };
    for (const Case &c : cases)
        EXPECT_EQ(linkAround(text, c.p), c.link) << "p = " << c.p;
}

TEST(Links, OnlyWebAndCheckedMailAddressesOpen)
{
    struct Case {
        QString link;
        LinkKind kind;
        QByteArray url; // fully encoded
    };
    // Scheme and host are lowercased and the path is kept as it is. An empty host, a percent sign
    // in the host, the other schemes, a bare www name and an address carrying a query part are
    // each refused.
    const Case cases[] = {
        {"https://example.org/x?y=1#z", LinkKind::Web, "https://example.org/x?y=1#z"},
        {"HTTP://Example.org/Path", LinkKind::Web, "http://example.org/Path"},
        {"http://example.org/a(b)", LinkKind::Web, "http://example.org/a(b)"},
        {"http://", LinkKind::None, ""},
        {"https://exa%mple.org/", LinkKind::None, ""},
        {"javascript:alert(1)", LinkKind::None, ""},
        {"file:///etc/passwd", LinkKind::None, ""},
        {"ftp://example.org/", LinkKind::None, ""},
        {"www.example.org", LinkKind::None, ""},
        {"word", LinkKind::None, ""},
        {"", LinkKind::None, ""},
        {"me@", LinkKind::None, ""},
        {"me@example.com", LinkKind::Mail, "mailto:me%40example.com"},
        // Every character of the address is percent-encoded that may carry
        // a meaning in a mailto URL.
        {"a+b@example.com,c@example.org", LinkKind::Mail, "mailto:a%2Bb%40example.com%2Cc%40example.org"},
        {"x@example.com?subject=hi", LinkKind::None, ""},
        {"x@example.com&body=hi", LinkKind::None, ""},
    };
    for (const Case &c : cases) {
        const LinkTarget t = linkTarget(c.link);
        EXPECT_EQ(t.kind, c.kind) << c.link.toStdString();
        // A refused link has no URL to compare, so only the accepted kinds check the encoded form.
        if (c.kind != LinkKind::None) {
            EXPECT_TRUE(t.url.isValid()) << c.link.toStdString();
            EXPECT_EQ(t.url.toEncoded(), c.url) << c.link.toStdString();
        }
    }
}

TEST(Links, FollowOpensThroughTheDesktopOrBeepsOnce)
{
    testsupport::ScopedVirtualClock clock;
    const QString text = QStringLiteral("web https://example.org mail me@example.com word");
    struct Case {
        QString clicked; // the run clicked, found in text
        bool desktopOpens;
        LinkKind result;
        int beeps;
    };
    // A refused run beeps once without asking the desktop, and an accepted one asks it once. When
    // the desktop refuses, the result is None with one beep.
    const Case cases[] = {
        {"https://example.org", true, LinkKind::Web, 0},
        {"me@example.com", true, LinkKind::Mail, 0},
        {"word", true, LinkKind::None, 1},
        {" mail", true, LinkKind::None, 1},
        {"https://example.org", false, LinkKind::None, 1},
    };
    for (const Case &c : cases) {
        mainwindowtest::ScopedDesktop desktop;
        desktop.opens = c.desktopOpens;
        testsupport::BeepCounter beeps;
        // Adding 2 clicks the run's second character. For " mail" that is the m, so the run found
        // is the bare word mail, which is no link.
        const int p = int(text.indexOf(c.clicked)) + 2;
        EXPECT_EQ(SuivreLien(text, p), c.result) << c.clicked.toStdString();
        EXPECT_EQ(beeps.count(), c.beeps) << c.clicked.toStdString();
        // An open is attempted exactly when the link is accepted, so a refusing desktop still
        // records one attempt.
        EXPECT_EQ(desktop.opened.size(), c.result == LinkKind::None && c.desktopOpens ? 0 : 1)
            << c.clicked.toStdString();
    }
}

} // namespace
