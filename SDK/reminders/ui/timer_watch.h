// TimerWatch: a page's subscription to the timer module's "Timer.New", "Timer.Remove" and
// "Timer.Change", so its timer list stays current while it is shown.
#pragma once

#include <functional>

#include "SDK/reminders/kernel_links.h"
#include "SDK/reminders/sink_relay.h"

namespace zoraz::reminders {

class TimerWatch {
public:
    struct Handlers {
        std::function<void(ULONG id)> added;
        std::function<void(ULONG id)> removed;
        std::function<void(ULONG id)> changed;
    };

    TimerWatch() = default;
    ~TimerWatch() { Stop(); }
    TimerWatch(const TimerWatch&) = delete;
    TimerWatch& operator=(const TimerWatch&) = delete;

    // Connects a sink to the kernel and looks the three events up.
    HRESULT Start(IZorazKernel* kernel, Handlers handlers);
    void Stop();

private:
    void OnEvent(LONG id, LONG param);

    Handlers handlers_;
    ComPtr<EventSinkRelay> relay_;
    EventConnection connection_;
    LONG newId_ = 0;
    LONG removeId_ = 0;
    LONG changeId_ = 0;
};

}  // namespace zoraz::reminders
