// ComObject: QueryInterface, AddRef and Release written once for every object of a server.
//
//   class Speech final : public zoraz::ComObject<Speech, IZorazSpeech,
//                                                zoraz::Alias<IModule, IZorazSpeech>,
//                                                ISpecifyPropertyPages> { ... };
//
// Each listed interface is inherited; Alias<Base, Via> answers Base's IID with the Via
// pointer, for interfaces that extend another (IZorazSpeech extends IModule). The first
// listed interface gives the object's identity IUnknown. Objects are counted as live server
// objects from construction to destruction and are destroyed by the last Release.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>

#include "framework/server.h"
#include "platform/com/comptr.h"

namespace zoraz {

template <class Base, class Via>
struct Alias {};

namespace detail {

template <class Entry>
struct EntryTraits {
    using Inherit = Entry;
    template <class Self>
    static void* Match(Self* self, REFIID iid)
    {
        return iid == IidOf<Entry> ? static_cast<Entry*>(self) : nullptr;
    }
};

template <class Base, class Via>
struct AliasBase {};

template <class Base, class Via>
struct EntryTraits<Alias<Base, Via>> {
    using Inherit = AliasBase<Base, Via>;
    template <class Self>
    static void* Match(Self* self, REFIID iid)
    {
        return iid == IidOf<Base> ? static_cast<Base*>(static_cast<Via*>(self)) : nullptr;
    }
};

template <class First, class... Rest>
struct FirstOf {
    using type = First;
};

}  // namespace detail

template <class Derived, class... Entries>
class ComObject : public detail::EntryTraits<Entries>::Inherit... {
    using IdentityInterface = typename detail::FirstOf<Entries...>::type;

public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        void* found = nullptr;
        if (iid == IID_IUnknown)
            found = Identity();
        else
            ((found = found ? found : detail::EntryTraits<Entries>::Match(this, iid)), ...);
        *out = found;
        if (found == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1) + 1); }

    ULONG Release() override
    {
        LONG left = refs_.fetch_sub(1) - 1;
        if (left == 0) {
            // A destructor that hands `this` around (AddRef then Release) must not delete twice.
            refs_.store(1);
            delete static_cast<Derived*>(this);
        }
        return static_cast<ULONG>(left);
    }

    // The identity IUnknown of this object (no reference added).
    IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<IdentityInterface*>(this)); }

    // Creates an object with one reference held by the returned pointer.
    template <class... Args>
    static ComPtr<Derived> Make(Args&&... args)
    {
        return ComPtr<Derived>::Adopt(new (std::nothrow) Derived(std::forward<Args>(args)...));
    }

protected:
    ComObject() { server::ObjectCreated(); }
    ~ComObject() { server::ObjectDestroyed(); }
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

private:
    std::atomic<LONG> refs_{1};
};

// Creates a Derived object and asks it for `iid`; the creator of a class table entry.
template <class Derived>
HRESULT CreateInstance(REFIID iid, void** out)
{
    ComPtr<Derived> object = Derived::Make();
    if (!object)
        return E_OUTOFMEMORY;
    return object->QueryInterface(iid, out);
}

}  // namespace zoraz
