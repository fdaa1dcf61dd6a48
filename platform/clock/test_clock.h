// The test seam of the local clock: while a test clock is set, NowTicks reports it and every
// WakeupTimer started runs on it instead of on real time, so a test moves time forward and the
// wake-ups that come due run, each at its own time, without any real waiting.
//
//   zoraz::clock::ScopedTestClock clock(start);     // time stands at `start`
//   ...                                              // load modules, add timers
//   clock.Advance(35 * kTicksPerSecond);             // runs every wake-up due on the way
#pragma once

#include <cstdint>
#include <vector>

#include "platform/clock/local_time.h"

namespace zoraz::clock {

// Sets the test clock to `ticks` (local time); it stands still until advanced or set again.
void SetTestClock(int64_t ticks);
void SetTestClock(const SYSTEMTIME& time);
// Back to real time. Wake-ups started on the test clock are dropped.
void ClearTestClock();
bool TestClockActive();

// Moves the test clock forward by `ticks`. Each WakeupTimer that comes due on the way runs on
// the calling thread, in order of its due time, with the clock showing that time; wake-ups they
// start are honoured too when they fall within the step. Returns how many ran.
int AdvanceTestClock(int64_t ticks);

// The due times of the wake-up timers running on the test clock, earliest first.
std::vector<int64_t> PendingTestWakeups();

class ScopedTestClock {
public:
    explicit ScopedTestClock(int64_t ticks) { SetTestClock(ticks); }
    explicit ScopedTestClock(const SYSTEMTIME& time) { SetTestClock(time); }
    ~ScopedTestClock() { ClearTestClock(); }
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;

    int Advance(int64_t ticks) { return AdvanceTestClock(ticks); }
    int64_t Now() const { return NowTicks(); }
};

}  // namespace zoraz::clock
