// The text decoding of one fetched message, over a corpus of TOP answers
// (bench/corpus, made by tools/gen_bench_corpus.py): the steps the message
// record and the session take per message through the code tables, namely
// the encoded-word openings, the HTML clean-up and the decoding of entities
// (and, in header values, of quoted-printable codes). Parsing the MIME
// structure, taking off the transfer encodings and reading the charsets are
// set-up, not timed.
//
// Counters: the median, 90th percentile and largest time per message, each
// message timed alone and the best of the runs kept.
#include "BenchSupport.h"
#include "mailtext/AppText.h"
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

struct Part {
    bool present = false;
    bool base64 = false;
    // The text as the record hands it on: its transfer encoding off, read in
    // its charset, line ends made LF (blanks in the HTML).
    QString text;
};

struct Message {
    QString from; // header values
    QString subject;
    QString to;
    QString cc;
    Part plain;
    Part html;
};

Part preparePart(const platform::MailPart &p, bool html)
{
    Part out;
    out.present = p.present;
    if (!p.present)
        return out;
    out.base64 = p.transferEncoding.trimmed().compare("base64", Qt::CaseInsensitive) == 0;
    platform::TextEncoding enc = platform::encodingForLabel(QString::fromLatin1(p.charset));
    if (enc.isNull())
        enc = platform::encodingForLabel(u"windows-1252");
    out.text = enc.decode(p.decodedContent());
    out.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.text.replace(u'\r', u'\n');
    if (html)
        out.text.replace(u'\n', u' ');
    return out;
}

std::vector<Message> loadCorpus()
{
    std::vector<Message> corpus;
    for (const QByteArray &bytes : bench::corpusAnswers()) {
        const platform::MailMessage m = platform::MailMessage::parse(bytes);
        Message msg;
        msg.from = QString::fromLatin1(m.header("From"));
        msg.subject = QString::fromLatin1(m.header("Subject"));
        msg.to = QString::fromLatin1(m.header("To"));
        msg.cc = QString::fromLatin1(m.header("Cc"));
        msg.plain = preparePart(m.plainPart(), false);
        msg.html = preparePart(m.htmlPart(), true);
        corpus.push_back(std::move(msg));
    }
    return corpus;
}

// What one message costs: every text the record and the session decode.
void decodeMessage(const AppText &app, const Message &m)
{
    for (const QString &field : {m.from, m.subject, m.to, m.cc})
        benchmark::DoNotOptimize(app.DecodeTexte(AppText::NettoieIso(field), 5));
    if (m.html.present) {
        const QString t = AppText::NettoieHtml(AppText::NettoieIso(m.html.text), false, false);
        benchmark::DoNotOptimize(app.DecodeTexte(t, 1));
    }
    if (m.plain.present && !m.plain.base64) {
        const QString t = AppText::NettoieIso(AppText::NettoieHtml(m.plain.text, false, true));
        benchmark::DoNotOptimize(app.DecodeTexte(t, 1));
    }
}

const AppText &codeTables()
{
    static AppText *app = [] {
        auto *a = new AppText;
        a->CreerTabCodes();
        return a;
    }();
    return *app;
}

void BM_MessageDecoding(benchmark::State &state)
{
    const AppText &app = codeTables();
    const std::vector<Message> corpus = loadCorpus();
    if (corpus.size() < 200 || app.Ascii.isEmpty()) {
        state.SkipWithError("corpus or code table missing");
        return;
    }
    std::vector<double> best(corpus.size(), 1e30);
    for (auto _ : state) {
        for (std::size_t i = 0; i < corpus.size(); ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            decodeMessage(app, corpus[i]);
            const auto t1 = std::chrono::steady_clock::now();
            best[i] = std::min(best[i], std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    }
    std::vector<double> sorted = best;
    std::sort(sorted.begin(), sorted.end());
    state.counters["messages"] = double(corpus.size());
    state.counters["median_us"] = sorted[sorted.size() / 2];
    state.counters["p90_us"] = sorted[sorted.size() * 9 / 10];
    state.counters["max_us"] = sorted.back();
    state.SetItemsProcessed(state.iterations() * qint64(corpus.size()));
}
BENCHMARK(BM_MessageDecoding)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same work stage by stage, over the whole corpus: where the time goes.
enum Stage { Fields, HtmlIso, HtmlClean, HtmlDecode, Plain };

void BM_Stage(benchmark::State &state)
{
    const AppText &app = codeTables();
    const std::vector<Message> corpus = loadCorpus();
    // Each stage's input, as the stage before it leaves it.
    std::vector<QString> htmlIn, htmlCleanIn, htmlDecodeIn;
    for (const Message &m : corpus) {
        if (!m.html.present)
            continue;
        htmlIn.push_back(m.html.text);
        htmlCleanIn.push_back(AppText::NettoieIso(m.html.text));
        htmlDecodeIn.push_back(AppText::NettoieHtml(htmlCleanIn.back(), false, false));
    }
    const auto stage = Stage(state.range(0));
    for (auto _ : state) {
        switch (stage) {
        case Fields:
            for (const Message &m : corpus) {
                for (const QString &field : {m.from, m.subject, m.to, m.cc})
                    benchmark::DoNotOptimize(app.DecodeTexte(AppText::NettoieIso(field), 5));
            }
            break;
        case HtmlIso:
            for (const QString &t : htmlIn)
                benchmark::DoNotOptimize(AppText::NettoieIso(t));
            break;
        case HtmlClean:
            for (const QString &t : htmlCleanIn)
                benchmark::DoNotOptimize(AppText::NettoieHtml(t, false, false));
            break;
        case HtmlDecode:
            for (const QString &t : htmlDecodeIn)
                benchmark::DoNotOptimize(app.DecodeTexte(t, 1));
            break;
        case Plain:
            for (const Message &m : corpus)
                if (m.plain.present && !m.plain.base64)
                    benchmark::DoNotOptimize(
                        app.DecodeTexte(AppText::NettoieIso(AppText::NettoieHtml(m.plain.text, false, true)), 1));
            break;
        }
    }
    state.counters["per_message"] =
        benchmark::Counter(double(corpus.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Stage)->ArgName("stage")->DenseRange(Fields, Plain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
