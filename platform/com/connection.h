// Connection points: how an object (the kernel) offers outgoing interfaces that sinks subscribe to.
#pragma once

#include "platform/com/unknown.h"

#define ZORAZ_OLE_IID(d1) {d1, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}}
inline constexpr IID IID_IConnectionPointContainer = ZORAZ_OLE_IID(0xB196B284);
inline constexpr IID IID_IEnumConnectionPoints = ZORAZ_OLE_IID(0xB196B285);
inline constexpr IID IID_IConnectionPoint = ZORAZ_OLE_IID(0xB196B286);
inline constexpr IID IID_IEnumConnections = ZORAZ_OLE_IID(0xB196B287);

struct IConnectionPoint;
struct IConnectionPointContainer;

// One subscription: the sink and the cookie Advise gave it.
struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumConnections);
    // Copies up to `count` connections (each sink with a reference for the caller): S_OK when
    // at least one was copied, S_FALSE when none was left. The fetched count may be null only
    // when one connection is asked for.
    virtual HRESULT Next(ULONG count, CONNECTDATA* out, ULONG* fetched) = 0;  // slot 3
    virtual HRESULT Skip(ULONG count) = 0;                                   // slot 4
    virtual HRESULT Reset() = 0;                                             // slot 5
    virtual HRESULT Clone(IEnumConnections** out) = 0;                       // slot 6

protected:
    ~IEnumConnections() = default;
};

struct IConnectionPoint : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IConnectionPoint);
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;                          // slot 3
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** out) = 0;  // slot 4
    // Subscribes `sink`, which must answer the point's interface (CONNECT_E_CANNOTCONNECT).
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;  // slot 5
    // CONNECT_E_NOCONNECTION for a cookie that is not subscribed.
    virtual HRESULT Unadvise(DWORD cookie) = 0;                     // slot 6
    virtual HRESULT EnumConnections(IEnumConnections** out) = 0;    // slot 7

protected:
    ~IConnectionPoint() = default;
};

struct IEnumConnectionPoints : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IEnumConnectionPoints);
    virtual HRESULT Next(ULONG count, IConnectionPoint** out, ULONG* fetched) = 0;  // slot 3
    virtual HRESULT Skip(ULONG count) = 0;                                         // slot 4
    virtual HRESULT Reset() = 0;                                                   // slot 5
    virtual HRESULT Clone(IEnumConnectionPoints** out) = 0;                        // slot 6

protected:
    ~IEnumConnectionPoints() = default;
};

struct IConnectionPointContainer : IUnknown {
    ZORAZ_INTERFACE_IID(IID_IConnectionPointContainer);
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** out) = 0;  // slot 3
    // The point for `iid` with one reference; E_NOINTERFACE when the object has none for it.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** out) = 0;  // slot 4

protected:
    ~IConnectionPointContainer() = default;
};
