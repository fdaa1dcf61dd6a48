// ComObject: the component runtime's object core (platform/com/unknown_impl.h) for the objects
// of a server, which count as the server's live objects from construction to destruction.
//
//   class Speech final : public zoraz::ComObject<Speech, IZorazSpeech,
//                                                zoraz::Alias<IModule, IZorazSpeech>,
//                                                ISpecifyPropertyPages> {
//       ...
//   private:
//       ~Speech() override;
//   };
//
// See UnknownImpl for the listed interfaces, Alias and the rule that the destructor is not public.
#pragma once

#include "framework/server.h"
#include "platform/com/unknown_impl.h"

namespace zoraz {

template <class Base, class Via>
using Alias = com::Alias<Base, Via>;

template <class Derived, class... Entries>
class ComObject : public com::UnknownImpl<Derived, Entries...> {
protected:
    ComObject() { server::ObjectCreated(); }
    ~ComObject() override { server::ObjectDestroyed(); }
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
