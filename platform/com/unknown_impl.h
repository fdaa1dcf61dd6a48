// UnknownImpl: QueryInterface, AddRef and Release written once, for every object of the system.
//
//   class Speech final : public zoraz::com::UnknownImpl<Speech, IZorazSpeech,
//                                                       zoraz::com::Alias<IModule, IZorazSpeech>> {
//       ...
//   private:
//       ~Speech() override;   // objects die through Release only
//   };
//
// Each listed interface is inherited; Alias<Base, Via> answers Base's IID with the Via
// pointer, for interfaces that extend another (IZorazSpeech extends IModule). The first listed
// interface gives the object's identity IUnknown. A class may answer more IIDs, conditionally,
// by defining `void* QueryMore(REFIID)` (public; null for "no").
//
// Reference-counted classes have no public destructor: a checked rule, since an object that
// someone deletes or puts on the stack is an object whose last Release frees it a second time.
// The destructor is reached through the virtual one declared here, so it may be private.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/com/comptr.h"

namespace zoraz::com {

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

// The count of one object: starts at 1 (the creator's reference).
class RefCount {
public:
    ULONG AddRef() { return static_cast<ULONG>(count_.fetch_add(1) + 1); }

    // Drops one reference and returns how many are left. At 0 the owner deletes the object;
    // the count is parked at 1 first, so that a destructor that hands the object around
    // (AddRef, then Release) cannot bring it to 0 again and delete it twice.
    ULONG Release()
    {
        const LONG left = count_.fetch_sub(1) - 1;
        if (left == 0)
            count_.store(1);
        return static_cast<ULONG>(left);
    }

private:
    std::atomic<LONG> count_{1};
};

template <class Derived, class... Entries>
class UnknownImpl : public detail::EntryTraits<Entries>::Inherit... {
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
        if (found == nullptr)
            found = static_cast<Derived*>(this)->QueryMore(iid);
        *out = found;
        if (found == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return refs_.AddRef(); }

    ULONG Release() override
    {
        static_assert(!std::is_destructible_v<Derived>,
                      "a reference-counted class must not have a public destructor");
        const ULONG left = refs_.Release();
        if (left == 0)
            delete this;
        return left;
    }

    // The identity IUnknown of this object (no reference added).
    IUnknown* Identity() { return static_cast<IUnknown*>(static_cast<IdentityInterface*>(this)); }

    // Extra interfaces answered conditionally; null when none.
    void* QueryMore(REFIID) { return nullptr; }

    // Creates an object with one reference held by the returned pointer (null when out of memory).
    template <class... Args>
    static ComPtr<Derived> Make(Args&&... args)
    {
        return ComPtr<Derived>::Adopt(new (std::nothrow) Derived(std::forward<Args>(args)...));
    }

protected:
    UnknownImpl() = default;
    virtual ~UnknownImpl() = default;
    UnknownImpl(const UnknownImpl&) = delete;
    UnknownImpl& operator=(const UnknownImpl&) = delete;

private:
    RefCount refs_;
};

}  // namespace zoraz::com
