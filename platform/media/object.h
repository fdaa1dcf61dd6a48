// Internal: the layer's objects on the runtime's object core (they are not counted as a server's
// live objects: the servers that use them hold them), and the way back from an interface to the
// implementation behind it.
#pragma once

#include "platform/com/unknown_impl.h"

namespace zoraz::media {

// An implementation's own identity, reachable from any of its interfaces through QueryInterface
// with this IID (no reference added): lets the layer find its objects behind an interface.
inline constexpr IID IID_MediaImpl = {0x1425D251, 0x8C95, 0x4CA6, {0xBF, 0x6D, 0xA6, 0x16, 0x45, 0xA2, 0x8C, 0x7B}};

// Base of every implementation object (gives dynamic_cast a common root).
class ImplBase {
protected:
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

// The object core over the listed interfaces (the first is the identity), answering
// IID_MediaImpl too. Derived also derives from ImplBase and may define
// `void* QueryMore(REFIID)` (public).
template <class Derived, class First, class... Rest>
class Object : public zoraz::com::UnknownImpl<Derived, First, Rest...> {
    using Core = zoraz::com::UnknownImpl<Derived, First, Rest...>;

public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out != nullptr && iid == IID_MediaImpl) {
            *out = static_cast<ImplBase*>(static_cast<Derived*>(this));
            return S_OK;
        }
        return Core::QueryInterface(iid, out);
    }

protected:
    Object() = default;
    ~Object() override = default;
};

}  // namespace zoraz::media
