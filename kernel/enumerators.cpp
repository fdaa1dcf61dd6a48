// How each of the kernel's enumerators copies one record out to its caller.
#include "kernel/enumerators.h"

#include <cstring>

namespace hubcore {

void CopyModuleRecord(const ModuleItem& item, ModuleRecord* record)
{
    // Zeroes the whole record, then copies the name and forces its last byte to a terminator; a
    // loaded module goes out with a reference for the caller, otherwise only the class id goes out
    // and module stays null.
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->name, item.name.data(), sizeof record->name);
    record->name[sizeof record->name - 1] = '\0';
    if (item.module) {
        item.module->AddRef();
        record->module = item.module.Get();
    } else {
        record->clsid = item.clsid;
    }
}

void CopyEventRecord(const EventRecord& item, EventRecord* record) { *record = item; }

void CopyConnection(const ConnectionItem& item, CONNECTDATA* record)
{
    record->pUnk = item.sink.Get();
    // A null sink stays null; otherwise the caller gets its own reference.
    if (record->pUnk)
        record->pUnk->AddRef();
    record->dwCookie = item.cookie;
}

void CopyConnectionPoint(const ComPtr<IConnectionPoint>& item, IConnectionPoint** record)
{
    item.CopyTo(record);
}

}  // namespace hubcore
