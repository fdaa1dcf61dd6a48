// The scheduling pass: catches missed occurrences up, fires the timers that are due, and finds
// the nearest future expiry for the wake-up. Pure logic over a TimerList and a given "now".
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "SDK/timer/timer_list.h"

namespace zoraz::timer {

// A timer is due within one second on either side of now.
inline constexpr int64_t kDueWindow = 10'000'000;
// The wake-up comes this long before the nearest expiry; the due window fires it then.
inline constexpr uint64_t kWakeupLeadMs = 1000;

// Catch-up of one record whose expiry `*t` lies `*d` ticks from now: when it is in the past and
// the timer recurs with recurrences left, moves it on by whole periods until it is no longer in
// the past or its limited recurrences are used up, each missed occurrence costing one. Computed
// in one step however many periods were missed. Returns false, changing nothing, when the
// result would lie beyond the last representable time.
bool CatchUp(TimerRecord& record, int64_t* t, int64_t* d);

inline bool IsDue(int64_t d)
{
    return d >= -kDueWindow && d < kDueWindow;
}

// The expiry each timer last fired at, so that a timer left in the list after it is spent (it
// keeps its expiry) does not fire again when another pass comes within its due window.
class FiredExpiries {
public:
    bool AlreadyFired(ULONG id, int64_t expiry) const;
    void Remember(ULONG id, int64_t expiry) { fired_[id] = expiry; }
    void Forget(ULONG id) { fired_.erase(id); }
    void Clear() { fired_.clear(); }

private:
    std::map<ULONG, int64_t> fired_;
};

struct PassResult {
    bool found = false;  // a future expiry exists
    int64_t best = 0;    // ticks from now to the nearest one
};

// Raises "Timer.Expire" for `id`. Listeners run inside and may add, change or release timers.
using ExpireFn = std::function<void(ULONG id)>;

// One scheduling pass over `list` at `now`.
PassResult RunSchedulingPass(TimerList& list, int64_t now, FiredExpiries& fired, const ExpireFn& expire);

// The wake-up delay for a pass result: a second before the nearest expiry, never negative.
uint64_t WakeupDelayMs(int64_t best);

}  // namespace zoraz::timer
