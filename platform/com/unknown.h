// IUnknown, the root of every interface, and the helper that ties an interface type to its IID.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/hresult.h"

// The standard identifier of IUnknown, kept so that any module built against the SDK agrees.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};

// Interfaces are abstract classes whose virtual functions are declared in slot order. They
// deliberately have no virtual destructor: it would add slots. Objects die through Release.
struct IUnknown {
    static constexpr const IID& kIID = IID_IUnknown;
    virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;  // slot 0
    virtual ULONG AddRef() = 0;                                  // slot 1
    virtual ULONG Release() = 0;                                 // slot 2

protected:
    ~IUnknown() = default;
};

// The IID of an interface type: every interface declares `static constexpr const IID& kIID`.
template <class T>
inline constexpr const IID& IidOf = T::kIID;

// Declares the IID accessor of an interface inside its body.
#define ZORAZ_INTERFACE_IID(iid) static constexpr const IID& kIID = iid
