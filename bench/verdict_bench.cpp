// The verdict of 1,000 fetched messages of 200 lines against word lists of
// 2,000 block and 2,000 pass words, with the recipient check on, as a fetch
// judges each arriving message; and the record plus the verdict, which is
// what each arriving message costs.
//
// The messages are the TOP answers of bench/corpus (tools/gen_bench_corpus.py)
// when that folder is there, taken in turn; otherwise plain 200-line
// messages made here. The word lists are made here with a fixed seed: mostly
// words no message holds, so that most messages are searched to their end,
// and some words of the messages' own vocabulary, so that verdicts of all
// three kinds occur.
//
// Counters: median, 90th percentile and largest time per message for the
// verdict alone, for the record alone and for both; the median of a
// verdict with display (a click on a row); the time to compile the lists;
// how many messages got each verdict.
//
// Apart: the time to build the word matcher from N block and N pass words of
// the same kind, for N from 500 to 32,000 (it is built again at every change
// of a list), and the fresh memory pages each build touched (minor page
// faults), which cost far more on some virtual machines than on bare metal.
#include "BenchSupport.h"
#include "classify/Classifier.h"
#include "classify/WordMatcher.h"
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "mailtext/MessageRecord.h"
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"
#include "platform/Beep.h"
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using bench::Clock;
using bench::micros;
using bench::percentile;

namespace {

constexpr int kMessages = 1000;
constexpr int kLinesAsked = 200;
constexpr int kWordsPerList = 2000;

const QStringList kVocabulary = QStringLiteral(
    "offre commande livraison prix réduit semaine découvrez économisez qualité hôtel rendez-vous "
    "offer order shipping account update weekly news today special price save free limited exclusive "
    "angebot bestellung rabatt woche günstig oferta envío gratis descuento información meeting report "
    "invoice project friday lunch family photos holiday schedule")
                                    .split(QLatin1Char(' '));

QString randomWord(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzéèàùç0123456789-.");
    QString w;
    const int n = rng.bounded(5, 12);
    for (int k = 0; k < n; ++k)
        w += letters.at(rng.bounded(int(letters.size())));
    return w;
}

// Plain-text messages of 200 body lines, when there is no corpus.
std::vector<QByteArray> madeAnswers()
{
    QRandomGenerator rng(4242);
    std::vector<QByteArray> answers;
    for (int i = 0; i < 200; ++i) {
        QString m = QStringLiteral("From: Sender %1 <sender%1@example.org>\r\nTo: marie.durand@example.net\r\n"
                                   "Subject: Message %1\r\nDate: Tue, 4 Jun 2024 10:00:00 +0200\r\n"
                                   "Content-Type: text/plain; charset=utf-8\r\n\r\n")
                        .arg(i);
        for (int line = 0; line < kLinesAsked; ++line) {
            for (int w = 0; w < 9; ++w)
                m += kVocabulary.at(rng.bounded(int(kVocabulary.size()))) + QLatin1Char(' ');
            m += QStringLiteral("\r\n");
        }
        answers.push_back(m.toUtf8());
    }
    return answers;
}

// The state objects the classifier writes to, with no view over them, and
// no fetch worker.
struct NullWindows : classify::FetchWorkerPort {
    ViewStates views;
    bool fetchWorkerRunning() const override { return false; }
    void postRequest(WorkerRequest, const QString &) override {}
};

struct Setup {
    AppText app;
    WinMainModel wm;
    AppSettings settings;
    NullWindows windows;
    std::vector<platform::MailMessage> messages;
    std::vector<bool> base64;
    bool fromCorpus = false;

    Setup()
    {
        app.CreerEncodTab();
        app.CreerEncodPopup();
        app.CreerTabCodes();
        wm.dates.init();
        wm.dates.CreerTabDecHor();

        std::vector<QByteArray> answers = bench::corpusAnswers();
        fromCorpus = !answers.empty();
        if (!fromCorpus)
            answers = madeAnswers();
        for (int i = 0; i < kMessages; ++i) {
            messages.push_back(platform::MailMessage::parse(answers[std::size_t(i) % answers.size()]));
            base64.push_back(PlainTextIsBase64(messages.back()));
        }

        QRandomGenerator rng(2024);
        for (int k = 0; k < kWordsPerList; ++k) {
            // A few words of each list from the messages' own words.
            wm.DicoBloquer << (k % 400 == 0 ? kVocabulary.at(rng.bounded(int(kVocabulary.size()))) : randomWord(rng));
            wm.DicoPasser << (k % 500 == 0 ? kVocabulary.at(rng.bounded(int(kVocabulary.size())))
                                           : randomWord(rng) + QStringLiteral("@example.net"));
        }
        wm.CheckBoxVerifDest = true;
        ParamCpte account;
        // The corpus writes to many addresses of these domains.
        account.UserEmail = QStringLiteral("@example.com @news.example.org @shop.example.de @boutique.example.fr "
                                           "@mail.example.net marie.durand@example.net");
        wm.accounts.append(account);
    }

