// The timer module's settings under HKEY_CURRENT_USER "Software\Korvane\Timer": NextID, Enabled,
// NumTimers and the list itself in "Timers".
#pragma once

#include <vector>

#include "interfaces/timer.h"

namespace ticklet {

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

}  // namespace ticklet
