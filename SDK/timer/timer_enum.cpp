// The timer snapshot enumerator.
#include "SDK/timer/timer_enum.h"

#include <algorithm>

#include "framework/server.h"

namespace ticklet {

TimerEnum::TimerEnum(std::vector<TimerRecord> records, size_t position)
    : records_(std::move(records)), position_(position)
{
    zoraz::server::Lock(true);  // the server stays loaded while a snapshot is out
}

TimerEnum::~TimerEnum()
{
    // Pairs with the constructor's lock, one per enumerator, clones included.
    zoraz::server::Lock(false);
}

HRESULT TimerEnum::Reset()
{
    position_ = 0;
    return S_OK;
}

HRESULT TimerEnum::Skip(ULONG count)
{
    // When Fits refuses the count, the position stays where it was.
    if (!Fits(count))
        return S_FALSE;
    position_ += count;
    return S_OK;
}

HRESULT TimerEnum::Next(ULONG count, TimerRecord* records, ULONG* fetched)
{
    // Pointers are checked before the count, so a null pointer gives E_POINTER even when the count
    // would be refused.
    if (records == nullptr || fetched == nullptr)
        return E_POINTER;
    if (!Fits(count))
        return S_FALSE;
    std::copy_n(records_.begin() + static_cast<ptrdiff_t>(position_), count, records);
    position_ += count;
    *fetched = count;
    return S_OK;
}

HRESULT TimerEnum::Clone(IEnumZorazTimers** e)
{
    if (e == nullptr)
        return E_POINTER;
    *e = nullptr;
    // The clone starts at this enumerator's position.
    ComPtr<TimerEnum> copy;
    try {
        copy = Make(records_, position_);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (!copy)
        return E_OUTOFMEMORY;
    *e = copy.Detach();
    return S_OK;
}

}  // namespace ticklet
