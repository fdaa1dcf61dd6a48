// IClassFactory: what an in-process server hands out from DllGetClassObject.
#pragma once

#include "platform/com/unknown.h"

inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0, 0, 0, 0, 0, 0x46}};

struct IClassFactory : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IClassFactory);
    // Creates an object of the factory's class and asks it for `iid`. `outer` must be null
    // unless `iid` is IUnknown (CLASS_E_NOAGGREGATION).
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;  // slot 3
    // Keeps the server loaded while locked (counted).
    virtual HRESULT LockServer(BOOL lock) = 0;  // slot 4

protected:
    ~IClassFactory() = default;
};

// The four exports of every in-process server.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
