// The kernel's enumerators: loaded and installed modules, events, connections, connection points,
// each the runtime's one Enumerator with this interface's traits.
//
// IEnumModules and IEnumZorazEvents move all or nothing (a refused Next reports 0 fetched);
// IEnumConnections and IEnumConnectionPoints move up to the count and count any copy a success.
#pragma once

#include <array>
#include <cstring>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "platform/com/connection.h"
#include "platform/com/enumerator.h"

namespace zoraz::kernel {

// One module record as the snapshot keeps it: the name, and the module (loaded lists, with a
// reference held by the snapshot) or the class id (installed lists).
struct ModuleItem {
    std::array<char, 256> name{};
    ComPtr<IModule> module;
    CLSID clsid = GUID_NULL;
};

struct ConnectionItem {
    ComPtr<IUnknown> sink;
    DWORD cookie = 0;
};

// Each copy-out that hands an interface pointer to the caller adds the caller's reference.
struct ModuleRecordTraits {
    using Interface = IEnumModules;
    using Item = ModuleItem;
    using Record = ModuleRecord;
    // The kernel, kept alive while a snapshot of its loaded modules is out.
    using Hold = ComPtr<IUnknown>;
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::AllOrNothing, true};
    static HRESULT CopyOut(const ModuleItem& item, ModuleRecord* record)
    {
        std::memset(record, 0, sizeof *record);
        std::memcpy(record->name, item.name.data(), sizeof record->name);
        record->name[sizeof record->name - 1] = '\0';
        if (item.module)
            item.module.CopyTo(&record->module);
        else
            record->clsid = item.clsid;
        return S_OK;
    }
    static void Free(ModuleRecord* record)
    {
        if (record->module)
            record->module->Release();
    }
};

struct EventRecordTraits {
    using Interface = IEnumZorazEvents;
    using Item = EventRecord;
    using Record = EventRecord;
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::AllOrNothing, true};
    static HRESULT CopyOut(const EventRecord& item, EventRecord* record)
    {
        *record = item;
        return S_OK;
    }
    static void Free(EventRecord*) {}
};

struct ConnectionTraits {
    using Interface = IEnumConnections;
    using Item = ConnectionItem;
    using Record = CONNECTDATA;
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::UpTo, false, true};
    static HRESULT CopyOut(const ConnectionItem& item, CONNECTDATA* record)
    {
        item.sink.CopyTo(&record->pUnk);
        record->dwCookie = item.cookie;
        return S_OK;
    }
    static void Free(CONNECTDATA* record)
    {
        if (record->pUnk)
            record->pUnk->Release();
    }
};

struct ConnectionPointTraits {
    using Interface = IEnumConnectionPoints;
    using Item = ComPtr<IConnectionPoint>;
    using Record = IConnectionPoint*;
    static constexpr zoraz::com::EnumRules kRules = {zoraz::com::EnumMove::UpTo, false, true};
    static HRESULT CopyOut(const ComPtr<IConnectionPoint>& item, IConnectionPoint** record)
    {
        return item.CopyTo(record);
    }
    static void Free(IConnectionPoint** record)
    {
        if (*record)
            (*record)->Release();
    }
};

using ModuleEnum = zoraz::com::Enumerator<ModuleRecordTraits, zoraz::ComObject>;
using EventEnum = zoraz::com::Enumerator<EventRecordTraits, zoraz::ComObject>;
using ConnectionEnum = zoraz::com::Enumerator<ConnectionTraits, zoraz::ComObject>;
using ConnectionPointEnum = zoraz::com::Enumerator<ConnectionPointTraits, zoraz::ComObject>;

}  // namespace zoraz::kernel
