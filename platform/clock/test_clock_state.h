// The shared state behind the test clock and the wake-up timers that run on it.
#pragma once

#include <cstdint>

namespace zoraz::clock {
class WakeupTimer;
}

namespace zoraz::clock::detail {

// True, with the test time, while a test clock is set.
bool TestNow(int64_t* ticks);

// Wake-up timers running on the test clock: each is registered with its due time while active.
void ScheduleTestWakeup(WakeupTimer* timer, int64_t dueTicks);
void CancelTestWakeup(WakeupTimer* timer);
bool TestWakeupActive(const WakeupTimer* timer);

// Runs a timer's wake-up; defined beside the timer.
void Wake(WakeupTimer* timer);

}  // namespace zoraz::clock::detail
