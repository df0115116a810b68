// The account block without its window: showing an account, committing or
// discarding its edits, adding, removing, renaming and reordering accounts,
// with the table kept whole and its names and users unique.
#include "accounts/FakeAccountView.h"
#include "support/BeepCounter.h"
#include "support/DialogCapture.h"
#include "support/ErrorCapture.h"
#include "texts/Localisation.h"

#include <gmock/gmock.h>

namespace {

using namespace accounts;
using accountstest::account;
using accountstest::FakeAccountView;

// Gives the account names (UserCpte) in table order, the form in which the pop-up's rows and
// reorder results are compared.
QStringList namesOf(const AccountTable &t)
{
    QStringList n;
    for (const ParamCpte &a : t)
        n << a.UserCpte;
    return n;
}

class Block : public testing::Test {
protected:
    // Replaces the whole table and opens the block on it, as the window does when it first
    // appears.
    void openWith(AccountTable t)
    {
        table = std::move(t);
        block.open();
    }
    // Reads the fake view's text for a field, indexed by the Field enumerator's value.
    const QString &shown(Field f) const { return view.fields[size_t(f)]; }
    // The user types into a field / chooses a row: the window shows it
    // and tells the block.
    void type(Field f, const QString &text)
    {
        // The view is written before the block is told, so that a block reading the field back
        // sees what the window shows.
        view.fields[size_t(f)] = text;
        block.fieldEdited(f, text);
    }
    void choose(int row)
    {
        view.row = row;
        block.popupChosen(row);
    }

    AccountTable table;
    FakeAccountView view;
    // Declared after table and view: members are built in declaration order, so both exist when
    // the block receives them.
    AccountBlock block{table, view};
};

// ---- Showing an account ----------------------------------------------------------------

TEST_F(Block, OpeningShowsTheFirstAccountWithoutAsking)
{
    // The captures exist before open, so a beep or question raised while the first account is
    // shown is counted too.
    testsupport::BeepCounter beeps;
    testsupport::DialogCapture dialogs;
    AccountTable t = accountstest::accounts(5);
    // Account A has TLS on, type 5 and port 995. The field must show the stored 5 rather than the
    // value the box resets it to.
    t[0].SecureSLin = true;
    t[0].SSLTypeIn = 5;
    t[0].PortIn = 995;
    openWith(t);

    EXPECT_EQ(view.rows, namesOf(table));
    EXPECT_EQ(view.row, 0);
    EXPECT_EQ(block.TampIndex, 0);
    EXPECT_EQ(view.focusCount, 1) << "the selection handler ran once, as a focus step only";
    EXPECT_EQ(shown(Field::UserNameIn), QStringLiteral("a"));
    EXPECT_EQ(shown(Field::PortIn), QStringLiteral("995"));
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("5")) << "the stored type, not the box's reset";
    EXPECT_TRUE(view.typeEnabled);
    // The working SMTP copy is loaded from the shown account, whose SMTP password in accounts(5)
    // is "smtp-a".
    EXPECT_EQ(block.smtp.WsmtpUserPass, QStringLiteral("smtp-a"));
    EXPECT_FALSE(block.DrapCptesChgt);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_TRUE(dialogs.requests.isEmpty());
}

TEST_F(Block, AStoredValueThatIsNotCleanIsCleanedInTheFieldOnly)
{
    testsupport::BeepCounter beeps;
    AccountTable t = accountstest::accounts(1);
    // 70 characters where the field takes at most 60: the field shows the first 60 and beeps once,
    // and the table keeps all 70, since nothing is committed.
    t[0].UserNameIn = QString(70, u'u');
    openWith(t);
    EXPECT_EQ(shown(Field::UserNameIn), QString(60, u'u'));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(table[0].UserNameIn, QString(70, u'u'));
}

