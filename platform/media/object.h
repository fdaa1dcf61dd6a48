// Internal: reference counting written once for the layer's objects (they are not counted as a
// server's live objects: the servers that use them hold them).
#pragma once

#include <atomic>
#include <new>

#include "platform/com/comptr.h"

namespace media {

// An implementation's own identity, reachable from any of its interfaces through QueryInterface
// with this IID (no reference added): lets the layer find its objects behind an interface.
inline constexpr IID IID_MediaImpl = {0x1425D251, 0x8C95, 0x4CA6, {0xBF, 0x6D, 0xA6, 0x16, 0x45, 0xA2, 0x8C, 0x7B}};

// Base of every implementation object (gives dynamic_cast a common root).
class ImplBase {
public:
    virtual ~ImplBase() = default;
};

// The implementation object behind `unknown`, or null when it is not one of ours of type T.
template <class T>
T* ImplOf(IUnknown* unknown)
{
    if (unknown == nullptr)
        return nullptr;
    void* impl = nullptr;
    if (FAILED(unknown->QueryInterface(IID_MediaImpl, &impl)) || impl == nullptr)
        return nullptr;
    return dynamic_cast<T*>(static_cast<ImplBase*>(impl));
}

// Reference count plus QueryInterface over the listed interfaces; the first is the identity.
// Derived also derives from ImplBase and may define `void* QueryMore(REFIID)` (public).
template <class Derived, class First, class... Rest>
class Object : public First, public Rest... {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_MediaImpl) {
            *out = static_cast<ImplBase*>(static_cast<Derived*>(this));
            return S_OK;
        }
        void* found = nullptr;
        if (iid == IID_IUnknown || iid == IidOf<First>)
            found = static_cast<First*>(this);
        ((found = found ? found : (iid == IidOf<Rest> ? static_cast<Rest*>(this) : nullptr)), ...);
        if (found == nullptr)
            found = static_cast<Derived*>(this)->QueryMore(iid);
        if (found == nullptr)
            return E_NOINTERFACE;
        AddRef();
        *out = found;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override
    {
        LONG left = --refs_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return static_cast<ULONG>(left);
    }

    template <class... Args>
    static ComPtr<Derived> Make(Args&&... args)
    {
        return ComPtr<Derived>::Adopt(new (std::nothrow) Derived(std::forward<Args>(args)...));
    }

    // Extra interfaces answered conditionally; null when none.
    void* QueryMore(REFIID) { return nullptr; }

protected:
    Object() = default;
    ~Object() = default;

private:
    std::atomic<LONG> refs_{1};
};

}  // namespace media
