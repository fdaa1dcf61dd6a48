// Local wall-clock time as the system keeps it: SYSTEMTIME fields and 64-bit counts of
// 100-nanosecond ticks since 1 January 1601, the form in which times are compared and shifted.
//
// Library target `zoraz_clock`, one copy per process, so a test that sets the clock (test_clock.h)
// sets it for every module it loads.
#pragma once

#include <cstdint>

#include "platform/com/types.h"

namespace zoraz::clock {

inline constexpr int64_t kTicksPerMillisecond = 10'000;
inline constexpr int64_t kTicksPerSecond = 10'000'000;

// The local time now, or the test clock's time while one is set.
int64_t NowTicks();
SYSTEMTIME NowSystemTime();

// The tick count of `time`; false when a field is out of range (month 13, 31 April, second 60,
// ...) or the year lies outside 1601 to 30827. wDayOfWeek is not read.
bool SystemTimeToTicks(const SYSTEMTIME& time, int64_t* ticks);

// The calendar time of `ticks`, wDayOfWeek filled in; false for a negative count or one past the
// end of the year 30827.
bool TicksToSystemTime(int64_t ticks, SYSTEMTIME* time);

// The largest tick count TicksToSystemTime accepts.
int64_t MaxTicks();

}  // namespace zoraz::clock
