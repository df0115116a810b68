// The preferences window with 1,000 accounts, the most the program keeps
// (999 for the add).
//
// OpenToShownAccount: from the window's creation to account 0 shown (the
// pop-up filled with the 1,000 names, the options loaded). SwitchAccount:
// the user chooses another account in the pop-up (nothing edited, so no
// question). AddAndRemove: one account added through the name sheet, then
// removed again (the pop-up refilled each time). Reorder: the reorder
// sheet's answer moves the last account to the front. SaveOnOk: the
// preferences file with 1,000 accounts written, as the closing does after
// a change.
#include "BenchSupport.h"
#include "ProgramBench.h"
#include "app/ui/App.h"
#include "mainwindow/LifeTestSupport.h"
#include "prefswindow/ui/WinPrefs.h"
#include "store/Prefs.h"
#include "toolkit/DialogPort.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/DialogGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kAccounts = 1000;
// The screen the preferences window is placed on.
const QRect kScreen(0, 0, 1920, 1080);

// The window's outside world: a model with 1,000 accounts.
struct BenchHost : prefswindow::PrefsHost {
    AppSettings app;
    WinMainModel wm;
    AppSettings &settings() override { return app; }
    WinMainModel &model() override { return wm; }
    QRect mainWindowPlace() const override { return {100, 80, 800, 600}; }
    bool mainWindowVisible() const override { return true; }
    void showMainWindow() override {}
    void refreshTooltips() override {}
    int DefVolSon(int v, bool) override { return v < 0 ? 80 : v; }
    void AffCpteMess(bool, bool, bool, bool) override {}
    QString detailsPlace() override { return {}; }
    QString socketPlace() override { return {}; }
    void PrefsSauver() override {}
};

// The sheets answer at once: the name sheet with a fresh name, the reorder
// sheet with its last row moved to the front.
void answerSheets()
{
    dialogs::setRunner([](QDialog &sheet) {
        if (auto *name = sheet.findChild<QLineEdit *>(QStringLiteral("EditFieldUserCpte")))
            name->setText(QStringLiteral("Added account"));
        if (auto *rows = sheet.findChild<QListWidget *>(QStringLiteral("ListBoxUserCpte")))
            rows->insertItem(0, rows->takeItem(rows->count() - 1));
        if (auto *ok = sheet.findChild<QPushButton *>(QStringLiteral("PushButtonOk")))
            ok->click();
    });
}

void OpenToShownAccount(benchmark::State &state)
{
    BenchHost host;
    host.wm.accounts = bench::manyAccounts(kAccounts);
    for (auto _ : state) {
        WinPrefs win(host, kScreen);
        benchmark::DoNotOptimize(win.block().TampIndex);
        state.PauseTiming();
        Fncts::DrapMenu = false;
        state.ResumeTiming();
    }
}
BENCHMARK(OpenToShownAccount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void SwitchAccount(benchmark::State &state)
{
    BenchHost host;
    host.wm.accounts = bench::manyAccounts(kAccounts);
    WinPrefs win(host, kScreen);
    auto *popup = win.control<QComboBox>("PopupMenuCompte");
    int row = 0;
    for (auto _ : state) {
        row = (row + 337) % kAccounts;
        popup->setCurrentIndex(row);
        Q_EMIT popup->activated(row);
    }
    if (win.block().TampIndex != row)
        state.SkipWithError("the chosen account is not shown");
}
BENCHMARK(SwitchAccount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void AddAndRemove(benchmark::State &state)
{
    // One below the limit, so that the added account is the 1,000th.
    BenchHost host;
    host.wm.accounts = bench::manyAccounts(kAccounts - 1);
    WinPrefs win(host, kScreen);
    answerSheets();
    auto *add = win.control<QPushButton>("PushButtAdd");
    auto *remove = win.control<QPushButton>("PushButtSupp");
    for (auto _ : state) {
        add->click();
        remove->click();
    }
    if (host.wm.accounts.size() != kAccounts - 1)
        state.SkipWithError("the table did not come back to its length");
    dialogs::setRunner({});
}
BENCHMARK(AddAndRemove)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void Reorder(benchmark::State &state)
{
    BenchHost host;
    host.wm.accounts = bench::manyAccounts(kAccounts);
    WinPrefs win(host, kScreen);
    answerSheets();
    auto *reorder = win.control<QPushButton>("PushButtReord");
    for (auto _ : state)
        reorder->click();
    if (host.wm.accounts.first().UserCpte == QStringLiteral("Account 1"))
        state.SkipWithError("nothing moved");
    dialogs::setRunner({});
}
BENCHMARK(Reorder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void SaveOnOk(benchmark::State &state)
{
    QTemporaryDir folder;
    App text;
    text.Event_Opening();
    AppSettings settings;
    WinMainModel model;
    model.accounts = bench::manyAccounts(kAccounts);
    for (auto _ : state)
        lifetest::savePreferences(folder.path(), settings, model, text);
    if (!QFile::exists(folder.path() + QStringLiteral("/Quillamorant Prefs.txt")))
        state.SkipWithError("no preferences file");
}
BENCHMARK(SaveOnOk)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // No box waits for an answer during a measure: "remove" is the answer.
    return bench::runProgramBenchmarks(argc, argv, [](QTemporaryDir &) { benchmark::RunSpecifiedBenchmarks(); });
}
