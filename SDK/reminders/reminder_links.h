// ReminderLinks: what a reminder module holds of the rest of the system while it runs: the
// kernel, the timer and speech modules, its own expiry event, and its subscriptions to the
// kernel's events, with the id of "Timer.Expire" kept current.
#pragma once

#include "SDK/reminders/kernel_links.h"
#include "interfaces/kernel.h"
#include "interfaces/speech.h"
#include "interfaces/timer.h"

namespace zoraz::reminders {

class ReminderLinks {
public:
    ReminderLinks() = default;
    ReminderLinks(const ReminderLinks&) = delete;
    ReminderLinks& operator=(const ReminderLinks&) = delete;

    // Keeps the kernel (from here on IsOpen, even when a later step fails), finds or loads the
    // timer and speech modules, registers `ownEvent` and looks "Timer.Expire" up. The first
    // failing step's result; a speech module that cannot be had is no failure (Speech() is
    // then null and reminders are only shown).
    HRESULT Open(IZorazKernel* kernel, const char* ownEvent);

    // Subscribes `self` (the module's identity) to the kernel's events and its base events.
    HRESULT Subscribe(IUnknown* self);

    // Unsubscribes, unregisters the module's own event and lets go of the kernel and modules.
    void Close();

    bool IsOpen() const { return static_cast<bool>(kernel_); }
    IZorazTimer* Timer() const { return timer_.Get(); }
    IZorazSpeech* Speech() const { return speech_.Get(); }

    // True when the kernel event `id` is "Timer.Expire".
    bool IsTimerExpire(LONG id) const { return timerExpireId_ != 0 && id == timerExpireId_; }

    // Follow "Timer.Expire" being registered again or removed (the base events).
    void OnNewEvent(const char* name);
    void OnRemoveEvent(const char* name);

private:
    ComPtr<IZorazKernel> kernel_;
    ComPtr<IZorazTimer> timer_;
    ComPtr<IZorazSpeech> speech_;
    LONG ownEventId_ = 0;
    LONG timerExpireId_ = 0;
    EventConnection eventSink_;
    EventConnection baseSink_;
};

}  // namespace zoraz::reminders
