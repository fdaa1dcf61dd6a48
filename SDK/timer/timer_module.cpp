// The timer module object.
#include "SDK/timer/timer_module.h"

#include <algorithm>
#include <new>

#include "SDK/timer/timer_enum.h"
#include "SDK/timer/timer_settings.h"
#include "framework/module_helpers.h"
#include "interfaces/event_names.h"
#include "interfaces/module_names.h"
#include "platform/clock/local_time.h"

namespace zoraz::timer {
namespace {

constexpr uint64_t kEnableDelayMs = 1000;
// Ids are unsigned 32-bit and never reused; the last one is never handed out, so NextID
// cannot wrap round to 0, the mark of a free slot.
constexpr ULONG kLastId = 0xFFFFFFFEu;

}  // namespace

TimerModule::TimerModule() : wakeup_(std::make_unique<zoraz::clock::WakeupTimer>([this] { OnWakeup(); })) {}
TimerModule::~TimerModule() = default;

HRESULT TimerModule::Initialize(IZorazKernel* kernel)
{
    if (kernel == nullptr)
        return E_POINTER;
    kernel_ = ComPtr<IZorazKernel>::Share(kernel);
    nextId_ = 1;
    list_.Load({});
    fired_.Clear();

    HRESULT hr = RegisterEvents();
    if (FAILED(hr)) {
        UnregisterEvents();
        kernel_.Reset();
        return hr;
    }

    TimerSettings settings;
    try {
        settings = LoadTimerSettings();
        list_.Load(std::move(settings.timers));
    } catch (const std::bad_alloc&) {
        UnregisterEvents();
        kernel_.Reset();
        return E_OUTOFMEMORY;
    }
    enabled_ = settings.enabled;
    // A stale or missing NextID must not hand out an id that a stored timer already has.
    ULONG highest = 0;
    for (ULONG id : list_.LiveIds())
        highest = std::max(highest, id);
    nextId_ = std::max<ULONG>({settings.nextId, highest < kLastId ? highest + 1 : kLastId + 1, 1});

    live_ = true;
    if (enabled_)
        SchedulingPass();
    return S_OK;
}

HRESULT TimerModule::Terminate()
{
    live_ = false;
    UnregisterEvents();
    kernel_.Reset();
    wakeup_->Stop();
    if (list_.Compact())
        SaveTimerSettings({nextId_, enabled_, list_.LiveRecords()});
    list_.Load({});
    fired_.Clear();
    return S_OK;
}

HRESULT TimerModule::RegisterEvents()
{
    // Registration order is part of the kernel's event table order.
    struct Entry {
        const char* name;
        LONG* id;
    };
    const Entry events[] = {
        {kEventTimerExpire, &expireEvent_},
        {kEventTimerNew, &newEvent_},
        {kEventTimerRemove, &removeEvent_},
        {kEventTimerChange, &changeEvent_},
    };
    for (const Entry& e : events) {
        HRESULT hr = kernel_->RegisterEvent(e.name, e.id, nullptr);
        if (FAILED(hr)) {
            *e.id = 0;
            return hr;
        }
    }
    return S_OK;
}

void TimerModule::UnregisterEvents()
{
    for (LONG* id : {&expireEvent_, &newEvent_, &removeEvent_, &changeEvent_}) {
        if (*id != 0 && kernel_)
            kernel_->UnregisterEvent(*id);
        *id = 0;
    }
}

void TimerModule::Raise(LONG eventId, ULONG timerId)
{
    if (kernel_ && eventId != 0)
        kernel_->FireEvent(eventId, static_cast<LONG_PTR>(timerId));
}

HRESULT TimerModule::GetClassID(CLSID* clsid)
{
    return zoraz::CopyClassId(CLSID_Timer, clsid);
}

HRESULT TimerModule::GetName(char* buffer, int size)
{
    return zoraz::CopyModuleName(kModuleNameTimer, buffer, size);
}

HRESULT TimerModule::SetEnabled(BOOL on)
{
    enabled_ = on != FALSE;
    Store();
    if (enabled_ && live_)
        wakeup_->Start(kEnableDelayMs);
    else
        wakeup_->Stop();
    return S_OK;
}

HRESULT TimerModule::IsEnabled()
{
    return enabled_ ? S_OK : S_FALSE;
}

HRESULT TimerModule::GetTimerCount(ULONG* count)
{
    if (count == nullptr)
        return E_POINTER;
    *count = static_cast<ULONG>(list_.LiveCount());
    return S_OK;
}

HRESULT TimerModule::EnumTimers(IEnumZorazTimers** e)
{
    if (e == nullptr)
        return E_POINTER;
    *e = nullptr;
    if (!list_.Compact())
        return E_OUTOFMEMORY;
    try {
        return TimerEnum::Create(list_.LiveRecords(), e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TimerModule::AddTimer(TimerRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    if (long slot = list_.Find(record->id); slot >= 0) {
        // A re-add of a live timer takes the caller's record as it stands.
        list_.Slot(static_cast<size_t>(slot)) = *record;
        fired_.Forget(record->id);
        Store();
        return S_OK;
    }
    if (nextId_ > kLastId)
        return E_FAIL;  // every id has been used
    long slot = list_.Allocate();
    if (slot < 0)
        return E_OUTOFMEMORY;
    TimerRecord& stored = list_.Slot(static_cast<size_t>(slot));
    stored = *record;
    stored.id = nextId_++;
    stored.remaining = record->stopAfter;
    stored.references = 1;
    list_.Occupied();
    record->id = stored.id;
    record->references = 1;
    const ULONG id = stored.id;
    // Stored before anyone hears of it, so no list that refers to it is on disk before it is.
    Store();

    ComPtr<TimerModule> self = ComPtr<TimerModule>::Share(this);  // listeners may remove the module
    Raise(newEvent_, id);
    if (enabled_)
        SchedulingPass();
    return S_OK;
}

HRESULT TimerModule::AddRefTimer(ULONG id)
{
    long slot = list_.Find(id);
    if (slot < 0)
        return E_FAIL;
    ++list_.Slot(static_cast<size_t>(slot)).references;
    Store();
    return S_OK;
}

HRESULT TimerModule::ChangeTimer(TimerRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    long slot = list_.Find(record->id);
    if (slot < 0)
        return E_FAIL;
    record->remaining = record->stopAfter;
    list_.Slot(static_cast<size_t>(slot)) = *record;
    fired_.Forget(record->id);  // a changed timer may fire again, even at the same time
    Store();

    ComPtr<TimerModule> self = ComPtr<TimerModule>::Share(this);
    Raise(changeEvent_, record->id);
    if (enabled_)
        SchedulingPass();
    return S_OK;
}

HRESULT TimerModule::ReleaseTimer(ULONG id)
{
    long slot = list_.Find(id);
    if (slot < 0)
        return E_FAIL;
    TimerRecord& stored = list_.Slot(static_cast<size_t>(slot));
    // A record stored with no holders at all goes with this release rather than wrap round.
    if (stored.references > 1) {
        --stored.references;
        Store();
        return S_OK;
    }
    stored.references = 0;
    list_.Free(static_cast<size_t>(slot));
    fired_.Forget(id);
    Store();
    ComPtr<TimerModule> self = ComPtr<TimerModule>::Share(this);
    Raise(removeEvent_, id);
    return S_OK;
}

HRESULT TimerModule::GetTimer(TimerRecord* record)
{
    if (record == nullptr)
        return E_POINTER;
    long slot = list_.Find(record->id);
    if (slot < 0)
        return E_FAIL;
    *record = list_.Slot(static_cast<size_t>(slot));
    return S_OK;
}

HRESULT TimerModule::GetPages(CAUUID* pages)
{
    return zoraz::ReturnPages(pages, {&CLSID_TmrPropPage1});
}

void TimerModule::SchedulingPass()
{
    if (!live_)
        return;
    if (inPass_) {
        passRequested_ = true;
        return;
    }
    ComPtr<TimerModule> self = ComPtr<TimerModule>::Share(this);  // listeners may remove the module
    inPass_ = true;
    PassResult result;
    do {
        passRequested_ = false;
        result = RunSchedulingPass(list_, zoraz::clock::NowTicks(), fired_,
                                   [this](ULONG id) { Raise(expireEvent_, id); });
    } while (passRequested_ && enabled_);
    inPass_ = false;
    Store();  // fired timers moved on, or were spent; missed ones were caught up
    if (result.found && enabled_ && live_)
        wakeup_->Start(WakeupDelayMs(result.best));
    else
        wakeup_->Stop();
}

void TimerModule::Store()
{
    if (live_)
        StoreTimerSettings({nextId_, enabled_, list_.LiveRecords()});
}

void TimerModule::OnWakeup()
{
    if (enabled_ && live_)
        SchedulingPass();
}

}  // namespace zoraz::timer
