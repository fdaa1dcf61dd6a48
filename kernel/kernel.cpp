// The kernel object's life and its connection point container.
#include "kernel/kernel.h"

#include <new>

#include "kernel/enumerators.h"

namespace zoraz::kernel {

Kernel::Kernel()
    : basePoint_(Identity(), this, IID_IZorazBaseEvents), sinkPoint_(Identity(), this, IID_IZorazEventSink)
{
}

Kernel::~Kernel()
{
    // Subscriptions first, then every module still loaded, without Terminate: a module still
    // here has already let go of the kernel, or the kernel would not be going away.
    sinkPoint_.ReleaseAll();
    basePoint_.ReleaseAll();
    modules_.ReleaseAll();
}

HRESULT Kernel::Create(REFIID iid, void** out)
{
    try {
        ComPtr<Kernel> kernel = Make();
        if (!kernel)
            return E_OUTOFMEMORY;
        return kernel->QueryInterface(iid, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::EnumConnectionPoints(IEnumConnectionPoints** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    try {
        // The base-events point first. Each point shares the kernel's count, so the
        // enumerator keeps the kernel alive through them.
        std::vector<ComPtr<IConnectionPoint>> points{ComPtr<IConnectionPoint>::Share(&basePoint_),
                                                     ComPtr<IConnectionPoint>::Share(&sinkPoint_)};
        return ConnectionPointEnum::Create(std::move(points), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Kernel::FindConnectionPoint(REFIID iid, IConnectionPoint** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    ConnectionPoint* point = iid == IID_IZorazBaseEvents ? &basePoint_
                             : iid == IID_IZorazEventSink ? &sinkPoint_
                                                          : nullptr;
    if (point == nullptr)
        return E_NOINTERFACE;
    point->AddRef();
    *out = point;
    return S_OK;
}

}  // namespace zoraz::kernel
