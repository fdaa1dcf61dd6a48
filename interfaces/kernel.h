// The kernel's interfaces: IZorazKernel (module registry and event bus), its two enumerators and
// records, and the two outgoing interfaces through which it delivers events.
#pragma once

#include <cstddef>

#include "interfaces/ids.h"
#include "interfaces/module.h"
#include "platform/com/propertypage.h"
#include "platform/com/unknown.h"

struct IEnumModules;
struct IEnumZorazEvents;

// One module as IEnumModules hands it out. Loaded-module lists (EnumModules) carry the module
// pointer, of which the receiver owns one reference; installed-module lists
// (EnumInstalledModules) carry the class id. Fixed at 272 bytes: the name, then 16 bytes that
// hold either a class id or, in their first 8, the pointer.
struct ModuleRecord {
    char name[256];  // zero-terminated module name
    union {
        CLSID clsid;      // installed-module lists
        IModule* module;  // loaded-module lists; the rest of the 16 bytes is zero
    };
};
static_assert(sizeof(ModuleRecord) == 272);
static_assert(offsetof(ModuleRecord, clsid) == 256);
static_assert(offsetof(ModuleRecord, module) == 256);

// One registered event as IEnumZorazEvents hands it out: 136 bytes.
struct EventRecord {
    char16_t name[64];  // UTF-16, at most 63 characters and the terminator
    LONG id;            // the event's id
    LONG endId;         // the end id of a paired event; equal to id for a single event
};
static_assert(sizeof(EventRecord) == 136);
static_assert(offsetof(EventRecord, id) == 128);
static_assert(offsetof(EventRecord, endId) == 132);

// Implemented by the kernel; called by the main program and by every module.
//
// The kernel object also answers IConnectionPointContainer with two connection points, one for
// IZorazBaseEvents and one for IZorazEventSink: subscribers Advise their sinks there.
struct IZorazKernel : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IZorazKernel);

    // --- Module registry -------------------------------------------------------------------

    // Slot 3. Creates the module `clsid` asking for IModule, keeps it in a module slot, calls its
    // Initialize and announces it to IZorazBaseEvents subscribers. S_OK also when the module is
    // loaded already; otherwise the result of creation or of Initialize.
    virtual HRESULT AddModule(REFCLSID clsid) = 0;

    // Slot 4. Calls the module's Terminate and drops it. E_FAIL when it is not loaded.
    virtual HRESULT RemoveModule(REFCLSID clsid) = 0;

    // Slot 5. A snapshot of the loaded modules, in slot order; records carry module pointers.
    virtual HRESULT EnumModules(IEnumModules** e) = 0;

    // Slot 6. A snapshot of the installed modules; records carry class ids. E_FAIL when the
    // installed-module list cannot be opened.
    virtual HRESULT EnumInstalledModules(IEnumModules** e) = 0;

    // Slot 7. The interface `iid` of the first loaded module, in slot order, that answers it, with
    // one reference. E_NOINTERFACE (and a null `*out`) when none does.
    virtual HRESULT FindModuleInterface(REFIID iid, void** out) = 0;

    // Slot 8. The loaded module `clsid`, with one reference. E_FAIL when it is not loaded.
    virtual HRESULT GetModule(REFCLSID clsid, IModule** out) = 0;

    // Slot 9. The settings pages of every loaded module, for one property frame: `pages` receives
    // the page class ids (a CoTaskMemAlloc array), `*objects` a CoTaskMemAlloc array of
    // `*objectCount` module objects, each with one reference. S_OK when at least one page was
    // collected, S_FALSE when none.
    virtual HRESULT GetPropertyPages(CAUUID* pages, IUnknown*** objects, ULONG* objectCount) = 0;

    // --- Event bus -------------------------------------------------------------------------

    // Slot 10. Registers the event `name` and returns its new id. When `endId` is not null the
    // event is paired: it gets a second id for its end, returned there. E_POINTER when `name` or
    // `id` is null; E_OUTOFMEMORY.
    virtual HRESULT RegisterEvent(const char* name, LONG* id, LONG* endId) = 0;

    // Slot 11. Removes the event that has `id` as its id or end id. E_FAIL when there is none.
    virtual HRESULT UnregisterEvent(LONG id) = 0;

    // Slot 12. Looks an event up by name. A leading "+" gives the id, a leading "-" the end id;
    // a plain name gives the id and, when `endId` is not null, the end id. E_INVALIDARG for a
    // null name, E_POINTER for a null `id`, E_FAIL when no such event is registered.
    virtual HRESULT GetEventId(const char* name, LONG* id, LONG* endId) = 0;

    // Slot 13. The name of the event with this id, as a CoTaskMemAlloc string the caller frees;
    // "+name" for the id and "-name" for the end id of a paired event. E_FAIL when unknown.
    virtual HRESULT GetEventName(LONG id, char** name) = 0;

    // Slot 14. Delivers the event synchronously to every subscriber, depth-first on the calling
    // thread, before returning. Ids above 0xFFFF go to IZorazEventSink (with `param` cut to 32
    // bits); the base ids 1 to 4 go to IZorazBaseEvents with `param` carrying a name or an
    // IModule pointer, hence its pointer width. OLE_E_NOCONNECTION when nobody is connected;
    // publishers usually ignore the result.
    virtual HRESULT FireEvent(LONG id, LONG_PTR param) = 0;

    // Slot 15. A snapshot of the registered events, in table order.
    virtual HRESULT EnumEvents(IEnumZorazEvents** e) = 0;

