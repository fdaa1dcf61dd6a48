// A reminder module's links to the kernel, the timer and speech modules and the kernel's events.
#include "SDK/reminders/reminder_links.h"

#include <cstring>

#include "interfaces/event_names.h"
#include "interfaces/ids.h"

namespace zoraz::reminders {

HRESULT ReminderLinks::Open(IZorazKernel* kernel, const char* ownEvent)
{
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    HRESULT hr = FindOrLoadModule(kernel, CLSID_Timer, &timer_);
    if (FAILED(hr))
        return hr;
    // Without the speech module the reminders are still shown on screen: a machine without
    // the voice must not lose its medication and appointment reminders altogether.
    if (FAILED(FindOrLoadModule(kernel, CLSID_TextToSpeech, &speech_)))
        speech_.Reset();
    hr = kernel->RegisterEvent(ownEvent, &ownEventId_, nullptr);
    if (FAILED(hr))
        return hr;
    return kernel->GetEventId(kEventTimerExpire, &timerExpireId_, nullptr);
}

HRESULT ReminderLinks::Subscribe(IUnknown* self)
{
    HRESULT hr = eventSink_.Connect(kernel_.Get(), IID_IZorazEventSink, self);
    if (FAILED(hr))
        return hr;
    return baseSink_.Connect(kernel_.Get(), IID_IZorazBaseEvents, self);
}

void ReminderLinks::Close()
{
    eventSink_.Disconnect();
    baseSink_.Disconnect();
    if (kernel_ && ownEventId_ != 0)
        kernel_->UnregisterEvent(ownEventId_);
    ownEventId_ = 0;
    timerExpireId_ = 0;
    kernel_.Reset();
    timer_.Reset();
    speech_.Reset();
}

void ReminderLinks::OnNewEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = LookUpEventId(kernel_.Get(), kEventTimerExpire);
}

void ReminderLinks::OnRemoveEvent(const char* name)
{
    if (name != nullptr && std::strcmp(name, kEventTimerExpire) == 0)
        timerExpireId_ = 0;
}

}  // namespace zoraz::reminders
