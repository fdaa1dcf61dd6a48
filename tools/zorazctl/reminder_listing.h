// How zorazctl's reminder listings (pills, appointments) describe the timers they name.
#pragma once

#include <string>

#include "interfaces/timer.h"

namespace zorazctl {

// "timer 3: next 2025-06-07 08:00:00, every 1 day, 2 of 3 recurrences left, 2 references",
// or "timer 3: not in the timer list" when `timer` (may be null) is absent.
std::string DescribeTimer(ULONG id, IZorazTimer* timer);

// A whole number of seconds in the largest unit that fits: "90 s", "2 hours", "1 day".
std::string DescribeSeconds(ULONGLONG seconds);

}  // namespace zorazctl
