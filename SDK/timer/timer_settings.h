// The timer module's settings under HKEY_CURRENT_USER "Software\Korvane\Timer": NextID, Enabled,
// NumTimers and the list itself in "Timers".
#pragma once

#include <vector>

#include "interfaces/timer.h"

namespace zoraz::timer {

struct TimerSettings {
    ULONG nextId = 1;
    bool enabled = true;
    std::vector<TimerRecord> timers;
};

// Opens the key (creating it when absent) and reads the values only when it existed, each
// keeping its default when missing. "Timers" gives the whole records it holds, at most NumTimers.
TimerSettings LoadTimerSettings();

// Writes NumTimers, Enabled, Timers and NextID, in that order. Failures are not reported: an
// unwritable key loses the changes of this run, as a missing one gives the defaults.
void SaveTimerSettings(const TimerSettings& settings);

// Writes the settings while the module runs, after each change. Each value is its own atomic
// write (an unchanged one costs none), so the order is what keeps the stored list loadable if
// the process dies between two of them: NextID first (a counter ahead of the list is harmless,
// one behind it would hand out a stored id again), then NumTimers before a longer "Timers" and
// after a shorter one, since the reader takes only the whole records present, at most
// NumTimers: either way it finds exactly the old list or exactly the new one. Enabled last.
void StoreTimerSettings(const TimerSettings& settings);

}  // namespace zoraz::timer
