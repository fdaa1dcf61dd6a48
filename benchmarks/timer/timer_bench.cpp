// A scheduling pass over 1,000 timers: the pass alone (steady state, and with every timer to
// catch up, some a year behind), and through the real module, where ChangeTimer raises
// "Timer.Change" and runs a pass.
#include <benchmark/benchmark.h>

#include "SDK/timer/scheduling.h"
#include "interfaces/kernel.h"
#include "interfaces/timer.h"
#include "platform/clock/local_time.h"
#include "platform/clock/test_clock.h"
#include "platform/com/comptr.h"
#include "platform/com/runtime.h"
#include "tests/support/test_env.h"

namespace {

using zoraz::clock::kTicksPerSecond;
// The number of timers in each list, and the item count reported per iteration.
constexpr int kTimers = 1000;

// Converts a fixed wall-clock start to ticks, so every benchmark and every Make call share one
// "now".
int64_t Start()
{
    int64_t ticks = 0;
    zoraz::clock::SystemTimeToTicks({2026, 3, 0, 10, 9, 0, 0, 0}, &ticks);
    return ticks;
}

// Timer i: one-shots and recurring ones, spread from `behind` in the past to hours ahead.
TimerRecord Make(int i, int64_t now, int64_t behind)
{
    TimerRecord r{};
    // Every third timer is in the past by `behind` plus i seconds. The others are 3600 + i seconds
    // ahead. With i = 3 and one day behind, the timer is 86403 s back; with i = 1, it is 3601 s
    // ahead.
    const int64_t offset = (i % 3 == 0) ? -behind - i * kTicksPerSecond : (3600 + i) * kTicksPerSecond;
    zoraz::clock::TicksToSystemTime(now + offset, &r.nextExpiry);
    // Even timers recur every 1 to 60 seconds (i = 58 gives 59 s). Odd timers fire once.
    r.period = (i % 2 == 0) ? (1 + i % 60) * kTicksPerSecond : 0;
    // Every fourth timer stops after 100 firings, and `remaining` starts at that count.
    r.stopAfter = (i % 4 == 0) ? 100 : 0;
    r.remaining = r.stopAfter;
    r.references = 1;
    // Ids start at 1, so no timer gets id 0.
    r.id = static_cast<ULONG>(i + 1);
    return r;
}

zoraz::timer::TimerList MakeList(int64_t now, int64_t behind)
{
    std::vector<TimerRecord> records;
    for (int i = 0; i < kTimers; ++i)
        records.push_back(Make(i, now, behind));
    zoraz::timer::TimerList list;
    list.Load(std::move(records));
    return list;
}

void BM_PassSteadyState(benchmark::State& state)
{
    const int64_t now = Start();
    zoraz::timer::TimerList list = MakeList(now, 3600 * kTicksPerSecond);
    zoraz::timer::FiredExpiries fired;
    // One untimed pass catches up the timers that are an hour behind. The timed passes then start
    // from the state that pass leaves.
    zoraz::timer::RunSchedulingPass(list, now, fired, [](ULONG) {});  // catch up once
    for (auto _ : state) {
        zoraz::timer::PassResult result = zoraz::timer::RunSchedulingPass(list, now, fired, [](ULONG) {});
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_PassSteadyState);

void BM_PassWithCatchUp(benchmark::State& state)
{
    const int64_t now = Start();
    // Converts days to ticks. An argument of 0 leaves the past timers just i seconds behind.
    const int64_t behind = state.range(0) * 24 * 3600 * kTicksPerSecond;
    const zoraz::timer::TimerList original = MakeList(now, behind);
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made with timing paused, so every timed pass starts from the same overdue
        // list rather than one already caught up.
        zoraz::timer::TimerList list = original;
        zoraz::timer::FiredExpiries fired;
        state.ResumeTiming();
        zoraz::timer::PassResult result = zoraz::timer::RunSchedulingPass(list, now, fired, [](ULONG) {});
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_PassWithCatchUp)->Arg(0)->Arg(1)->Arg(365)->ArgName("days_behind");

void BM_ChangeTimerThroughTheModule(benchmark::State& state)
{
    zoraz::test::TestEnvironment env;
    // The module's clock is pinned to the same start that the records are built from.
    zoraz::clock::ScopedTestClock clock(Start());
    ComPtr<IZorazKernel> kernel;
    ComPtr<IZorazTimer> timer;
    if (zoraz::test::RegisterServer("Hubcore.so") != S_OK || zoraz::test::RegisterServer("Ticklet.so") != S_OK ||
        FAILED(CoCreateInstance(CLSID_ZorazKernel, nullptr, CLSCTX_INPROC_SERVER, IID_IZorazKernel, kernel.PutVoid())) ||
        FAILED(kernel->AddModule(CLSID_Timer)) || FAILED(kernel->FindModuleInterface(IID_IZorazTimer, timer.PutVoid()))) {
        state.SkipWithError("timer module not available");
        return;
    }
    for (int i = 0; i < kTimers; ++i) {
        TimerRecord r = Make(i, Start(), 3600 * kTicksPerSecond);
        r.id = 0;
        timer->AddTimer(&r);
    }
    TimerRecord changed{};
    // Fetches the record with id 500 once. The same record is then passed to ChangeTimer on every
    // iteration.
    changed.id = kTimers / 2;
    timer->GetTimer(&changed);
    for (auto _ : state)
        benchmark::DoNotOptimize(timer->ChangeTimer(&changed));
    // Each ChangeTimer runs a pass over all the timers, so each iteration counts kTimers items.
    state.SetItemsProcessed(state.iterations() * kTimers);
    timer.Reset();
    kernel->RemoveModule(CLSID_Timer);
}
BENCHMARK(BM_ChangeTimerThroughTheModule);

}  // namespace
