// The reminder pages' access to the kernel and the timer module.
#include "SDK/reminders/ui/page_timers.h"

namespace zoraz::reminders {
namespace {

// Tries each non-null object in order, stopping at the first whose QueryInterface fills `found`;
// null when none answers.
template <class T>
ComPtr<T> FirstAnswering(ULONG count, IUnknown** objects)
{
    ComPtr<T> found;
    for (ULONG i = 0; i < count && !found; ++i)
        if (objects[i] != nullptr)
            objects[i]->QueryInterface(IidOf<T>, found.PutVoid());
    return found;
}

}  // namespace

void PageTimers::Reset()
{
    kernel_.Reset();
    timer_.Reset();
}

HRESULT PageTimers::Find(ULONG count, IUnknown** objects)
{
    // Both members are overwritten on every call, so after E_NOINTERFACE the one that was found
    // stays set.
    kernel_ = FirstAnswering<IZorazKernel>(count, objects);
    timer_ = FirstAnswering<IZorazTimer>(count, objects);
    return kernel_ && timer_ ? S_OK : E_NOINTERFACE;
}

void PageTimers::Watch(TimerWatch::Handlers handlers)
{
    // The HRESULT of Start is dropped.
    if (kernel_)
        watch_.Start(kernel_.Get(), std::move(handlers));
}

void PageTimers::ForEach(const std::function<void(const TimerRecord&)>& each) const
{
    ComPtr<IEnumZorazTimers> e;
    if (!timer_ || FAILED(timer_->EnumTimers(e.Put())))
        return;
    TimerRecord timer{};
    ULONG fetched = 0;
    // The loop ends at the first result other than S_OK, S_FALSE included.
    while (e->Next(1, &timer, &fetched) == S_OK)
        each(timer);
}

HRESULT PageTimers::Read(ULONG id, TimerRecord* timer) const
{
    if (!timer_)
        return E_UNEXPECTED;
    // GetTimer takes the timer to fetch from the record's id.
    timer->id = id;
    return timer_->GetTimer(timer);
}

}  // namespace zoraz::reminders
