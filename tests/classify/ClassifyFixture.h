#pragma once
// A main-window model with messages in its list, fakes of the windows and
// of the fetch worker, and the classifier over them.
#include "classify/Classifier.h"
#include "classify/Counters.h"
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "support/BeepCounter.h"
#include "support/ErrorCapture.h"
#include "support/VirtualClock.h"
#include "toolkit/Fncts.h"

#include <QStringList>
#include <algorithm>
#include <functional>

namespace classifytest {

// Records what the classification shows through the state objects.
struct FakeMainPort : QObject {
    explicit FakeMainPort(WinMainModel &wm) : wm(wm)
    {
        const MessageViewState &m = views.messages;
        connect(&m, &MessageViewState::sourcePaneChanged, this, [this] {
            pane = views.messages.sourcePane();
            ++paneWrites;
        });
        connect(&m, &MessageViewState::dotChanged, this, [this] { ++dotRefreshes; });
        connect(&m, &MessageViewState::resortRequested, this, [this] {
            ++sorts;
            freeAtSort.append(Fncts::DrapMenu);
        });
        connect(&views.interface, &InterfaceState::inputsChangedSignal, this, [this] {
            ++enables;
            freeAtEnable.append(Fncts::DrapMenu);
            // The purge button's input is the spam count as it stands now.
            purgeEnabled = this->wm.NbSpam > 0;
            ++purgeWrites;
        });
        connect(&views.details, &DetailsState::changed, this, [this] {
            nbSpamText = views.details.nbSpamText();
            nbSpamHelpTag = views.details.nbSpamHelpTag();
        });
    }
    WinMainModel &wm;
    ViewStates views;

    PaneContent pane;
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

    // What the jobs' reset does to the model.
    void ResetListe(bool all)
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
};

// The fetch worker: while "running", requests are recorded and handed to
// perform (the main thread's handler), as the mailbox would.
struct FakeWorker : classify::FetchWorkerPort {
    bool running = false;
    QList<std::pair<WorkerRequest, QString>> requests;
    std::function<void(WorkerRequest, const QString &)> perform;

    bool fetchWorkerRunning() const override { return running; }
    void postRequest(WorkerRequest code, const QString &text) override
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

// The program-wide flags and captures every classification test starts
// from: the interface free, start-up finished, beeps and internal errors
// counted. The flags are put back at the end.
class ClassifyGuards {
public:
    ClassifyGuards()
    {
        previousDrapMenu_ = Fncts::DrapMenu;
        previousAinitProg_ = Fncts::AinitProg;
        Fncts::DrapMenu = true;
        Fncts::AinitProg = true;
    }
    ~ClassifyGuards()
    {
        Fncts::DrapMenu = previousDrapMenu_;
        Fncts::AinitProg = previousAinitProg_;
    }

    testsupport::ScopedVirtualClock clock;
    testsupport::BeepCounter beeps;
    testsupport::ErrorCapture errors;

private:
    bool previousDrapMenu_ = false;
    bool previousAinitProg_ = false;
};

// Messages in a model's list as a fetch leaves them, with the one account
// they belong to.
class MessageRows {
public:
    explicit MessageRows(WinMainModel &model) : wm_(model)
    {
        ParamCpte account;
        account.UserCpte = QStringLiteral("Main");
        account.UserEmail = QStringLiteral("me@example.com");
        wm_.accounts.append(account);
    }

    // Appends a row and its record; the account's message count and
    // NbTousMess follow the list, as after the end-of-fetch recount.
    int add(const Msg &m)
    {
        MessageList &list = wm_.ListBoxMessages;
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
        if (wm_.validAccount(m.account)) {
            int &count = wm_.accounts[m.account].NbMessage;
            count = std::max(count, 0) + 1;
        }
        wm_.NbTousMess = list.rowCount();
        return row;
    }

    QStringList markers() const { return column(MsgCol::MarqueMess); }
    QStringList verdicts() const { return column(MsgCol::VerdictMess); }
    void select(std::initializer_list<int> rows)
    {
        for (int r : rows)
            wm_.ListBoxMessages.setSelected(r, true);
    }

private:
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 0; r < wm_.ListBoxMessages.rowCount(); ++r)
            out << wm_.ListBoxMessages.cell(r, col);
        return out;
    }

    WinMainModel &wm_;
};

// A model and settings of the fixture's own, made before the rows' helper.
struct OwnModel {
    WinMainModel wm;
    AppSettings settings;
};

// The classifier over a model of its own, with fakes of what it shows and
// of the fetch worker.
class ClassifyFixture : public ClassifyGuards, public OwnModel, public MessageRows {
public:
    ClassifyFixture()
        : MessageRows(wm)
        , port(wm)
        , classifier(wm, settings, port.views, worker)
    {
        worker.perform = [this](WorkerRequest code, const QString &text) { classifier.performWindowStep(code, text); };
        classifier.ResetListe = [this](bool all) { port.ResetListe(all); };
    }

    FakeMainPort port;
    FakeWorker worker;
    classify::Classifier classifier;
};

} // namespace classifytest
