// The class factory handed out by DllGetClassObject, one per call.
#include "framework/class_table.h"

#include "framework/com_object.h"

namespace zoraz {
namespace {

class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
public:
    explicit ClassFactory(const ClassEntry& entry) : entry_(entry) {}

    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        // Objects here are never aggregated; asking for IUnknown with an outer object is
        // still served, as a plain object.
        if (outer != nullptr && iid != IID_IUnknown)
            return CLASS_E_NOAGGREGATION;
        return entry_.create(iid, out);
    }

    HRESULT LockServer(BOOL lock) override
    {
        server::Lock(lock != FALSE);
        return S_OK;
    }

private:
    ~ClassFactory() override = default;

    const ClassEntry& entry_;
};

}  // namespace

HRESULT ServerGetClassObject(const ServerInfo& info, REFCLSID clsid, REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    for (const ClassEntry& entry : info.classes) {
        if (*entry.clsid != clsid)
            continue;
        ComPtr<ClassFactory> factory = ClassFactory::Make(entry);
        if (!factory)
            return E_OUTOFMEMORY;
        return factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ServerCanUnloadNow() { return server::CanUnloadNow(); }

}  // namespace zoraz
