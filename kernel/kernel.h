// The kernel object: module registry and event bus behind IZorazKernel, and the container of
// the two connection points through which events are delivered.
#pragma once

#include <string>

#include "framework/com_object.h"
#include "interfaces/kernel.h"
#include "kernel/connection_point.h"
#include "kernel/event_table.h"
#include "kernel/module_slots.h"

namespace zoraz::kernel {

// Everything runs on the apartment thread, so nothing here locks. What has to be safe instead
// is re-entrancy: every call out of the kernel (a module's Initialize or Terminate, a sink's
// callback) may call back in, add or remove modules, register events and subscribe or
// unsubscribe. So the kernel walks snapshots that hold their own references, never keeps a
// pointer or index into its tables across a call out, and holds a reference on itself while it
// calls out, in case the callee drops the last outside reference.
class Kernel final : public zoraz::ComObject<Kernel, IZorazKernel, IConnectionPointContainer> {
public:
    Kernel();

    // The class table's creator.
    static HRESULT Create(REFIID iid, void** out);

    // Module registry.
    HRESULT AddModule(REFCLSID clsid) override;
    HRESULT RemoveModule(REFCLSID clsid) override;
    HRESULT EnumModules(IEnumModules** e) override;
    HRESULT EnumInstalledModules(IEnumModules** e) override;
    HRESULT FindModuleInterface(REFIID iid, void** out) override;
    HRESULT GetModule(REFCLSID clsid, IModule** out) override;
    HRESULT GetPropertyPages(CAUUID* pages, IUnknown*** objects, ULONG* objectCount) override;

    // Event bus.
    HRESULT RegisterEvent(const char* name, LONG* id, LONG* endId) override;
    HRESULT UnregisterEvent(LONG id) override;
    HRESULT GetEventId(const char* name, LONG* id, LONG* endId) override;
    HRESULT GetEventName(LONG id, char** name) override;
    HRESULT FireEvent(LONG id, LONG_PTR param) override;
    HRESULT EnumEvents(IEnumZorazEvents** e) override;

    // IConnectionPointContainer.
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;

private:
    ~Kernel() override;

    // The loaded module that reports `clsid`, in slot order, or null. Modules being removed are
    // skipped unless `includeRemoving`.
    ComPtr<IModule> FindModule(REFCLSID clsid, bool includeRemoving);

    ModuleSlots modules_;
    EventTable events_;
    ConnectionPoint basePoint_;  // IZorazBaseEvents
    ConnectionPoint sinkPoint_;  // IZorazEventSink
};

}  // namespace zoraz::kernel
