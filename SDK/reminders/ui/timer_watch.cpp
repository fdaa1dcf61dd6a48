// The pages' subscription to timer list changes.
#include "SDK/reminders/ui/timer_watch.h"

#include "interfaces/event_names.h"

namespace zoraz::reminders {

HRESULT TimerWatch::Start(IZorazKernel* kernel, Handlers handlers)
{
    // Stopping first lets a second Start replace the earlier connection and handlers rather than
    // add to them.
    Stop();
    handlers_ = std::move(handlers);
    relay_ = EventSinkRelay::Make([this](LONG id, LONG param) { OnEvent(id, param); });
    if (!relay_)
        return E_OUTOFMEMORY;
    newId_ = LookUpEventId(kernel, kEventTimerNew);
    removeId_ = LookUpEventId(kernel, kEventTimerRemove);
    changeId_ = LookUpEventId(kernel, kEventTimerChange);
    // Returns the connection's result; on failure the handlers and looked-up event ids stay set.
    return connection_.Connect(kernel, IID_IZorazEventSink, relay_->Identity());
}

void TimerWatch::Stop()
{
    connection_.Disconnect();
    if (relay_)
        relay_->Clear();
    relay_.Reset();
    handlers_ = {};
}

void TimerWatch::OnEvent(LONG id, LONG param)
{
    // Event id 0 is ignored, so an event whose lookup stored 0 can never match it.
    if (id == 0)
        return;
    auto timer = static_cast<ULONG>(param);
    // At most one handler runs per event; an unset handler is skipped.
    if (id == newId_ && handlers_.added)
        handlers_.added(timer);
    else if (id == removeId_ && handlers_.removed)
        handlers_.removed(timer);
    else if (id == changeId_ && handlers_.changed)
        handlers_.changed(timer);
}

}  // namespace zoraz::reminders