TEST_F(Block, ChoosingAnotherAccount)
{
    openWith(accountstest::accounts(3));
    // Each case may edit A's POP server, then chooses row 2. Answers to the commit question are 1
    // save, 2 cancel and 3 don't save. shownAfter is the index the block ends on.
    struct Case {
        const char *name;
        bool edited;
        QList<int> answers;
        int shownAfter;
        bool editKept; // the edit still in the field
        bool stored;   // the edit reached the table
    } const cases[] = {
        {"unchanged: no question", false, {}, 2, false, false},
        {"cancel: back on the shown account", true, {2}, 0, true, false},
        {"save", true, {1}, 2, false, true},
        {"don't save", true, {3}, 2, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the table and reopens the block, so an edit stored by an earlier case
        // does not carry over.
        AccountTable fresh = accountstest::accounts(3);
        table = fresh;
        block.open();
        testsupport::DialogCapture dialogs(c.answers);
        testsupport::BeepCounter beeps;
        // Counted from here, because open has already run the selection handler once.
        const int focusBefore = view.focusCount;
        if (c.edited)
            type(Field::ServerPOP, QStringLiteral("pop.other.net"));

        choose(2);

        EXPECT_EQ(dialogs.requests.size(), c.edited ? 1 : 0);
        EXPECT_EQ(beeps.count(), c.edited ? 1 : 0);
        EXPECT_EQ(block.TampIndex, c.shownAfter);
        EXPECT_EQ(block.popupRow(), c.shownAfter);
        // Only a cancel puts the pop-up back on row 0. In the other cases the view keeps row 2,
        // which choose wrote.
        if (c.answers == QList<int>{2}) {
            EXPECT_EQ(view.row, 0) << "the pop-up shows the shown account again";
        }
        EXPECT_EQ(shown(Field::ServerPOP) == QStringLiteral("pop.other.net"), c.editKept);
        EXPECT_EQ(table[0].ServerPOP == QStringLiteral("pop.other.net"), c.stored);
        if (!c.editKept) {
            // When the edit is gone, the fields show the newly shown account's stored user.
            EXPECT_EQ(shown(Field::UserNameIn), table[c.shownAfter].UserNameIn);
        }
        // The focus step ends every run; a cancel runs the handler twice.
        EXPECT_EQ(view.focusCount - focusBefore, c.answers == QList<int>{2} ? 2 : 1);
    }
}

TEST_F(Block, ArrowKeysMoveWithoutWrapping)
{
    openWith(accountstest::accounts(3));
    // Up on the first row returns false and leaves the index at 0.
    EXPECT_FALSE(block.CanvFocus_KeyDown(Qt::Key_Up));
    EXPECT_EQ(block.TampIndex, 0);
    block.CanvFocus_KeyDown(Qt::Key_Down);
    block.CanvFocus_KeyDown(Qt::Key_Down);
    EXPECT_EQ(block.TampIndex, 2);
    EXPECT_EQ(view.row, 2);
    EXPECT_EQ(shown(Field::UserNameIn), QStringLiteral("c"));
    // Down on the last row stays on row 2: there is no wrap to the top.
    block.CanvFocus_KeyDown(Qt::Key_Down);
    EXPECT_EQ(block.TampIndex, 2);
    block.CanvFocus_KeyDown(Qt::Key_Up);
    EXPECT_EQ(block.TampIndex, 1);
    // Left is not a move key: the index stays at 1.
    block.CanvFocus_KeyDown(Qt::Key_Left);
    EXPECT_EQ(block.TampIndex, 1);
}

TEST_F(Block, TheTlsBoxRulesTheTypeField)
{
    AccountTable t = accountstest::accounts(2);
    t[1].SecureSLin = true;
    t[1].SSLTypeIn = 4;
    openWith(t);
    // A's box is off, so the type field is disabled and shows the default "1". B's stored 4
    // appears only once B is chosen.
    EXPECT_FALSE(view.typeEnabled);
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("1"));
    choose(1);
    EXPECT_TRUE(view.typeEnabled);
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("4"));

    // The user unticks it: the default type, without a beep.
    testsupport::BeepCounter beeps;
    // Unticking disables the field and resets it to "1". Ticking again enables it but keeps "1",
    // not B's stored 4, and neither toggle beeps.
    block.boxToggled(Box::SecureSLin, false);
    EXPECT_FALSE(view.typeEnabled);
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("1"));
    block.boxToggled(Box::SecureSLin, true);
    EXPECT_TRUE(view.typeEnabled);
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("1"));
    EXPECT_EQ(beeps.count(), 0);
}

TEST_F(Block, AnAccountStoredWithTlsOffKeepsItsType)
{
    // A file may hold a type with the box off; the box is set first, so
    // its reset does not overwrite the stored type.
    AccountTable t = accountstest::accounts(2);
    // A has TLS on with type 4, and B has TLS off yet a stored type of 5.
    t[0].SecureSLin = true;
    t[0].SSLTypeIn = 4;
    t[1].SSLTypeIn = 5;
    openWith(t);
    testsupport::DialogCapture dialogs;
    choose(1);
    EXPECT_FALSE(view.typeEnabled);
    // With the box off the field is disabled, yet it still shows B's stored 5.
    EXPECT_EQ(shown(Field::SSLTypeIn), QStringLiteral("5"));
    choose(0);
    // Leaving B asks nothing: the shown 5 matches B's stored value, so B counts as unchanged.
    EXPECT_TRUE(dialogs.requests.isEmpty()) << "nothing was changed";
    EXPECT_EQ(block.TampIndex, 0);
}

TEST_F(Block, TypedTextIsCleanedWithOneBeep)
{
    openWith(accountstest::accounts(1));
    testsupport::BeepCounter beeps;
    // 99999 is not accepted as a port. The field and block.field both read 110, with one beep.
    type(Field::PortIn, QStringLiteral("99999"));
    EXPECT_EQ(shown(Field::PortIn), QStringLiteral("110"));
    EXPECT_EQ(block.field(Field::PortIn), QStringLiteral("110"));
    type(Field::PortIn, QStringLiteral("995"));
    type(Field::UserEmail, QStringLiteral("\"a\"@b.fr"));
    EXPECT_EQ(shown(Field::UserEmail), QStringLiteral("a@b.fr"));
    EXPECT_EQ(beeps.count(), 2);
    // The table still holds 110, though the field last read 995, because only a commit writes to
    // the table.
    EXPECT_EQ(table[0].PortIn, 110) << "cleaning touches the fields only";
}

TEST_F(Block, SignatureIsTidiedAfterTheSmtpSheet)
{
    openWith(accountstest::accounts(1));
    type(Field::UserPassIn, QStringLiteral("typed pw"));
    // The fake sheet edits the SMTP copy in place, as the user would in the real sheet.
    view.smtpEdit = [](SmtpCopy &c) {
        c.WsmtpSignatur = QStringLiteral("Ann\rB\r\n\r\n");
        c.WsmtpPort = 587;
    };
    block.PushButtWsmtp_Pressed();
    // The sheet receives the POP user and the typed, uncommitted password, not the stored "pw-a".
    EXPECT_EQ(view.smtpPopFields, (QStringList{QStringLiteral("a"), QStringLiteral("typed pw")}));
    // "Ann\rB\r\n\r\n": the lone \r becomes \n and the trailing line ends are dropped, which gives
    // "Ann\nB".
    EXPECT_EQ(block.smtp.WsmtpSignatur, QStringLiteral("Ann\nB"));
    EXPECT_EQ(block.smtp.WsmtpPort, 587);
    EXPECT_EQ(table[0].PortOut, 25) << "the sheet edits the working copy only";
}