protected:
    ~IZorazKernel() = default;
};

// The kernel's snapshot of modules. Implemented by the kernel; called by the main program.
// Note the slot order: Next comes before Reset.
struct IEnumModules : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumModules);

    // Slot 3. Copies the next `count` records, all or nothing: S_FALSE and nothing copied when
    // fewer remain; E_POINTER when `records` or `fetched` is null; else `*fetched` = `count`,
    // S_OK. Each module pointer copied carries one reference for the caller.
    virtual HRESULT Next(ULONG count, ModuleRecord* records, ULONG* fetched) = 0;

    // Slot 4. Back to the first record.
    virtual HRESULT Reset() = 0;

    // Slot 5. Skips `count` records; S_FALSE, position unchanged, when fewer remain.
    virtual HRESULT Skip(ULONG count) = 0;

    // Slot 6. A new enumerator over the same records at the same position.
    virtual HRESULT Clone(IEnumModules** e) = 0;

protected:
    ~IEnumModules() = default;
};

// The kernel's snapshot of registered events. Implemented by the kernel; called by modules and
// the main program. Its slot order differs from IEnumModules: Reset first.
struct IEnumZorazEvents : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumZorazEvents);

    // Slot 3. Back to the first record.
    virtual HRESULT Reset() = 0;

    // Slot 4. Copies the next `count` records, all or nothing: S_FALSE and nothing copied when
    // fewer remain; else `*fetched` = `count`, S_OK.
    virtual HRESULT Next(ULONG count, EventRecord* records, ULONG* fetched) = 0;

    // Slot 5. Skips `count` records; S_FALSE, position unchanged, when fewer remain.
    virtual HRESULT Skip(ULONG count) = 0;

    // Slot 6. A new enumerator over the same records at the same position.
    virtual HRESULT Clone(IEnumZorazEvents** e) = 0;

protected:
    ~IEnumZorazEvents() = default;
};

// Outgoing interface of the kernel for registered events: implemented by subscribers (connected
// through the kernel's connection point), called by the kernel from FireEvent.
struct IZorazEventSink : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IZorazEventSink);

    // Slot 3. Event `id` happened; `param` is the publisher's 32-bit value (a timer id, or 0).
    // Compare `id` with the ids looked up through GetEventId. The result is ignored.
    virtual HRESULT OnEvent(LONG id, LONG param) = 0;

protected:
    ~IZorazEventSink() = default;
};

// Outgoing interface of the kernel for its own housekeeping: implemented by subscribers, called
// by the kernel. The arguments are valid only for the duration of the call; results are ignored.
struct IZorazBaseEvents : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IZorazBaseEvents);

    // Slot 3. The event `name` was registered (a good moment to look up its id).
    virtual HRESULT OnNewEvent(const char* name) = 0;

    // Slot 4. The event `name` is being removed.
    virtual HRESULT OnRemoveEvent(const char* name) = 0;

    // Slot 5. `module` was loaded and initialised.
    virtual HRESULT OnNewModule(IModule* module) = 0;

    // Slot 6. `module` is being removed.
    virtual HRESULT OnRemoveModule(IModule* module) = 0;

protected:
    ~IZorazBaseEvents() = default;
};
