// The kernel's enumerators: loaded and installed modules, events, connections, connection points.
#pragma once

#include <array>

#include "interfaces/kernel.h"
#include "kernel/snapshot_enum.h"
#include "platform/com/connection.h"

namespace hubcore {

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
void CopyModuleRecord(const ModuleItem& item, ModuleRecord* record);
void CopyEventRecord(const EventRecord& item, EventRecord* record);
void CopyConnection(const ConnectionItem& item, CONNECTDATA* record);
void CopyConnectionPoint(const ComPtr<IConnectionPoint>& item, IConnectionPoint** record);

using ModuleEnum = WholeEnum<IEnumModules, ModuleRecord, ModuleItem, &CopyModuleRecord>;
using EventEnum = WholeEnum<IEnumZorazEvents, EventRecord, EventRecord, &CopyEventRecord>;
using ConnectionEnum = PartialEnum<IEnumConnections, CONNECTDATA, ConnectionItem, &CopyConnection>;
using ConnectionPointEnum =
    PartialEnum<IEnumConnectionPoints, IConnectionPoint*, ComPtr<IConnectionPoint>, &CopyConnectionPoint>;

}  // namespace hubcore
