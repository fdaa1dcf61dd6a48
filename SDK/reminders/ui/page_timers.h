// PageTimers: what a reminder's list page needs of the timers: the kernel and the timer module
// found among the page's objects, the watch that reports timer changes while the page is shown,
// and reading the timers for the page's list of times.
#pragma once

#include <functional>

#include "SDK/reminders/ui/timer_watch.h"
#include "interfaces/kernel.h"
#include "interfaces/timer.h"

namespace zoraz::reminders {

class PageTimers {
public:
    // Forgets the kernel and timer module found before.
    void Reset();

    // Finds the kernel and the timer module among `objects` (the first of each that answers):
    // E_NOINTERFACE when either is missing.
    HRESULT Find(ULONG count, IUnknown** objects);

    // Reports timer changes to `handlers` while the page is shown (when a kernel was found).
    void Watch(TimerWatch::Handlers handlers);
    void StopWatching() { watch_.Stop(); }

    // Calls `each` with every timer of the timer module, in its order; nothing when there is no
    // timer module or it cannot list its timers.
    void ForEach(const std::function<void(const TimerRecord&)>& each) const;

    // Reads the timer `id` into `*timer`; the timer module's error, E_UNEXPECTED without one.
    HRESULT Read(ULONG id, TimerRecord* timer) const;

private:
    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazTimer> timer_;
    TimerWatch watch_;
};

}  // namespace zoraz::reminders
