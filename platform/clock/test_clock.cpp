// The test clock and the wake-ups that run on it.
#include "platform/clock/test_clock.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/clock/test_clock_state.h"

namespace zoraz::clock {
namespace {

// One timer's wakeup on the test clock; each timer has at most one.
struct Pending {
    WakeupTimer* timer;
    int64_t due;
    uint64_t order;  // start order breaks ties
};

struct State {
    std::mutex lock;
    // Empty while no test clock is set; NowTicks then reads the real clock.
    std::optional<int64_t> now;
    std::vector<Pending> pending;
    uint64_t nextOrder = 0;
};

State& S()
{
    static State state;
    return state;
}

}  // namespace

namespace detail {

bool TestNow(int64_t* ticks)
{
    std::lock_guard<std::mutex> guard(S().lock);
    if (!S().now)
        return false;
    *ticks = *S().now;
    return true;
}

void ScheduleTestWakeup(WakeupTimer* timer, int64_t dueTicks)
{
    std::lock_guard<std::mutex> guard(S().lock);
    auto& pending = S().pending;
    // Starting a timer again replaces its earlier wakeup and gives it a new order, so it fires
    // after the others due at the same tick.
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.timer == timer; }),
                  pending.end());
    pending.push_back({timer, dueTicks, S().nextOrder++});
}

void CancelTestWakeup(WakeupTimer* timer)
{
    std::lock_guard<std::mutex> guard(S().lock);
    auto& pending = S().pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.timer == timer; }),
                  pending.end());
}

bool TestWakeupActive(const WakeupTimer* timer)
{
    std::lock_guard<std::mutex> guard(S().lock);
    return std::any_of(S().pending.begin(), S().pending.end(), [&](const Pending& p) { return p.timer == timer; });
}

}  // namespace detail

void SetTestClock(int64_t ticks)
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().now = ticks;
}

void SetTestClock(const SYSTEMTIME& time)
{
    int64_t ticks = 0;
    // A SYSTEMTIME that is out of range leaves the clock as it was.
    if (SystemTimeToTicks(time, &ticks))
        SetTestClock(ticks);
}

void ClearTestClock()
{
    std::lock_guard<std::mutex> guard(S().lock);
    S().now.reset();
    // Wakeups are dropped along with the clock, so a later SetTestClock starts with none pending.
    S().pending.clear();
}

bool TestClockActive()
{
    std::lock_guard<std::mutex> guard(S().lock);
    return S().now.has_value();
}

int AdvanceTestClock(int64_t ticks)
{
    int woken = 0;
    int64_t target = 0;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        // Without a test clock, or for a negative step, nothing moves and nothing wakes.
        if (!S().now || ticks < 0)
            return 0;
        target = *S().now + ticks;
    }
    for (;;) {
        WakeupTimer* timer = nullptr;
        {
            std::lock_guard<std::mutex> guard(S().lock);
            auto& pending = S().pending;
            // Earliest due time first, with ties broken by start order; the search is done afresh
            // each round because a woken timer may add or remove wakeups.
            auto next = std::min_element(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            // Example: now 100, step 50, wakeups at 120 and 200: the first round wakes 120 with
            // now 120, and the second stops, sets 150 and returns 1.
            if (next == pending.end() || next->due > target) {
                S().now = target;
                return woken;
            }
            timer = next->timer;
            // max keeps the clock from going back when a wakeup was already overdue.
            S().now = std::max(*S().now, next->due);
            // The entry is erased before Wake, so a timer that restarts from inside Wake keeps its
            // new entry.
            pending.erase(next);
        }
        detail::Wake(timer);  // outside the lock: it may start timers and read the clock
        ++woken;
    }
}

std::vector<int64_t> PendingTestWakeups()
{
    std::lock_guard<std::mutex> guard(S().lock);
    std::vector<int64_t> due;
    for (const Pending& p : S().pending)
        due.push_back(p.due);
    std::sort(due.begin(), due.end());
    return due;
}

}  // namespace zoraz::clock