    // The row of message i, as the session's row builder makes it.
    void addRow(int i, EmailRecord record)
    {
        MessageList &list = wm.ListBoxMessages;
        const int row = list.addRow();
        list.setCell(row, MsgCol::No, QString::number(i + 1));
        list.setCell(row, MsgCol::De, QString::fromLatin1(messages[std::size_t(i)].header("From")));
        list.setCell(row, MsgCol::Objet, QString::fromLatin1(messages[std::size_t(i)].header("Subject")));
        list.setCell(row, MsgCol::IndexCpte, QStringLiteral("0"));
        list.appendRecord(std::move(record));
    }
};

// The resources folder is found through the application object.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_verdict_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

void BM_RecordAndVerdict(benchmark::State &state)
{
    ensureApplication();
    static Setup s;
    if (s.app.Ascii.isEmpty() || s.app.EncodFich.size() <= 25) {
        state.SkipWithError("code table or encoding list missing");
        return;
    }
    int beeps = 0;
    const platform::BeepHandler previous = platform::setBeepHandler([&beeps] { ++beeps; });
    const platform::TextEncoding mailEncoding = platform::encodingUtf16();

    classify::Classifier classifier(s.wm, s.settings, s.windows.views, s.windows);
    const auto c0 = Clock::now();
    classifier.words();
    const double compileMs = micros(c0, Clock::now()) / 1000.0;

    std::vector<double> record(kMessages, 1e30), verdict(kMessages, 1e30), display(kMessages, 1e30);
    int codes[3] = {0, 0, 0};
    for (auto _ : state) {
        s.wm.ListBoxMessages.removeAllRows();
        s.wm.ListBoxMessages.clearRecords();
        codes[0] = codes[1] = codes[2] = 0;
        for (int i = 0; i < kMessages; ++i) {
            const auto t0 = Clock::now();
            EmailRecord r = CreerTabEmail(s.messages[std::size_t(i)], s.base64[std::size_t(i)], kLinesAsked, s.app,
                                          mailEncoding, s.wm.dates);
            const auto t1 = Clock::now();
            s.addRow(i, std::move(r));
            const auto t2 = Clock::now();
            const int code = classifier.isSpam(i, false, false, false);
            const auto t3 = Clock::now();
            classifier.isSpam(i, true, false, false);
            const auto t4 = Clock::now();
            ++codes[code];
            record[std::size_t(i)] = std::min(record[std::size_t(i)], micros(t0, t1));
            verdict[std::size_t(i)] = std::min(verdict[std::size_t(i)], micros(t2, t3));
            display[std::size_t(i)] = std::min(display[std::size_t(i)], micros(t3, t4));
        }
    }
    platform::setBeepHandler(previous);

    std::vector<double> both(kMessages);
    for (int i = 0; i < kMessages; ++i)
        both[std::size_t(i)] = record[std::size_t(i)] + verdict[std::size_t(i)];
    state.counters["corpus"] = s.fromCorpus ? 1 : 0;
    state.counters["verdict_median_us"] = percentile(verdict, 1, 2);
    state.counters["verdict_p90_us"] = percentile(verdict, 9, 10);
    state.counters["verdict_max_us"] = percentile(verdict, 1, 1);
    state.counters["record_median_us"] = percentile(record, 1, 2);
    state.counters["both_median_us"] = percentile(both, 1, 2);
    state.counters["both_p90_us"] = percentile(both, 9, 10);
    state.counters["both_max_us"] = percentile(both, 1, 1);
    state.counters["display_median_us"] = percentile(display, 1, 2);
    state.counters["compile_ms"] = compileMs;
    state.counters["spam"] = codes[0];
    state.counters["inco"] = codes[1];
    state.counters["connu"] = codes[2];
    state.counters["beeps"] = beeps;
}
BENCHMARK(BM_RecordAndVerdict)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatcherBuild(benchmark::State &state)
{
    const int n = int(state.range(0));
    QRandomGenerator rng(77);
    QStringList block, pass;
    for (int k = 0; k < n; ++k) {
        block << randomWord(rng);
        pass << randomWord(rng) + QStringLiteral("@example.net");
    }
    // As at an edit of a list: the new matcher is built while the one it
    // replaces still lives.
    classify::WordMatcher current(block, pass);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state)
        current = classify::WordMatcher(block, pass);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    state.counters["fresh_pages"] = benchmark::Counter(double(after.ru_minflt - before.ru_minflt),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MatcherBuild)->Arg(500)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
