// The preferences file, as a hand edit or a damaged disk may leave it: read
// at start-up, written at the quit, read again at the next start. Properties:
// what a run read, written and read again, is what it read (every account
// field, its two passwords included; but an empty password takes that of
// the first equal identifier before it, as older files expect) and is
// written again byte for byte when no password was taken so; a file the
// program wrote is never taken for a damaged one, and is taken for one once
// it is cut just after any of its line ends;
// once the user gives every account side a password of its own, each side
// finds exactly its own after the next start, whatever the other accounts
// hold; reading never overflows (window rectangles of any numbers).
#include "FuzzSupport.h"

#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "store/PasswordStore.h"
#include "store/Prefs.h"
#include "texts/Localisation.h"
#include "toolkit/Fncts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <tuple>

namespace {

class Screen final : public store::PrefsDesktop {
public:
    void CtrlFenetrOuv() override { }
    // A screen with a panel along its top.
    QRect mainScreenArea() const override { return {0, 28, 1920, 1012}; }
};

// One run of the program as far as its preferences go.
struct Run {
    AppSettings app;
    WinMainModel win;
    ViewStates views;
    Screen screen;
    store::PrefsStore store{app, win, fuzz::environment().app, views, screen, QSize(400, 300)};
    Run() { app.DateDuJour = QDateTime(QDate(2025, 6, 1), QTime(9, 30, 0)); }
};

auto fields(const ParamCpte &a)
{
    return std::tie(a.UserCpte, a.UserEmail, a.UserNameIn, a.UserPassIn, a.PassCrypt, a.ServerPOP, a.PortIn,
                    a.SecureSLin, a.SSLTypeIn, a.Include, a.UserNameOut, a.UserPassOut, a.ServerSMTP, a.PortOut,
                    a.SecureSLout, a.SSLTypeOut, a.ModeSMTP, a.AuthentifOut, a.SignaturEm);
}

QString describe(const ParamCpte &a)
{
    return fuzz::shown(
        QStringList{a.UserCpte, a.UserNameIn, a.ServerPOP, a.UserPassIn, a.UserNameOut, a.ServerSMTP, a.UserPassOut}
            .join(u'|'));
}

void expectSameAccounts(const AccountTable &was, const AccountTable &now)
{
    FUZZ_CHECK(was.size() == now.size(), QStringLiteral("%1 accounts read back as %2").arg(was.size()).arg(now.size()));
    for (qsizetype i = 0; i < was.size(); ++i)
        FUZZ_CHECK(
            fields(was[i]) == fields(now[i]),
            QStringLiteral("account %1: %2\n     read back as %3").arg(i).arg(describe(was[i]), describe(now[i])));
}

// The accounts a run reads back from the file it wrote with accounts: each
// side its own password, except that a side whose password is empty takes
// the one written for the first equal identifier before it (letter case
// aside). taken: whether any side took one.
AccountTable readBack(AccountTable accounts, bool &taken)
{
    QStringList ids;
    QStringList pws;
    for (const ParamCpte &a : std::as_const(accounts)) {
        ids << store::IdentCpte(a.UserNameIn, a.ServerPOP) << store::IdentCpte(a.UserNameOut, a.ServerSMTP);
        pws << a.UserPassIn << a.UserPassOut;
    }
    taken = false;
    for (qsizetype k = 0; k < ids.size(); ++k) {
        if (!pws[k].isEmpty())
            continue;
        for (qsizetype q = 0; q < k; ++q) {
            if (ids[q].compare(ids[k], Qt::CaseInsensitive) == 0) {
                ParamCpte &a = accounts[k / 2];
                (k % 2 == 0 ? a.UserPassIn : a.UserPassOut) = pws[q];
                taken = taken || !pws[q].isEmpty();
                break;
            }
        }
    }
    return accounts;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::fail(__FILE__, __LINE__, "open", path);
    f.write(bytes.toByteArray());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    fuzz::Environment &env = fuzz::environment();
    static QTemporaryDir folder;
    Fncts::DossierPref = platform::FileItem(folder.path());
    const QString path = QDir(folder.path()).filePath(QString::fromUtf16(store::kPrefsFileName));
    const QByteArrayView input = fuzz::bytesOf(bytes, size);
    writeFile(path, input);

    auto first = std::make_unique<Run>();
    first->store.PrefsCharger();
    first->store.PrefsSauver(true);
    const QByteArray written = fileBytes(path);
    FUZZ_CHECK(env.internalErrors.isEmpty(), env.internalErrors.join(u'\n'));

    auto second = std::make_unique<Run>();
    const qsizetype boxes = env.dialogs.size();
    second->store.PrefsCharger();
    FUZZ_CHECK(env.dialogs.size() == boxes,
               QStringLiteral("the file it wrote was told of: %1").arg(fuzz::shown(env.dialogs.last().message)));
    bool taken = false;
    expectSameAccounts(readBack(first->win.accounts, taken), second->win.accounts);
    second->store.PrefsSauver(true);
    const QByteArray again = fileBytes(path);
    FUZZ_CHECK(taken || again == written,
               QStringLiteral("written \"%1\"\n     then \"%2\"").arg(fuzz::shown(written), fuzz::shown(again)));

    // Every side its own password, as typed in the preferences window.
    AccountTable &typed = second->win.accounts;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        typed[i].UserPassIn = QStringLiteral("entrée %1").arg(i);
        typed[i].UserPassOut = QStringLiteral("sortie %1").arg(i);
    }
    second->store.PrefsSauver(true);
    auto third = std::make_unique<Run>();
    third->store.PrefsCharger();
    expectSameAccounts(typed, third->win.accounts);

    // The file the first run wrote, cut just after one of its line ends
    // (the input picks which), is told of at the next start: it holds at
    // least one account, so it has two lines at least.
    QList<qsizetype> lineEnds;
    for (qsizetype at = written.indexOf('\n'); at >= 0 && at + 1 < written.size(); at = written.indexOf('\n', at + 1))
        lineEnds.append(at + 1);
    FUZZ_CHECK(!lineEnds.isEmpty(), QStringLiteral("written in one line: \"%1\"").arg(fuzz::shown(written)));
    const QByteArray cut = written.first(lineEnds[qsizetype(qHash(input) % size_t(lineEnds.size()))]);
    writeFile(path, cut);
    const qsizetype before = env.dialogs.size();
    auto fourth = std::make_unique<Run>();
    fourth->store.PrefsCharger();
    FUZZ_CHECK(env.dialogs.size() > before && env.dialogs[before].message == Localisation::Txt_PrefsIncompletes(),
               QStringLiteral("not told of the cut file \"%1\"").arg(fuzz::shown(cut)));
    env.clear();
    return 0;
}
