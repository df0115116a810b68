// Building the record of a fetched message, over the corpus of TOP answers in
// bench/corpus (made by tools/gen_bench_corpus.py), taken in turn until at
// least 1,000 records have been built per run. Parsing the answer belongs to
// the POP3 side and is timed apart.
//
// Counters: the median, 90th percentile and largest time per record, each
// record timed alone and the best of the runs kept; the median parse time,
// and that of GMime's bare parse of the same answers;
// the beeps the invalid-byte clean-up would have sounded.
#include "BenchSupport.h"
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"
#include "mailtext/MessageRecord.h"
#include "platform/Beep.h"
#include "platform/GMimeSupport.h"
#include "platform/MailMessage.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using bench::Clock;
using bench::micros;
using bench::percentile;

namespace {

constexpr std::size_t kRecords = 1000;
constexpr int kLinesAsked = 200;

using bench::Tables;

// GMime's own parse of an answer, as the message parse starts, and nothing
// taken from it: what no parse can go below.
double bareGMimeParseUs(const QByteArray &answer)
{
    using platform::gmime::GObjectPtr;
    platform::gmime::ensureInit();
    const auto t0 = Clock::now();
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(answer.constData(), size_t(answer.size())));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    benchmark::DoNotOptimize(message.get());
    return micros(t0, Clock::now());
}

void BM_BuildRecord(benchmark::State &state)
{
    static const Tables tables;
    const std::vector<QByteArray> answers = bench::corpusAnswers();
    if (answers.empty() || tables.app.Ascii.isEmpty() || tables.app.EncodFich.size() <= 25) {
        state.SkipWithError("corpus, code table or encoding list missing");
        return;
    }
    int beeps = 0;
    const platform::BeepHandler previous = platform::setBeepHandler([&beeps] { ++beeps; });

    const std::size_t count = std::max(kRecords, answers.size());
    std::vector<platform::MailMessage> messages;
    std::vector<bool> base64;
    std::vector<double> parse(count, 1e30);
    std::vector<double> bareParse(count, 1e30);
    for (std::size_t i = 0; i < count; ++i) {
        const QByteArray &answer = answers[i % answers.size()];
        // The best of three, each way, taken in turn.
        for (int round = 0; round < 3; ++round) {
            bareParse[i] = std::min(bareParse[i], bareGMimeParseUs(answer));
            const auto t0 = Clock::now();
            platform::MailMessage message = platform::MailMessage::parse(answer);
            parse[i] = std::min(parse[i], micros(t0, Clock::now()));
            if (round == 0)
                messages.push_back(std::move(message));
        }
        base64.push_back(PlainTextIsBase64(messages.back()));
    }

    const platform::TextEncoding mailEncoding = platform::encodingUtf16();
    std::vector<double> best(count, 1e30);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto t0 = Clock::now();
            EmailRecord r = CreerTabEmail(messages[i], base64[i], kLinesAsked, tables.app, mailEncoding, tables.dates);
            const auto t1 = Clock::now();
            benchmark::DoNotOptimize(r);
            best[i] = std::min(best[i], micros(t0, t1));
        }
    }
    platform::setBeepHandler(previous);

    state.counters["records"] = double(count);
    state.counters["median_us"] = percentile(best, 1, 2);
    state.counters["p90_us"] = percentile(best, 9, 10);
    state.counters["max_us"] = percentile(best, 1, 1);
    state.counters["parse_median_us"] = percentile(parse, 1, 2);
    state.counters["bare_parse_median_us"] = percentile(bareParse, 1, 2);
    state.counters["beeps"] = double(beeps);
    state.SetItemsProcessed(state.iterations() * qint64(count));
}
BENCHMARK(BM_BuildRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
