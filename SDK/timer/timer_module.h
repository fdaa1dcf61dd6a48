// TimerModule: the timer module object (IModule, IZorazTimer, ISpecifyPropertyPages). Keeps the
// timer list, raises the four timer events and runs the scheduling passes from its wake-up timer
// on the apartment thread.
#pragma once

#include <memory>

#include "SDK/timer/scheduling.h"
#include "SDK/timer/timer_list.h"
#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "interfaces/timer.h"
#include "platform/clock/wakeup_timer.h"

namespace zoraz::timer {

class TimerModule final : public zoraz::ComObject<TimerModule, IZorazTimer, zoraz::Alias<IModule, IZorazTimer>,
                                                  ISpecifyPropertyPages> {
public:
    TimerModule();

    // IModule
    HRESULT Initialize(IZorazKernel* kernel) override;
    HRESULT Terminate() override;
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT GetName(char* buffer, int size) override;

    // IZorazTimer
    HRESULT SetEnabled(BOOL on) override;
    HRESULT IsEnabled() override;
    HRESULT GetTimerCount(ULONG* count) override;
    HRESULT EnumTimers(IEnumZorazTimers** e) override;
    HRESULT AddTimer(TimerRecord* record) override;
    HRESULT AddRefTimer(ULONG id) override;
    HRESULT ChangeTimer(TimerRecord* record) override;
    HRESULT ReleaseTimer(ULONG id) override;
    HRESULT GetTimer(TimerRecord* record) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override;

private:
    ~TimerModule() override;

    HRESULT RegisterEvents();
    void UnregisterEvents();
    void Raise(LONG eventId, ULONG timerId);
    // Runs a pass, or, when called from inside one (a listener changed the list), one more
    // right after it: a nested pass would fire the timer being fired a second time.
    void SchedulingPass();
    void OnWakeup();
    // Puts the list and the settings on disk after a change, so a crash, a kill or a power cut
    // loses nothing the interface has already answered for. Only changed values are written.
    void Store();

    ComPtr<IZorazKernel> kernel_;
    LONG expireEvent_ = 0;
    LONG newEvent_ = 0;
    LONG removeEvent_ = 0;
    LONG changeEvent_ = 0;

    TimerList list_;
    ULONG nextId_ = 1;
    bool enabled_ = true;
    FiredExpiries fired_;
    std::unique_ptr<zoraz::clock::WakeupTimer> wakeup_;
    bool live_ = false;  // between Initialize and Terminate
    bool inPass_ = false;
    bool passRequested_ = false;
};

}  // namespace zoraz::timer
