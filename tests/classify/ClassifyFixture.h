#pragma once
// A main-window model with messages in its list, fakes of the windows and
// of the fetch worker, and the classifier over them.
#include "classify/Classifier.h"
#include "classify/Counters.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "toolkit/Fncts.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace classifytest {

struct FakeMainPort : classify::MainPort {
    explicit FakeMainPort(WinMainModel &wm) : wm(wm) {}
    WinMainModel &wm;

    classify::PaneContent pane;
    int paneWrites = 0;
    int dotRefreshes = 0;
    int sorts = 0;
    int enables = 0;
    // Whether the interface was free at each sort and each enabling.
    QList<bool> freeAtSort;
    QList<bool> freeAtEnable;
    bool purgeEnabled = false;
    int purgeWrites = 0;
    QList<bool> resets;
    QString nbSpamText;
    QString nbSpamHelpTag;

    void setSourcePane(const classify::PaneContent &content) override
    {
        pane = content;
        ++paneWrites;
    }
    void RefreshPtitRond() override { ++dotRefreshes; }
    void sortMessageList() override
    {
        ++sorts;
        freeAtSort.append(Fncts::DrapMenu);
    }
    void EnableMenuBoutons() override
    {
        ++enables;
        freeAtEnable.append(Fncts::DrapMenu);
    }
    void setPurgeButtonEnabled(bool enabled) override
    {
        purgeEnabled = enabled;
        ++purgeWrites;
    }
    // What the main window's reset does to the model.
    void ResetListe(bool all) override
    {
        resets.append(all);
        if (all)
            wm.NbTsMessMem = 0;
        wm.NbTousMess = wm.NbSpam = wm.NbInconnu = wm.NbConnu = 0;
        for (ParamCpte &a : wm.accounts)
            a.NbMessage = -1;
        wm.ListBoxMessages.removeAllRows();
        wm.PtitRond = 1;
        pane = {};
    }
    void setNbSpamText(const QString &text) override { nbSpamText = text; }
    void setNbSpamHelpTag(const QString &text) override { nbSpamHelpTag = text; }
};

// The fetch worker: while "running", requests are recorded and handed to
// perform (the main thread's handler), as the mailbox would.
struct FakeWorker : classify::FetchWorkerPort {
    bool running = false;
    QList<std::pair<int, QString>> requests;
    std::function<void(int, const QString &)> perform;

    bool fetchWorkerRunning() const override { return running; }
    void postRequest(int code, const QString &text) override
    {
        requests.append({code, text});
        if (perform)
            perform(code, text);
    }
};

// One message of the list.
struct Msg {
    QString marker = QStringLiteral("inco");
    QString verdict = QStringLiteral("inco");
    QString from = QStringLiteral("sender@example.org");
    QString subject = QStringLiteral("Hello");
    QString to = QStringLiteral("me@example.com");
    QString cc;
    QString body = QStringLiteral("Some text.");
    int account = 0;
    QByteArray source; // the TOP answer, when a test needs the source form
};

class ClassifyFixture {
public:
    ClassifyFixture()
        : port(wm)
        , classifier(wm, settings, port, worker)
    {
        previousDrapMenu_ = Fncts::DrapMenu;
        previousAinitProg_ = Fncts::AinitProg;
        Fncts::DrapMenu = true;
        Fncts::AinitProg = true;
        ParamCpte account;
        account.UserCpte = QStringLiteral("Main");
        account.UserEmail = QStringLiteral("me@example.com");
        wm.accounts.append(account);
        worker.perform = [this](int code, const QString &text) { classifier.performWindowStep(code, text); };
    }
    ~ClassifyFixture()
    {
        Fncts::DrapMenu = previousDrapMenu_;
        Fncts::AinitProg = previousAinitProg_;
    }

    // Appends a row and its record; the account's message count and
    // NbTousMess follow the list, as after the end-of-fetch recount.
    int add(const Msg &m)
    {
        MessageList &list = wm.ListBoxMessages;
        const int row = list.addRow();
        const int no = int(list.records().size()) + 1;
        list.setCell(row, MsgCol::No, QString::number(no));
        list.setCell(row, MsgCol::De, m.from);
        list.setCell(row, MsgCol::Objet, m.subject);
        list.setCell(row, MsgCol::IndexCpte, QString::number(m.account));
        list.setCell(row, MsgCol::MarqueMess, m.marker);
        list.setCell(row, MsgCol::VerdictMess, m.verdict);
        list.setRowPicture(row, classify::codeOfText(m.marker));
        EmailRecord r;
        if (!m.source.isEmpty())
            r.EmailNo = platform::MailMessage::parse(m.source);
        r.EmailDestA = m.to;
        r.EmailDestCC = m.cc;
        r.EmailPText = m.body;
        r.EmailTaille = QStringLiteral("1 234");
        r.EmailDate = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        list.appendRecord(r);
        if (wm.validAccount(m.account)) {
            int &count = wm.accounts[m.account].NbMessage;
            count = std::max(count, 0) + 1;
        }
        wm.NbTousMess = list.rowCount();
        return row;
    }

    QStringList markers() const
    {
        QStringList out;
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r)
            out << wm.ListBoxMessages.cell(r, MsgCol::MarqueMess);
        return out;
    }
    QStringList verdicts() const
    {
        QStringList out;
        for (int r = 0; r < wm.ListBoxMessages.rowCount(); ++r)
            out << wm.ListBoxMessages.cell(r, MsgCol::VerdictMess);
        return out;
    }
    void select(std::initializer_list<int> rows)
    {
        for (int r : rows)
            wm.ListBoxMessages.setSelected(r, true);
    }

    testsupport::ScopedVirtualClock clock;
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;
    WinMainModel wm;
    AppSettings settings;
    FakeMainPort port;
    FakeWorker worker;
    classify::Classifier classifier;

private:
    bool previousDrapMenu_ = false;
    bool previousAinitProg_ = false;
};

} // namespace classifytest
