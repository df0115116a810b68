// The reply action: a mailto: link for the mail application, or the
// composer filled from the reply queue.
#include "reply/ReplyAction.h"

#include "reply/Composer.h"

#include "app/FakeDesktop.h"
#include "reply/ComposerFakes.h"
#include "support/BeepCounter.h"
#include "support/QtPrinters.h"
#include "support/VirtualScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

using replytest::Ctl;
using replytest::FakePorts;
using replytest::FakeSmtpClient;
using replytest::FakeView;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Stands in for the window side of the reply action. openComposer builds a FakeView and a Composer
// over the fake ports and a fake SMTP client factory, links the view back to the composer and runs
// the opening event. showComposerModal only records that it was called and what the queue held at
// that moment.
class Host final : public reply::ComposerHost {
public:
    Host(const WinMainModel &main, AppSettings &settings, reply::ReplyState &state)
        : main_(main), settings_(settings), state_(state)
    {
    }

    reply::Composer &openComposer() override
    {
        // The view is built first because the Composer is constructed with a reference to it. The
        // back link from view to composer can only be set once both exist.
        view = std::make_unique<FakeView>();
        composer = std::make_unique<reply::Composer>(*view, ports, main_.accounts, settings_, state_,
                                                     [] { return std::make_unique<FakeSmtpClient>(); });
        view->composer = composer.get();
        composer->Event_Opening();
        return *composer;
    }
    void showComposerModal() override
    {
        ++shown;
        // True only when both the reply queue and WmessCorpsM are empty at that moment. The
        // action's entry has then already been taken into the composer.
        queueEmptyWhenShown = state_.queue.isEmpty() && state_.queue.WmessCorpsM.isEmpty();
    }

    FakePorts ports;
    std::unique_ptr<FakeView> view;
    std::unique_ptr<reply::Composer> composer;
    int shown = 0;
    bool queueEmptyWhenShown = false;

private:
    // These are references, so the fixture's main, settings and state must outlive the Host. They
    // are declared before host, so they are built first.
    const WinMainModel &main_;
    AppSettings &settings_;
    reply::ReplyState &state_;
};

class ReplyAction : public testing::Test {
protected:
    // Home has a signature and Work has none. The single row names its account in lower case as
    // "work". Its sender carries a display name, and its subject holds "&", "?" and "=" to test
    // the encoding of mailto: links.
    ReplyAction()
    {
        main.accounts = {account(QStringLiteral("Home"), QStringLiteral("--\nAnn")),
                         account(QStringLiteral("Work"), QString())};
        EmailRecord record;
        record.EmailDestA = QStringLiteral("Ann <ann@x.org>");
        record.EmailDestCC = QStringLiteral("carl@x.org");
        main.ListBoxMessages.appendRecord(record);
        // The record and the grid row are added separately, and the row's cells are filled through
        // the index addRow returns.
        const int r = main.ListBoxMessages.addRow();
        main.ListBoxMessages.setCell(r, MsgCol::No, QStringLiteral("1"));
        main.ListBoxMessages.setCell(r, MsgCol::Cpte, QStringLiteral("work"));
        main.ListBoxMessages.setCell(r, MsgCol::De, QStringLiteral("Bob Spam <bob@spam.example>"));
        main.ListBoxMessages.setCell(r, MsgCol::Objet, QStringLiteral("Win & earn?cc=everyone@x.org"));
        main.NbTousMess = 1;
    }

    static ParamCpte account(const QString &name, const QString &signature)
    {
        ParamCpte a;
        a.UserCpte = name;
        a.SignaturEm = signature;
        return a;
    }

    // The first flag chooses the composer over the mail application, the second chooses
    // reply-to-all, and the fourth says whether exactly one row is selected. The 14 comes back as
    // the view's font size.
    void reply(bool internal, bool alt, bool exactlyOne)
    {
        reply::RepEnvEmail({internal, alt, 0, exactlyOne, 14}, main, state, host);
    }

    testsupport::ScopedVirtualScheduler time;
    testsupport::BeepCounter beeps;
    apptest::FakeDesktop desktop;
    WinMainModel main;
    AppSettings settings;
    reply::ReplyState state;
    // host is declared last so that main, settings and state already exist when it binds to them.
    Host host{main, settings, state};
};

} // namespace

