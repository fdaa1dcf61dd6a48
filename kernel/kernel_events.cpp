// The kernel's event table behind IZorazKernel: registering, removing, looking up, listing.
#include <new>
#include <string>

#include "interfaces/event_names.h"
#include "kernel/enumerators.h"
#include "kernel/kernel.h"
#include "platform/com/taskmem.h"

namespace zoraz::kernel {
namespace {

// A leading "+" or "-" asks for the id or the end id of a paired event.
bool HasLookupPrefix(const char* name) { return name[0] == '+' || name[0] == '-'; }

}  // namespace

HRESULT Kernel::RegisterEvent(const char* name, LONG* id, LONG* endId)
{
    if (name == nullptr || id == nullptr)
        return E_POINTER;
    *id = 0;
    if (endId != nullptr)
        *endId = 0;
    // Such a name could never be looked up as itself: the prefix belongs to lookups.
    if (HasLookupPrefix(name))
        return E_INVALIDARG;
    ComPtr<IUnknown> self = ComPtr<IUnknown>::Share(Identity());
    try {
        // Subscribers get a copy that stays valid whatever they do to the table meanwhile.
        const std::string announced(name);
        HRESULT hr = events_.Add(announced, endId != nullptr, id, endId);
        if (FAILED(hr))
            return hr;
        FireEvent(kEventIdBaseNewEvent, reinterpret_cast<LONG_PTR>(announced.c_str()));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::UnregisterEvent(LONG id)
{
    ComPtr<IUnknown> self = ComPtr<IUnknown>::Share(Identity());
    try {
        const EventEntry* entry = events_.FindById(id);
        if (entry == nullptr)
            return E_FAIL;
        // The base events belong to the kernel: without them nobody could look them up.
        if (EventTable::IsBaseId(entry->id))
            return E_INVALIDARG;
        // Announced while the event still exists. The entry is found again afterwards by its
        // id, which no other registration can ever have: a subscriber may have grown the table
        // or removed this very event meanwhile.
        const std::string announced = entry->name;
        const LONG registrationId = entry->id;
        FireEvent(kEventIdBaseRemoveEvent, reinterpret_cast<LONG_PTR>(announced.c_str()));
        events_.Remove(registrationId);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::GetEventId(const char* name, LONG* id, LONG* endId)
{
    if (id == nullptr)
        return E_POINTER;
    *id = 0;
    if (name == nullptr)
        return E_INVALIDARG;
    const char prefix = HasLookupPrefix(name) ? name[0] : '\0';
    const EventEntry* entry = events_.FindByName(prefix ? name + 1 : name);
    if (entry == nullptr)
        return E_FAIL;
    if (prefix == '+') {
        *id = entry->id;
    } else if (prefix == '-') {
        *id = entry->endId;
    } else {
        *id = entry->id;
        if (endId != nullptr)
            *endId = entry->endId;
    }
    return S_OK;
}

HRESULT Kernel::GetEventName(LONG id, char** name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = nullptr;
    try {
        const EventEntry* entry = events_.FindById(id);
        if (entry == nullptr)
            return E_FAIL;
        std::string text = !entry->Paired() ? entry->name
                           : id == entry->id ? "+" + entry->name
                                             : "-" + entry->name;
        *name = CoTaskStrDup(text);
        return *name ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::EnumEvents(IEnumZorazEvents** e)
{
    if (e == nullptr)
        return E_POINTER;
    *e = nullptr;
    try {
        return EventEnum::Create(events_.Records(), e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace zoraz::kernel
