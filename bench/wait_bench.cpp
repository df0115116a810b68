// How close to their deadline the waits of the jobs end, on the real event
// loop: a worker's sleep, and the request timer through which a worker asks
// the main thread for something. Both are part of the pacing of every
// message fetched (two requests and a 60 ms sleep each), so any lateness is
// added to the fetch, message after message.
//
// Each measure repeats one wait and gives, in microseconds past the
// deadline, the median and the largest lateness, and the number of waits that
// ended early (before the deadline; must be 0). The plain event-loop timer
// (Qt's precise timer, which the waits used before) is measured beside them
// for comparison.
#include "BenchSupport.h"
#include "jobs/RealEngine.h"
#include "platform/Scheduler.h"
#include "platform/Worker.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

using bench::Clock;
using bench::micros;
using bench::percentile;

namespace {

void processUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs, once per iteration, a worker whose body awaits wait() and measures
// how long that took; returns the lengths in microseconds.
std::vector<double> timeWorkerWait(benchmark::State &state,
                                   const std::function<platform::Task<>(platform::Worker &)> &wait,
                                   platform::Worker **running = nullptr)
{
    double lengthUs = 0;
    platform::Worker *self = nullptr;
    platform::Worker w(
        QStringLiteral("bench"),
        [&]() -> platform::Task<> {
            const Clock::time_point start = Clock::now();
            co_await wait(*self);
            lengthUs = micros(start, Clock::now());
        },
        {});
    self = &w;
    // The engine resumes the worker of the running job: let that be this one.
    platform::Worker *previous = running ? std::exchange(*running, &w) : nullptr;
    std::vector<double> lengths;
    for (auto _ : state) {
        w.start();
        processUntil([&] { return !w.isAlive(); });
        lengths.push_back(lengthUs);
        state.SetIterationTime(lengthUs / 1e6);
    }
    if (running)
        *running = previous;
    return lengths;
}

// Sets the counters from the waits' measured lengths and the asked length.
void report(benchmark::State &state, const std::vector<double> &lengthsUs, int ms)
{
    std::vector<double> late;
    int early = 0;
    for (double us : lengthsUs) {
        late.push_back(us - 1000.0 * ms);
        if (late.back() < 0)
            ++early;
    }
    state.counters["late_median_us"] = percentile(late, 1, 2);
    state.counters["late_p90_us"] = percentile(late, 9, 10);
    state.counters["late_max_us"] = percentile(late, 1, 1);
    state.counters["early"] = early;
}

// One scheduled call of ms milliseconds, from the scheduling to the call.
void measureCall(benchmark::State &state,
                 const std::function<void(int, std::function<void()>)> &schedule)
{
    const int ms = int(state.range(0));
    std::vector<double> lengths;
    for (auto _ : state) {
        bool done = false;
        Clock::time_point end;
        const Clock::time_point start = Clock::now();
        schedule(ms, [&] {
            end = Clock::now();
            done = true;
        });
        processUntil([&] { return done; });
        lengths.push_back(micros(start, end));
        state.SetIterationTime(lengths.back() / 1e6);
    }
    report(state, lengths, ms);
}

void BM_EventLoopTimer(benchmark::State &state)
{
    measureCall(state, [](int ms, std::function<void()> fn) { platform::scheduler().after(ms, std::move(fn)); });
}

void BM_ExactTimer(benchmark::State &state)
{
    measureCall(state,
                [](int ms, std::function<void()> fn) { platform::scheduler().afterExactly(ms, std::move(fn)); });
}

// A worker's sleep, from inside its body.
void BM_WorkerSleep(benchmark::State &state)
{
    const int ms = int(state.range(0));
    const auto lengths = timeWorkerWait(state, [ms](platform::Worker &w) -> platform::Task<> { co_await w.sleep(ms); });
    report(state, lengths, ms);
}

// The engine's request timer as a job's worker waits for it: from the
// request to the worker going on after it was performed (so the hop back to
// the worker is included), with the product's pacing.
void BM_RequestTimer(benchmark::State &state)
{
    const engine::Pacing pacing = engine::Pacing::product();
    enginetest::RealEngine e(pacing);
    engine::EngineState &st = e.engine.state();
    const auto lengths = timeWorkerWait(
        state,
        [&st](platform::Worker &w) -> platform::Task<> {
            co_await st.TimerThr.request(w, int(engine::Request::Status), QStringLiteral("Status"));
        },
        &st.ThreadRelMess);
    report(state, lengths, pacing.requestTimerMs);
}

BENCHMARK(BM_EventLoopTimer)->Arg(1)->Arg(60)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactTimer)->Arg(1)->Arg(60)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerSleep)->Arg(1)->Arg(10)->Arg(60)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestTimer)->Iterations(500)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