// Every reserved character is percent-encoded, so the "?cc=" inside the subject stays part of the
// Subject value and adds no recipient. Reply-to-all adds a cc parameter built from the record's To
// and Cc joined by " , ".
TEST_F(ReplyAction, MailApplicationLinkEncodesEveryValue)
{
    reply(false, false, true);
    reply(false, true, true);
    EXPECT_THAT(desktop.opened,
                ElementsAre("mailto:Bob%20Spam%20%3Cbob%40spam.example%3E?Subject=Re%3A%20Win%20%26%20earn%3Fcc%3Deveryone%40x.org",
                            "mailto:Bob%20Spam%20%3Cbob%40spam.example%3E?Subject=Re%3A%20Win%20%26%20earn%3Fcc%3Deveryone%40x.org"
                            "&cc=Ann%20%3Cann%40x.org%3E%20%2C%20carl%40x.org"));
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(state.queue.isEmpty());
    EXPECT_EQ(host.shown, 0);
}

// Without exactly one row the mail application path beeps once and opens no link.
TEST_F(ReplyAction, MailApplicationWithoutOneRowBeeps)
{
    reply(false, true, false);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_THAT(desktop.opened, IsEmpty());
}

// To is the row sender's bare address. Cc is the record's To and Cc in normal form. The subject
// gets "Re: " in front, unchanged otherwise. The body is empty because the matched Work account
// has no signature.
TEST_F(ReplyAction, ComposerReplyToAll)
{
    reply(true, true, true);
    ASSERT_EQ(host.shown, 1);
    EXPECT_TRUE(host.queueEmptyWhenShown);
    const FakeView &v = *host.view;
    EXPECT_EQ(v.text(Ctl::EditFieldDestEmail), QStringLiteral("bob@spam.example"));
    EXPECT_EQ(v.text(Ctl::EditFieldDestEmCc), QStringLiteral("ann@x.org , carl@x.org"));
    EXPECT_EQ(v.text(Ctl::EditFieldDestEmBcc), QString());
    EXPECT_EQ(v.text(Ctl::EditFieldObjet), QStringLiteral("Re: Win & earn?cc=everyone@x.org"));
    // The row's account ("work") is found whatever its letter case; it has
    // no signature.
    EXPECT_EQ(v.account, 1);
    EXPECT_EQ(host.composer->TampIndex, 1);
    EXPECT_EQ(v.text(Ctl::TxtAreaMessage), QString());
    EXPECT_EQ(v.fontSize, 14);
    EXPECT_GT(v.caretAtStart, 0);
    EXPECT_THAT(v.accounts, ElementsAre("Home", "Work"));
}

// A new message fills no address or subject. It takes the first account, whose signature arrives
// with a newline before it.
TEST_F(ReplyAction, ComposerNewMessageFromTheFirstAccount)
{
    reply(true, false, false);
    ASSERT_EQ(host.shown, 1);
    const FakeView &v = *host.view;
    for (const Ctl f : {Ctl::EditFieldDestEmail, Ctl::EditFieldDestEmCc, Ctl::EditFieldDestEmBcc, Ctl::EditFieldObjet})
        EXPECT_EQ(v.text(f), QString());
    EXPECT_EQ(v.account, 0);
    EXPECT_EQ(v.text(Ctl::TxtAreaMessage), QStringLiteral("\n--\nAnn"));
    EXPECT_EQ(beeps.count(), 0);
}

// A row account that matches no account name falls back to the first account and its signature.
// Without reply-to-all, Cc stays empty.
TEST_F(ReplyAction, AccountGoneSinceTheFetchMeansTheFirst)
{
    main.ListBoxMessages.setCell(0, MsgCol::Cpte, QStringLiteral("Renamed"));
    reply(true, false, true);
    EXPECT_EQ(host.view->account, 0);
    EXPECT_EQ(host.view->text(Ctl::TxtAreaMessage), QStringLiteral("\n--\nAnn"));
    EXPECT_EQ(host.view->text(Ctl::EditFieldDestEmCc), QString());
}