// ---- Commit or discard --------------------------------------------------------------------

TEST_F(Block, DiagSiModifAsksForEachValueAndStoresIt)
{
    // Each case makes one change. stored checks that the change reached table[0], and credential
    // says whether DrapPassChgt must be set as well as DrapCptesChgt.
    struct Case {
        const char *name;
        std::function<void(AccountBlock &)> edit;
        std::function<bool(const ParamCpte &)> stored; // the edit is in the account
        bool credential;
    };
    // Builds an edit that sends text for field f straight to the block, bypassing the fake view.
    auto field = [](Field f, const char *text) {
        return [f, text](AccountBlock &b) { b.fieldEdited(f, QString::fromUtf8(text)); };
    };
    const Case cases[] = {
        {"POP3 user", field(Field::UserNameIn, "alice"), [](const ParamCpte &a) { return a.UserNameIn == "alice"; }, true},
        {"POP3 server", field(Field::ServerPOP, "pop.b.net"), [](const ParamCpte &a) { return a.ServerPOP == "pop.b.net"; }, true},
        {"POP3 password", field(Field::UserPassIn, "new"), [](const ParamCpte &a) { return a.UserPassIn == "new"; }, true},
        {"password in other letter case", field(Field::UserPassIn, "PW-A"),
         [](const ParamCpte &a) { return a.UserPassIn == "PW-A"; }, true},
        {"user in other letter case", field(Field::UserNameIn, "A"), [](const ParamCpte &a) { return a.UserNameIn == "A"; }, true},
        {"SMTP user", [](AccountBlock &b) { b.smtp.WsmtpUserName = "s"; }, [](const ParamCpte &a) { return a.UserNameOut == "s"; }, true},
        {"SMTP server", [](AccountBlock &b) { b.smtp.WsmtpServer = "smtp.b.net"; },
         [](const ParamCpte &a) { return a.ServerSMTP == "smtp.b.net"; }, true},
        {"SMTP password", [](AccountBlock &b) { b.smtp.WsmtpUserPass = "x"; }, [](const ParamCpte &a) { return a.UserPassOut == "x"; }, true},
        {"SMTP password in other letter case", [](AccountBlock &b) { b.smtp.WsmtpUserPass = "SMTP-A"; },
         [](const ParamCpte &a) { return a.UserPassOut == "SMTP-A"; }, true},
        {"SMTP user in other letter case", [](AccountBlock &b) { b.smtp.WsmtpUserName = "A"; },
         [](const ParamCpte &a) { return a.UserNameOut == "A"; }, true},
        {"addresses", field(Field::UserEmail, "a@example.com b@example.com"),
         [](const ParamCpte &a) { return a.UserEmail == "a@example.com b@example.com"; }, false},
        {"POP3 port", field(Field::PortIn, "995"), [](const ParamCpte &a) { return a.PortIn == 995; }, false},
        {"SMTP port", [](AccountBlock &b) { b.smtp.WsmtpPort = 587; }, [](const ParamCpte &a) { return a.PortOut == 587; }, false},
        {"POP3 TLS", [](AccountBlock &b) { b.boxToggled(Box::SecureSLin, true); },
         [](const ParamCpte &a) { return a.SecureSLin; }, false},
        {"POP3 TLS type", [](AccountBlock &b) {
             // The box is ticked before the type is typed, so the type field is enabled when 5
             // arrives.
             b.boxToggled(Box::SecureSLin, true);
             b.fieldEdited(Field::SSLTypeIn, "5");
         }, [](const ParamCpte &a) { return a.SSLTypeIn == 5; }, false},
        {"APOP", [](AccountBlock &b) { b.boxToggled(Box::PassCrypt, true); }, [](const ParamCpte &a) { return a.PassCrypt; }, false},
        {"included", [](AccountBlock &b) { b.boxToggled(Box::Include, false); }, [](const ParamCpte &a) { return !a.Include; }, false},
        {"SMTP TLS", [](AccountBlock &b) { b.smtp.WsmtpSecureSL = true; }, [](const ParamCpte &a) { return a.SecureSLout; }, false},
        {"SMTP TLS type", [](AccountBlock &b) { b.smtp.WsmtpSSLType = 4; }, [](const ParamCpte &a) { return a.SSLTypeOut == 4; }, false},
        {"SMTP mode", [](AccountBlock &b) { b.smtp.WsmtpMode = 0; }, [](const ParamCpte &a) { return a.ModeSMTP == 0; }, false},
        {"authentication", [](AccountBlock &b) { b.smtp.WsmtpAuthentif = true; }, [](const ParamCpte &a) { return a.AuthentifOut; }, false},
        {"signature", [](AccountBlock &b) { b.smtp.WsmtpSignatur = "Ann"; }, [](const ParamCpte &a) { return a.SignaturEm == "Ann"; }, false},
        {"signature in other letter case", [](AccountBlock &b) { b.smtp.WsmtpSignatur = "--\nsent from Quillamorant"; },
         [](const ParamCpte &a) { return a.SignaturEm == "--\nsent from Quillamorant"; }, false},
    };
    // Each case reopens a two-account table and answers 1, save, to the single question.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table = accountstest::accounts(2);
        block.open();
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs({1});
        c.edit(block);
        // Any beep caused by the edit's own cleaning is set aside, so exactly one beep belongs to
        // the question.
        const int beepsBefore = beeps.count();

        EXPECT_TRUE(block.DiagSiModif(0));

        EXPECT_EQ(beeps.count() - beepsBefore, 1);
        ASSERT_EQ(dialogs.requests.size(), 1);
        const Fncts::DialogBoxRequest &d = dialogs.requests.at(0);
        // The question quotes the shown account's name, here A's UserCpte "A".
        EXPECT_EQ(d.message, QStringLiteral("Les paramètres du compte “A” ont été changés, voulez-vous enregistrer les "
                                            "modifications ?"));
        EXPECT_EQ(d.actionCaption, QStringLiteral("Enregistrer"));
        EXPECT_EQ(d.cancelCaption, QStringLiteral("Annuler"));
        EXPECT_EQ(d.alternateCaption, QStringLiteral("Ne pas enregistrer"));
        EXPECT_TRUE(c.stored(table[0]));
        EXPECT_TRUE(block.DrapCptesChgt);
        // Users, servers and passwords set DrapPassChgt, including a change of letter case only.
        // Addresses, ports, TLS, APOP, inclusion, SMTP mode, authentication and signature do not.
        EXPECT_EQ(block.DrapPassChgt, c.credential);
        EXPECT_EQ(table[0].UserCpte, QStringLiteral("A"));
        EXPECT_EQ(table[1].UserNameIn, QStringLiteral("b")) << "the other account is untouched";
        // Stored: nothing differs any more.
        EXPECT_TRUE(block.DiagSiModif(0));
        EXPECT_EQ(dialogs.requests.size(), 1);
    }
}

