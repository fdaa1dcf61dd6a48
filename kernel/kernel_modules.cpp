// The kernel's module registry: loading, removing, finding and listing modules.
#include <memory>
#include <new>

#include "interfaces/event_names.h"
#include "kernel/enumerators.h"
#include "kernel/installed_modules.h"
#include "kernel/kernel.h"
#include "platform/com/runtime.h"
#include "platform/com/taskmem.h"

namespace zoraz::kernel {
namespace {

// Frees memory that COM hands to the caller, such as the arrays GetPages fills and those allocated
// here with CoTaskMemAlloc.
struct TaskMemFree {
    void operator()(void* p) const { CoTaskMemFree(p); }
};
template <class T>
using TaskMemPtr = std::unique_ptr<T, TaskMemFree>;

// The page class ids of one module, appended to `ids`; a module without pages adds none.
void AppendPages(IModule* module, std::vector<GUID>* ids)
{
    ComPtr<ISpecifyPropertyPages> specify;
    if (FAILED(module->QueryInterface(IID_ISpecifyPropertyPages, specify.PutVoid())) || !specify)
        return;
    CAUUID pages{0, nullptr};
    if (FAILED(specify->GetPages(&pages)))
        return;
    // The page array belongs to the caller; taking it here frees it on return, also when insert
    // throws std::bad_alloc.
    TaskMemPtr<GUID> owned(pages.pElems);
    if (owned)
        ids->insert(ids->end(), owned.get(), owned.get() + pages.cElems);
}

}  // namespace

// Walks a snapshot, since GetClassID calls out of the kernel; a module whose GetClassID fails
// never matches.
ComPtr<IModule> Kernel::FindModule(REFCLSID clsid, bool includeRemoving)
{
    for (const ComPtr<IModule>& module : modules_.Loaded()) {
        if (!includeRemoving && modules_.IsRemoving(module.Get()))
            continue;
        CLSID reported = GUID_NULL;
        if (SUCCEEDED(module->GetClassID(&reported)) && reported == clsid)
            return module;
    }
    return nullptr;
}

HRESULT Kernel::AddModule(REFCLSID clsid)
{
    ComPtr<IUnknown> self = ComPtr<IUnknown>::Share(Identity());
    try {
        // A loaded module of this class makes the call succeed without a second instance; one
        // under removal does not count, so a fresh instance is loaded.
        if (FindModule(clsid, false))
            return S_OK;

        ComPtr<IModule> module;
        HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IModule, module.PutVoid());
        if (FAILED(hr))
            return hr;
        // A successful creation that yields no pointer is treated as a missing interface.
        if (!module)
            return E_NOINTERFACE;
        // Stored before Initialize, so the module can already find itself, or be removed, from
        // inside Initialize.
        modules_.Store(module);

        // `module` holds a reference of its own from here on: whatever Initialize, Terminate or
        // a subscriber does to the slots, the module lives until this call is done with it.
        hr = module->Initialize(this);
        if (FAILED(hr)) {
            // A removal from inside Initialize has already terminated it.
            if (modules_.Contains(module.Get())) {
                module->Terminate();
                modules_.Take(module.Get());
            }
            return hr;
        }
        // Not announced when it was removed during Initialize; hr may be any success code the
        // module returned.
        if (modules_.Contains(module.Get()))
            FireEvent(kEventIdBaseNewModule, reinterpret_cast<LONG_PTR>(module.Get()));
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::RemoveModule(REFCLSID clsid)
{
    ComPtr<IUnknown> self = ComPtr<IUnknown>::Share(Identity());
    try {
        // A module already under removal is not found, so a second removal of it returns E_FAIL.
        ComPtr<IModule> module = FindModule(clsid, false);
        if (!module)
            return E_FAIL;
        // Announced while still loaded and whole; marked so that a subscriber cannot start a
        // second removal of it, and so that AddModule meanwhile loads a fresh instance.
        modules_.SetRemoving(module.Get(), true);
        FireEvent(kEventIdBaseRemoveModule, reinterpret_cast<LONG_PTR>(module.Get()));
        // Terminate runs while the module still holds its slot; only then is the slot cleared.
        module->Terminate();
        modules_.Take(module.Get());
        return S_OK;  // `module` releases the last kernel-held reference here
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::EnumModules(IEnumModules** e)
{
    if (e == nullptr)
        return E_POINTER;
    *e = nullptr;
    try {
        std::vector<ComPtr<IModule>> loaded = modules_.Loaded();
        std::vector<ModuleItem> items(loaded.size());
        for (size_t i = 0; i < loaded.size(); ++i) {
            items[i].module = loaded[i];
            // GetName's result is not checked; the last byte is forced to a terminator so the name
            // ends in one even when the module fills the whole buffer.
            loaded[i]->GetName(items[i].name.data(), static_cast<int>(items[i].name.size()));
            items[i].name.back() = '\0';
        }
        // The kernel is passed as owner, so the enumerator and its clones keep it alive while they
        // hold module references.
        return ModuleEnum::Create(std::move(items), e, ComPtr<IUnknown>::Share(Identity()));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::EnumInstalledModules(IEnumModules** e)
{
    if (e == nullptr)
        return E_POINTER;
    *e = nullptr;
    try {
        std::vector<ModuleItem> items;
        HRESULT hr = ReadInstalledModules(&items);
        if (FAILED(hr))
            return hr;
        // No owner is passed: these records come from the registry.
        return ModuleEnum::Create(std::move(items), e);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::FindModuleInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    try {
        HRESULT hr = E_NOINTERFACE;
        // The first module that hands back a non-null pointer wins; otherwise the last failure is
        // returned, or E_NOINTERFACE when there are no modules or the last call succeeded with
        // null.
        for (const ComPtr<IModule>& module : modules_.Loaded()) {
            hr = module->QueryInterface(iid, out);
            if (SUCCEEDED(hr) && *out != nullptr)
                return hr;
            *out = nullptr;
        }
        return FAILED(hr) ? hr : E_NOINTERFACE;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::GetModule(REFCLSID clsid, IModule** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    try {
        // Unlike AddModule and RemoveModule, a module under removal is still returned here.
        ComPtr<IModule> module = FindModule(clsid, true);
        if (!module)
            return E_FAIL;
        *out = module.Detach();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::GetPropertyPages(CAUUID* pages, IUnknown*** objects, ULONG* objectCount)
{
    if (pages == nullptr || objects == nullptr || objectCount == nullptr)
        return E_POINTER;
    // All outputs are cleared first, so every failure leaves them empty.
    pages->cElems = 0;
    pages->pElems = nullptr;
    *objects = nullptr;
    *objectCount = 0;
    try {
        std::vector<ComPtr<IModule>> loaded = modules_.Loaded();
        std::vector<GUID> ids;
        for (const ComPtr<IModule>& module : loaded)
            AppendPages(module.Get(), &ids);

        // Every module, then the kernel itself, each with a reference for the caller.
        const size_t count = loaded.size() + 1;
        TaskMemPtr<IUnknown*> objectArray(static_cast<IUnknown**>(CoTaskMemAlloc(count * sizeof(IUnknown*))));
        TaskMemPtr<GUID> pageArray;
        if (!ids.empty())
            pageArray.reset(static_cast<GUID*>(CoTaskMemAlloc(ids.size() * sizeof(GUID))));
        // Either allocation failing returns here; the owning pointers free whatever was allocated,
        // and nothing has been detached yet.
        if (!objectArray || (!ids.empty() && !pageArray))
            return E_OUTOFMEMORY;

        // Detach moves each snapshot reference into the array, so the caller owns one per module.
        for (size_t i = 0; i < loaded.size(); ++i)
            objectArray.get()[i] = loaded[i].Detach();
        Identity()->AddRef();
        objectArray.get()[loaded.size()] = Identity();
        std::copy(ids.begin(), ids.end(), pageArray.get());

        pages->cElems = static_cast<ULONG>(ids.size());
        pages->pElems = pageArray.release();
        *objects = objectArray.release();
        *objectCount = static_cast<ULONG>(count);
        // S_FALSE says no module has pages; the objects are returned either way.
        return ids.empty() ? S_FALSE : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace zoraz::kernel