TEST_F(Block, DiagSiModifRefusesInvalidEditsAndClashes)
{
    // answer is the button pressed; result is what DiagSiModif returns; message and action are the
    // expected question text and action caption.
    struct Case {
        const char *name;
        std::function<void(AccountBlock &)> edit;
        int answer;
        bool result;
        QString message;
        QString action;
    };
    const QString invalid = QStringLiteral("L'adresse email doit être valide et les champs ne doivent pas être vides, les "
                                           "modifications ne seront pas enregistrées.\nContinuer sans enregistrer ?");
    const QString clash = QStringLiteral("Les paramètres du compte “A” ont été changés, mais un compte existe déjà avec "
                                         "cet utilisateur, les modifications ne seront pas enregistrées.\rContinuer sans "
                                         "enregistrer ?");
    auto field = [](Field f, const char *text) {
        return [f, text](AccountBlock &b) { b.fieldEdited(f, QString::fromUtf8(text)); };
    };
    // B's POP user is "b" on the same server as A, so typing "B" into A's user field clashes
    // despite the letter case.
    auto sameUserAsB = [](AccountBlock &b) { b.fieldEdited(Field::UserNameIn, QStringLiteral("B")); };
    // Answer 1 ("Ne pas enregistrer") or 0 (the dialog closed otherwise) returns true and moves
    // on. Answer 2 cancels and returns false, which keeps the account shown.
    const Case cases[] = {
        {"an invalid address, not saved", field(Field::UserEmail, "a@b"), 1, true, invalid, QStringLiteral("Ne pas enregistrer")},
        {"an invalid address, cancelled", field(Field::UserEmail, "a@b"), 2, false, invalid, QStringLiteral("Ne pas enregistrer")},
        {"two addresses, one bad", field(Field::UserEmail, "a@example.com b@"), 1, true, invalid, QStringLiteral("Ne pas enregistrer")},
        {"an empty server", field(Field::ServerPOP, ""), 1, true, invalid, QStringLiteral("Ne pas enregistrer")},
        {"an empty password", field(Field::UserPassIn, ""), 1, true, invalid, QStringLiteral("Ne pas enregistrer")},
        {"an empty user", field(Field::UserNameIn, ""), 2, false, invalid, QStringLiteral("Ne pas enregistrer")},
        {"another account's user on the same server", sameUserAsB, 1, true, clash, QStringLiteral("Ne pas enregistrer")},
        {"the clash cancelled", sameUserAsB, 2, false, clash, QStringLiteral("Ne pas enregistrer")},
        {"the clash closed otherwise", sameUserAsB, 0, true, clash, QStringLiteral("Ne pas enregistrer")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table = accountstest::accounts(2);
        block.open();
        const AccountTable before = table;
        testsupport::DialogCapture dialogs({c.answer});
        c.edit(block);

        EXPECT_EQ(block.DiagSiModif(0), c.result);

        ASSERT_EQ(dialogs.requests.size(), 1);
        EXPECT_EQ(dialogs.requests.at(0).message, c.message);
        EXPECT_EQ(dialogs.requests.at(0).actionCaption, c.action);
        // These questions offer only the action and cancel, with no third button.
        EXPECT_TRUE(dialogs.requests.at(0).alternateCaption.isEmpty());
        // Whatever the answer, a refused edit leaves names, users, addresses and servers in the
        // table as they were, and leaves DrapCptesChgt unset.
        EXPECT_EQ(namesOf(table), namesOf(before));
        EXPECT_EQ(table[0].UserNameIn, before[0].UserNameIn);
        EXPECT_EQ(table[0].UserEmail, before[0].UserEmail);
        EXPECT_EQ(table[0].ServerPOP, before[0].ServerPOP);
        EXPECT_FALSE(block.DrapCptesChgt);
    }
}

TEST_F(Block, DiagSiModifIgnoresWhatIsNoChange)
{
    // Changes the comparison ignores: letter case in servers and addresses, and blanks around
    // addresses. Each must pass with no question, no beep and no flag.
    struct Case {
        const char *name;
        std::function<void(AccountBlock &)> edit;
    } const cases[] = {
        {"nothing", [](AccountBlock &) {}},
        {"a server in other letter case", [](AccountBlock &b) { b.fieldEdited(Field::ServerPOP, "POP.Example.COM"); }},
        {"addresses in other letter case", [](AccountBlock &b) { b.fieldEdited(Field::UserEmail, "A@EXAMPLE.COM"); }},
        {"blanks around and between the addresses", [](AccountBlock &b) { b.fieldEdited(Field::UserEmail, " a@example.com "); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table = accountstest::accounts(2);
        block.open();
        testsupport::DialogCapture dialogs;
        testsupport::BeepCounter beeps;
        c.edit(block);
        const int beepsBefore = beeps.count();
        // An ignored difference counts as no change, so DiagSiModif returns true without asking.
        EXPECT_TRUE(block.DiagSiModif(0));
        EXPECT_TRUE(dialogs.requests.isEmpty());
        EXPECT_EQ(beeps.count(), beepsBefore);
        EXPECT_FALSE(block.DrapCptesChgt);
    }
}

TEST_F(Block, DiagSiModifAnswers)
{
    struct Case {
        int answer;
        bool result;
        bool stored;
    } const cases[] = {{1, true, true}, {2, false, false}, {3, true, false}, {0, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        table = accountstest::accounts(1);
        block.open();
        testsupport::DialogCapture dialogs({c.answer});
        type(Field::UserPassIn, QStringLiteral("changed"));
        EXPECT_EQ(block.DiagSiModif(0), c.result);
        EXPECT_EQ(table[0].UserPassIn == QStringLiteral("changed"), c.stored);
        EXPECT_EQ(block.DrapPassChgt, c.stored);
        // In every case the field keeps the typed password, whether or not it was stored.
        EXPECT_EQ(block.field(Field::UserPassIn), QStringLiteral("changed")) << "the field keeps the edit";
    }
}

// ---- Adding --------------------------------------------------------------------------------

TEST_F(Block, AddProposesAFreeNameAndAddsAPlainAccount)
{
    // Renaming B "nouveau compte 4" takes the first proposal in another letter case. With 3
    // accounts the block proposes 4, finds it taken, and moves on to 5.
    AccountTable t = accountstest::accounts(3);
    t[1].UserCpte = QStringLiteral("nouveau compte 4");
    openWith(t);
    // The fake name sheet answers with this name instead of the proposed one.
    view.nameAnswers = {QStringLiteral("Box D")};
    testsupport::DialogCapture dialogs;

    block.PushButtAdd_Pressed();

    EXPECT_EQ(view.nameSheetTexts, QStringList{QStringLiteral("Nouveau Compte 5")});
    EXPECT_EQ(view.okCaptions, QStringList{QStringLiteral("Créer Compte")});
    ASSERT_EQ(table.size(), 4);
    const ParamCpte &a = table[3];
    EXPECT_EQ(a.UserCpte, QStringLiteral("Box D"));
    // A plain account's user and addresses are the examples with the first free number appended,
    // here 1.
    EXPECT_EQ(a.UserNameIn, QString::fromUtf16(kExampleUserName) + u'1');
    EXPECT_EQ(a.UserEmail, QString::fromUtf16(kExampleAddresses) + u'1');
    EXPECT_EQ(a.ServerPOP, QString::fromUtf16(kExamplePopServer));
    EXPECT_TRUE(a.UserPassIn.isEmpty());
    EXPECT_EQ(a.PortIn, 110);
    EXPECT_EQ(a.ModeSMTP, 1);
    // New accounts have no known message count, marked -1.
    EXPECT_EQ(a.NbMessage, -1);
    EXPECT_EQ(view.rows, namesOf(table));
    EXPECT_EQ(view.row, 3);
    EXPECT_EQ(block.TampIndex, 3);
    EXPECT_TRUE(block.DrapCptesChgt);
    // Adding sets DrapPassChgt as well as DrapCptesChgt, and the new account becomes the shown row
    // 3.
    EXPECT_TRUE(block.DrapPassChgt);
    EXPECT_EQ(shown(Field::UserNameIn), a.UserNameIn);
    EXPECT_EQ(shown(Field::UserPassIn), QString());
    EXPECT_EQ(shown(Field::PortIn), QStringLiteral("110"));
    EXPECT_EQ(block.smtp.WsmtpSignatur, QString::fromUtf16(kDefaultSignature));
    EXPECT_TRUE(dialogs.requests.isEmpty());

    // A second plain account gets the next free user.
    view.nameAnswers = {QStringLiteral("Box E")};
    block.PushButtAdd_Pressed();
    // Still 5: four accounts plus one gives 5, and no account carries that name, because the first
    // addition was named "Box D".
    EXPECT_EQ(view.nameSheetTexts.last(), QStringLiteral("Nouveau Compte 5"));
    // The second plain account takes the next free number, 2, for both its user and its addresses.
    EXPECT_EQ(table[4].UserNameIn, QString::fromUtf16(kExampleUserName) + u'2');
    EXPECT_EQ(table[4].UserEmail, QString::fromUtf16(kExampleAddresses) + u'2');
}

TEST_F(Block, AddWithCtrlOrAltDuplicatesTheBlock)
{
    // Super stands for Alt where the desktop takes Alt with a click.
    for (Qt::KeyboardModifier key : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(int(key));
        AccountTable t = accountstest::accounts(2);
        // Account C uses user u1 on pop.s.net, so the copy's numbering must step past 1 on that
        // server.
        t.append(accountstest::account(QStringLiteral("C"), QStringLiteral("u1"), QStringLiteral("pop.s.net")));
        table = t;
        block.open();
        view.keys = key;
        // Edits that the user chose not to save still make the copy.
        type(Field::UserNameIn, QStringLiteral("u"));
        type(Field::ServerPOP, QStringLiteral("pop.s.net"));
        type(Field::PortIn, QStringLiteral("995"));
        block.smtp.WsmtpMode = 0;
        // Answer 3, don't save: A keeps its stored values, yet the copy is made from the edited
        // fields.
        testsupport::DialogCapture dialogs({3});
        view.nameAnswers = {QStringLiteral("Copy")};

        block.PushButtAdd_Pressed();

        ASSERT_EQ(table.size(), 4);
        EXPECT_EQ(table[0].UserNameIn, QStringLiteral("a")) << "the shown account kept its stored values";
        const ParamCpte &c = table[3];
        EXPECT_EQ(c.UserNameIn, QStringLiteral("u2")) << "u1 is taken on that server";
        EXPECT_EQ(c.UserEmail, QStringLiteral("a@example.com2"));
        EXPECT_EQ(c.ServerPOP, QStringLiteral("pop.s.net"));
        EXPECT_EQ(c.UserPassIn, QStringLiteral("pw-a"));
        EXPECT_EQ(c.PortIn, 995);
        EXPECT_EQ(c.ModeSMTP, 0);
        // Values that were not edited, such as the SMTP password, come from the shown account's
        // working copy.
        EXPECT_EQ(c.UserPassOut, QStringLiteral("smtp-a"));
        EXPECT_EQ(c.NbMessage, -1);
        EXPECT_EQ(shown(Field::UserNameIn), QStringLiteral("u2"));
        EXPECT_EQ(shown(Field::UserEmail), QStringLiteral("a@example.com2"));
        EXPECT_EQ(shown(Field::PortIn), QStringLiteral("995"));
        EXPECT_EQ(block.TampIndex, 3);
        // The modifier is released so that it does not carry into the next case.
        view.keys = {};
    }
}

TEST_F(Block, AddRefusals)
{
    // accounts is the table's size; answers and names feed the commit question and the name sheet.
    // In messages, "*" accepts any text. sheet says whether the name sheet was shown.
    struct Case {
        const char *name;
        int accounts;
        QList<int> answers;  // of the commit question
        QStringList names;   // typed in the sheet
        int beeps;
        QStringList messages;
        QStringList errors;
        bool sheet;
    };
    const QString edited = QStringLiteral("changed");
    // At 1000 accounts the limit is checked first: three beeps and an internal error, with no
    // question and no sheet. Cancelling the commit stops before the sheet. An empty sheet answer,
    // or a name held by another account in any letter case, adds nothing.
    const Case cases[] = {
        {"a thousand accounts", 1000, {}, {}, 3, {}, {QStringLiteral("Error ! Please contact the authors.\nWinPref, 1000 Accounts max!")}, false},
        {"the commit cancelled", 2, {2}, {}, 1, {QStringLiteral("*")}, {}, false},
        {"the sheet cancelled", 2, {3}, {QString()}, 1, {QStringLiteral("*")}, {}, true},
        {"a name taken, in other letter case", 2, {3}, {QStringLiteral("b")}, 2,
         {QStringLiteral("*"), QStringLiteral("Un compte existe déjà avec ce nom, le compte n'a pas été créé.")}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountTable t;
        // Builds accounts N0, N1 and so on with users u0, u1; the two-account case is then
        // replaced by the standard table.
        for (int i = 0; i < c.accounts; ++i)
            t.append(accountstest::account(QStringLiteral("N%1").arg(i), QStringLiteral("u%1").arg(i)));
        if (c.accounts == 2)
            t = accountstest::accounts(2);
        table = t;
        block.open();
        view.nameSheetTexts.clear();
        view.nameAnswers = c.names;
        // The unsaved password edit makes every case below the limit meet the commit question
        // first.
        type(Field::UserPassIn, edited);
        testsupport::BeepCounter beeps;
        testsupport::DialogCapture dialogs(c.answers);
        testsupport::ErrorCapture errors;

        block.PushButtAdd_Pressed();

        EXPECT_EQ(table.size(), c.accounts);
        EXPECT_EQ(beeps.count(), c.beeps);
        ASSERT_EQ(dialogs.requests.size(), c.messages.size());
        for (int i = 0; i < c.messages.size(); ++i) {
            if (c.messages[i] != QStringLiteral("*")) {
                EXPECT_EQ(dialogs.requests[i].message, c.messages[i]);
            }
        }
        EXPECT_EQ(errors.texts, c.errors);
        EXPECT_EQ(view.nameSheetTexts.isEmpty(), !c.sheet);
        EXPECT_FALSE(block.DrapCptesChgt);
        // No case adds an account, so A stays shown at index 0 and DrapCptesChgt stays unset.
        EXPECT_EQ(block.TampIndex, 0);
    }
}

TEST_F(Block, AThousandthAccountIsTheLast)
{
    AccountTable t;
    // 999 accounts: one more is allowed and proposed as "Nouveau Compte 1000"; the next Add hits
    // the limit.
    for (int i = 0; i < 999; ++i)
        t.append(accountstest::account(QStringLiteral("N%1").arg(i), QStringLiteral("u%1").arg(i)));
    openWith(t);
    view.nameAnswers = {QStringLiteral("Last")};
    block.PushButtAdd_Pressed();
    EXPECT_EQ(table.size(), 1000);
    EXPECT_EQ(view.nameSheetTexts, QStringList{QStringLiteral("Nouveau Compte 1000")});
    testsupport::ErrorCapture errors;
    testsupport::BeepCounter beeps;
    block.PushButtAdd_Pressed();
    EXPECT_EQ(table.size(), 1000);
    EXPECT_EQ(errors.texts.size(), 1);
    // The refusal at the limit gives the same three beeps and one error as in AddRefusals.
    EXPECT_EQ(beeps.count(), 3);
}

// ---- Removing ------------------------------------------------------------------------------

TEST_F(Block, RemoveShowsTheAccountBeforeIt)
{
    // A confirmed removal shows the account before the removed one, or the new first account when
    // the first goes. The only account is reset to defaults rather than removed.
    struct Case {
        const char *name;
        int accounts;
        int shown;
        int answer;
        QStringList namesAfter;
        int shownAfter;
    } const cases[] = {
        {"cancel", 3, 1, 2, {"A", "B", "C"}, 1},
        {"the first", 3, 0, 1, {"B", "C"}, 0},
        {"a middle one", 3, 1, 1, {"A", "C"}, 0},
        {"the last", 3, 2, 1, {"A", "B"}, 1},
        {"the only one is reset", 1, 0, 1, {"Compte par défaut"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table = accountstest::accounts(c.accounts);
        // A's message count of 7 is checked after the loop, where the last case left A as the
        // single, reset account.
        table[0].NbMessage = 7;
        block.open();
        choose(c.shown);
        // Unsaved edits go with the account, without a question.
        type(Field::ServerPOP, QStringLiteral("pop.edited.net"));
        testsupport::DialogCapture dialogs({c.answer});
        testsupport::BeepCounter beeps;

        block.PushButtSupp_Pressed();

        EXPECT_EQ(beeps.count(), 1);
        ASSERT_EQ(dialogs.requests.size(), 1);
        // The question names the shown account, 'A' + shown, because accounts(n) names them A, B,
        // C in order.
        EXPECT_EQ(dialogs.requests[0].message, QStringLiteral("Êtes vous sûr de vouloir supprimer le compte\r“")
                                                   + QString(QChar(u'A' + c.shown)) + QStringLiteral("” ?"));
        EXPECT_EQ(dialogs.requests[0].actionCaption, QStringLiteral("Supprimer"));
        EXPECT_EQ(namesOf(table), c.namesAfter);
        EXPECT_EQ(view.rows, namesOf(table));
        EXPECT_EQ(block.TampIndex, c.shownAfter);
        EXPECT_EQ(view.row, c.shownAfter);
        // Both flags are set only when the removal is confirmed.
        EXPECT_EQ(block.DrapCptesChgt, c.answer == 1);
        EXPECT_EQ(block.DrapPassChgt, c.answer == 1);
        if (c.answer == 1) {
            EXPECT_EQ(shown(Field::ServerPOP), table[c.shownAfter].ServerPOP);
            EXPECT_EQ(shown(Field::UserNameIn), table[c.shownAfter].UserNameIn);
        } else {
            // After a cancel the unsaved edit is still in the field.
            EXPECT_EQ(shown(Field::ServerPOP), QStringLiteral("pop.edited.net"));
        }
    }
    // The reset account: the defaults, its message count kept.
    const ParamCpte &reset = table[0];
    EXPECT_EQ(reset.UserNameIn, QString::fromUtf16(kExampleUserName));
    EXPECT_TRUE(reset.UserPassIn.isEmpty());
    EXPECT_EQ(reset.NbMessage, 7);
    EXPECT_EQ(shown(Field::PortIn), QStringLiteral("110"));
    // The SMTP copy is reloaded from the reset account, with port 25.
    EXPECT_EQ(block.smtp.WsmtpPort, 25);
}

// ---- Renaming ------------------------------------------------------------------------------

TEST_F(Block, Rename)
{
    // B is renamed. A name is refused only when another account holds it, in any letter case. An
    // empty answer cancels.
    struct Case {
        const char *name;
        QString typed;
        QStringList namesAfter;
        int dialogs;
    } const cases[] = {
        {"cancel", QString(), {"A", "B", "C"}, 0},
        {"a new name", QStringLiteral("Work"), {"A", "Work", "C"}, 0},
        {"its own name in other letter case", QStringLiteral("b"), {"A", "b", "C"}, 0},
        {"another account's name", QStringLiteral("c"), {"A", "B", "C"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table = accountstest::accounts(3);
        block.open();
        choose(1);
        // The unsaved password shows that renaming neither commits nor drops the edits.
        type(Field::UserPassIn, QStringLiteral("unsaved"));
        view.nameSheetTexts.clear();
        view.nameAnswers = {c.typed};
        testsupport::DialogCapture dialogs;

        block.PushButtRenom_Pressed();

        EXPECT_EQ(view.nameSheetTexts, QStringList{QStringLiteral("B")});
        EXPECT_EQ(view.okCaptions.last(), QStringLiteral("Renommer Compte"));
        EXPECT_EQ(namesOf(table), c.namesAfter);
        EXPECT_EQ(view.rows, c.namesAfter);
        EXPECT_EQ(view.row, 1);
        EXPECT_EQ(block.TampIndex, 1);
        // Naming B "c" clashes with C: one message, and B keeps its name.
        EXPECT_EQ(dialogs.requests.size(), c.dialogs);
        EXPECT_EQ(shown(Field::UserPassIn), QStringLiteral("unsaved")) << "edits survive a rename";
        // Renaming sets neither flag in any case.
        EXPECT_FALSE(block.DrapCptesChgt);
        EXPECT_FALSE(block.DrapPassChgt);
    }
}

// ---- Reordering ----------------------------------------------------------------------------

TEST_F(Block, ReorderMovesWholeAccounts)
{
    AccountTable t = accountstest::accounts(3);
    // C's message count of 9 shows that the whole record moves with its name.
    t[2].NbMessage = 9;
    openWith(t);
    view.orderAnswer = QStringList{"C", "A", "B"};
    block.PushButtReord_Pressed();

    // The order sheet is shown the current names in table order.
    EXPECT_EQ(view.orderShown, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(namesOf(table), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(table[0].UserPassIn, QStringLiteral("pw-c"));
    EXPECT_EQ(table[0].NbMessage, 9);
    EXPECT_EQ(view.rows, namesOf(table));
    EXPECT_EQ(block.TampIndex, 1) << "A stays shown, at its new row";
    EXPECT_EQ(view.row, 1);
    EXPECT_EQ(shown(Field::UserNameIn), QStringLiteral("a"));
    EXPECT_TRUE(block.DrapCptesChgt);
    EXPECT_TRUE(block.DrapPassChgt);
}

TEST_F(Block, ReorderThatMovesNothingChangesNothing)
{
    // No answer (the sheet cancelled) and the unchanged order both leave the table, the flags and
    // the pop-up untouched.
    for (std::optional<QStringList> answer : {std::optional<QStringList>(), std::optional<QStringList>(QStringList{"A", "B"})}) {
        table = accountstest::accounts(2);
        block.open();
        view.orderAnswer = answer;
        const int focusBefore = view.focusCount;
        block.PushButtReord_Pressed();
        EXPECT_EQ(namesOf(table), (QStringList{"A", "B"}));
        EXPECT_FALSE(block.DrapCptesChgt);
        EXPECT_EQ(view.focusCount, focusBefore) << "the pop-up was not touched";
    }
}

TEST_F(Block, ReorderAsksAboutUnsavedEditsAtTheNewRow)
{
    openWith(accountstest::accounts(3));
    // The unsaved password belongs to A; the commit question comes after the move, where A sits at
    // index 2.
    type(Field::UserPassIn, QStringLiteral("unsaved"));
    view.orderAnswer = QStringList{"B", "C", "A"};
    testsupport::DialogCapture dialogs({1});
    block.PushButtReord_Pressed();
    ASSERT_EQ(dialogs.requests.size(), 1);
    EXPECT_EQ(namesOf(table), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(block.TampIndex, 2);
    EXPECT_EQ(table[2].UserPassIn, QStringLiteral("unsaved")) << "saved into A at its new index";
    EXPECT_EQ(table[0].UserPassIn, QStringLiteral("pw-b"));
}

// ReorderCpte alone on accounts A, B, C: it returns whether any account moved and reports each row
// it cannot place.
TEST(ReorderCpte, RowsThatNameNoAccountAreSkipped)
{
    struct Case {
        const char *name;
        QStringList rows;
        QStringList after;
        bool moved;
        int errors;
    } const cases[] = {
        {"two moves", {"B", "C", "A"}, {"B", "C", "A"}, true, 0},
        {"letter case does not count", {"a", "b", "c"}, {"A", "B", "C"}, false, 0},
        // Rows before an unknown one are in place: each later row finds
        // its account before it, out of reach, and is skipped too.
        {"an unknown row", {"X", "A", "B"}, {"A", "B", "C"}, true, 3},
        {"too few rows", {"C"}, {"C", "A", "B"}, true, 1},
        {"too many rows", {"A", "B", "C", "D"}, {"A", "B", "C"}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ErrorCapture errors;
        AccountTable t = accountstest::accounts(3);
        EXPECT_EQ(ReorderCpte(t, c.rows), c.moved);
        EXPECT_EQ(namesOf(t), c.after);
        EXPECT_EQ(errors.texts.size(), c.errors);
    }
}

// ---- A pop-up out of step -------------------------------------------------------------------

TEST_F(Block, HandlersOnARowThatIsNoAccountEndAfterTheirReport)
{
    openWith(accountstest::accounts(3));
    // A row that is no account's (the window never gives one).
    choose(7);
    EXPECT_EQ(block.TampIndex, 0);
    testsupport::ErrorCapture errors;
    testsupport::DialogCapture dialogs({1, 1, 1});
    view.nameAnswers = {QStringLiteral("X"), QStringLiteral("Y")};
    view.orderAnswer = QStringList{"C", "B", "A"};

    // Each of the four handlers reports once and returns before any question, sheet or change to
    // the table.
    block.PushButtSupp_Pressed();
    block.PushButtAdd_Pressed();
    block.PushButtRenom_Pressed();
    block.PushButtReord_Pressed();

    EXPECT_EQ(namesOf(table), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(errors.texts.size(), 4);
    // The first report gives both TampIndex and the pop-up's selected row, so the mismatch can be
    // seen.
    EXPECT_THAT(errors.texts.first().toStdString(), testing::HasSubstr("TampIndex = 0\nPopupMenuCompte.SelectedRowIndex = 7"));
    EXPECT_TRUE(dialogs.requests.isEmpty());
    EXPECT_TRUE(view.nameSheetTexts.isEmpty());
}

} // namespace
